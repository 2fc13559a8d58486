/*
 * Holds the assets folder, read from the environment on first use, and turns asset references into
 * file paths.
 */
#include "engine/runtime/Assets.h"

#include <cstdlib>
#include <filesystem>

namespace eng {
namespace {
std::string& Root() {
    static std::string root = [] {
        if (const char* env = std::getenv("LONGSHOT_ASSETS"); env && *env) return std::string(env);
        return std::string(LONGSHOT_ASSET_DIR);
    }();
    return root;
}
}  // namespace

const std::string& AssetRoot() { return Root(); }
void SetAssetRoot(const std::string& dir) { Root() = dir; }

std::string AssetPath(const std::string& relative) {
    if (relative.empty() || relative[0] == '/') return relative;
    // An existing relative path wins unless it starts with "assets/"; otherwise "assets/a.png" and
    // "a.png" both become root + "/a.png".
    if (std::filesystem::exists(relative) && relative.rfind("assets/", 0) != 0) return relative;
    if (relative.rfind("assets/", 0) == 0) return Root() + "/" + relative.substr(7);
    return Root() + "/" + relative;
}

}  // namespace eng

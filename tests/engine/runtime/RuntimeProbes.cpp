/*
 * Supplies shared helpers for the runtime tests: registered probe components, temporary asset
 * folders, and joined names or ids for comparing lists as text. A TempAssets remembers the global
 * asset root when built, redirects it only in Use, and restores it on destruction.
 */
#include "RuntimeProbes.h"

#include <unistd.h>

#include <atomic>
#include <fstream>

#include "engine/runtime/Assets.h"

namespace rt_test {

int RtProbe::sCounter = 5;

ENG_REGISTER(RtProbe);
ENG_REGISTER(RtHitBase);
ENG_REGISTER(RtHitHead);
ENG_REGISTER(RtHitBody);

TempAssets::TempAssets(const std::string& tag) : mPreviousRoot(eng::AssetRoot()) {
    static std::atomic<int> counter{0};
    // Process id and counter keep folders apart between parallel runs and between instances with
    // the same tag.
    mRoot = std::filesystem::temp_directory_path() /
            ("longshot-rt-" + std::to_string(::getpid()) + "-" + tag + "-" + std::to_string(counter++));
    std::filesystem::remove_all(mRoot);
    std::filesystem::create_directories(mRoot);
}

TempAssets::~TempAssets() {
    eng::SetAssetRoot(mPreviousRoot);
    std::error_code ec;
    // The error_code overload reports failure without throwing a filesystem error, which would end
    // the program if it left a destructor.
    std::filesystem::remove_all(mRoot, ec);
}

std::string TempAssets::Write(const std::string& relative, const std::string& text) const {
    const std::filesystem::path p = mRoot / relative;
    std::filesystem::create_directories(p.parent_path());
    std::ofstream out(p, std::ios::binary);
    out << text;
    return p.string();
}

void TempAssets::Use(eng::Engine& engine) const {
    eng::SetAssetRoot(mRoot.string());
    engine.SetAssetRoot(mRoot.string());
}

std::string Names(const std::vector<eng::GameObject*>& objects) {
    std::string s;
    for (eng::GameObject* g : objects) s += (s.empty() ? "" : " ") + (g ? g->name() : std::string("null"));
    return s;
}

std::string Ids(const std::vector<RtProbe*>& probes) {
    std::string s;
    for (RtProbe* p : probes) s += (s.empty() ? "" : " ") + (p ? p->id : std::string("null"));
    return s;
}

}  // namespace rt_test

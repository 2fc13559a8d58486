/*
 * Works out the folder path from the environment when the object is built, and creates the folder
 * whenever the path is asked for.
 */
#include "platform/desktop/XdgUserData.h"

#include <pwd.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>

namespace platform {

namespace fs = std::filesystem;

std::string XdgUserData::FolderFor(const std::string& productName) {
    fs::path base;
    const char* xdg = std::getenv("XDG_DATA_HOME");
    if (xdg && xdg[0] == '/') {
        base = xdg;
    } else {
        const char* home = std::getenv("HOME");
        if (!home || !*home) {
            // The password database stands in for an unset or empty HOME; without an entry there,
            // the base starts at ".".
            const passwd* pw = getpwuid(getuid());
            home = pw ? pw->pw_dir : nullptr;
        }
        base = fs::path(home && *home ? home : ".") / ".local" / "share";
    }
    std::string folder = productName.empty() ? std::string("unnamed") : productName;
    for (char& c : folder)
        if (c == '/' || c == '\0') c = '_';
    if (folder == "." || folder == "..") folder = "unnamed";
    return (base / folder).string();
}

std::string XdgUserData::Folder() {
    // With an error code, a failed creation does not throw and the path is still returned.
    std::error_code ec;
    fs::create_directories(mFolder, ec);
    return mFolder;
}

}  // namespace platform

/*
 * Keeps preferences in an SQLite file. Opening and checking resolve the path through the same
 * helper, so the file that was checked is the file that gets opened.
 */
#include "app/PersistentPrefs.h"

#include "engine/backends/sqlite/SqlitePrefsStore.h"
#include "app/App.h"

namespace longshot {

// The web build has its own (app/web/PersistentPrefs.cpp).

static std::string StorePath(const std::string& path) {
    return path.empty() ? UserDataFolder() + "/prefs.db" : path;
}

std::unique_ptr<eng::PrefsStore> OpenPersistentPrefs(const std::string& path) {
    return std::make_unique<eng::SqlitePrefsStore>(StorePath(path));
}

bool CheckPersistentPrefs(const std::string& path, std::string& outError) {
    const std::string file = StorePath(path);
    std::string why;
    // On success outError is left untouched; on failure the reason follows the quoted path.
    if (eng::SqlitePrefsStore::CheckPath(file, why)) return true;
    outError = "the preference store \"" + file + "\" " + why;
    return false;
}

}  // namespace longshot

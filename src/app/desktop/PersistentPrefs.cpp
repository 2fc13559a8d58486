#include "app/PersistentPrefs.h"

#include "engine/backends/sqlite/SqlitePrefsStore.h"
#include "engine/runtime/Application.h"

namespace longshot {

static std::string StorePath(const std::string& path) {
    return path.empty() ? eng::SqlitePrefsStore::DefaultPath(eng::Application::productName()) : path;
}

std::unique_ptr<eng::PrefsStore> OpenPersistentPrefs(const std::string& path) {
    return std::make_unique<eng::SqlitePrefsStore>(StorePath(path));
}

bool CheckPersistentPrefs(const std::string& path, std::string& outError) {
    const std::string file = StorePath(path);
    std::string why;
    if (eng::SqlitePrefsStore::CheckPath(file, why)) return true;
    outError = "the preference store \"" + file + "\" " + why;
    return false;
}

}  // namespace longshot

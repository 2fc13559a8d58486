/*
 * Opens the preferences in an SQLite store; an empty path selects the default location derived
 * from the product name.
 */
#include "app/PersistentPrefs.h"

#include "engine/backends/sqlite/SqlitePrefsStore.h"
#include "engine/runtime/Application.h"

namespace longshot {

std::unique_ptr<eng::PrefsStore> OpenPersistentPrefs(const std::string& path) {
    return std::make_unique<eng::SqlitePrefsStore>(
        path.empty() ? eng::SqlitePrefsStore::DefaultPath(eng::Application::productName()) : path);
}

}  // namespace longshot

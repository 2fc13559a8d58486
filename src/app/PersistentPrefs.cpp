#include "app/PersistentPrefs.h"

#include "engine/backends/sqlite/SqlitePrefsStore.h"
#include "game/core/GameIdentity.h"

namespace longshot {

// The web build has its own (app/web/PersistentPrefs.cpp).

std::unique_ptr<eng::PrefsStore> OpenPersistentPrefs(const std::string& path) {
    return std::make_unique<eng::SqlitePrefsStore>(
        path.empty() ? eng::SqlitePrefsStore::DefaultPath(game::Identity().productName) : path);
}

}  // namespace longshot

#include "app/PersistentPrefs.h"

#include "engine/backends/web/WebPrefsStore.h"

namespace longshot {

// In the browser the store is named rather than placed: --prefs NAME picks the name under which
// the entries sit in localStorage.
std::unique_ptr<eng::PrefsStore> OpenPersistentPrefs(const std::string& path) {
    return std::make_unique<eng::WebPrefsStore>(path.empty() ? eng::WebPrefsStore::cDefaultName : path);
}

bool CheckPersistentPrefs(const std::string&, std::string&) { return true; }  // any name will do

}  // namespace longshot

#pragma once
// The user data folder of a desktop: $XDG_DATA_HOME/<product>, or ~/.local/share/<product> when
// that variable is unset, empty or not absolute (the base directory rules). The product name is
// one folder level, whatever it contains. Preferences (prefs.db), screenshots, the log of a
// windowed run and analytics all live there.
#include <string>

#include "platform/UserData.h"

namespace platform {

class XdgUserData final : public IUserData {
public:
    explicit XdgUserData(const std::string& productName) : mFolder(FolderFor(productName)) {}
    std::string Folder() override;
    /// The folder for a product under the current environment.
    static std::string FolderFor(const std::string& productName);

private:
    std::string mFolder;
};

}  // namespace platform

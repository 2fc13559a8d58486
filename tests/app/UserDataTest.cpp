// One user data folder for preferences, screenshots, the desktop log and analytics, by the base
// directory rules ($XDG_DATA_HOME only when absolute), named after the game's product.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <optional>
#include <string>

#include "app/App.h"
#include "engine/runtime/Application.h"
#include "engine/runtime/PlayerPrefs.h"
#include "game/core/GameIdentity.h"
#include "platform/desktop/DesktopPlatform.h"
#include "platform/desktop/XdgUserData.h"

namespace {

class SavedEnv {
public:
    explicit SavedEnv(std::string name) : mName(std::move(name)) {
        if (const char* v = std::getenv(mName.c_str())) mValue = v;
    }
    ~SavedEnv() {
        if (mValue) setenv(mName.c_str(), mValue->c_str(), 1);
        else unsetenv(mName.c_str());
    }

private:
    std::string mName;
    std::optional<std::string> mValue;
};

TEST(UserData, FolderFollowsTheDataHomeRules) {
    SavedEnv xdg("XDG_DATA_HOME"), home("HOME");
    setenv("HOME", "/home/player", 1);
    struct Case {
        const char* dataHome;  ///< null: unset
        const char* product;
        const char* folder;
    };
    const Case cases[] = {
        {"/data/home", "Longshot", "/data/home/Longshot"},
        {"relative/dir", "Longshot", "/home/player/.local/share/Longshot"},  // not absolute: ignored
        {"", "Longshot", "/home/player/.local/share/Longshot"},
        {nullptr, "Longshot", "/home/player/.local/share/Longshot"},
        {nullptr, "a/../b", "/home/player/.local/share/a_.._b"},  // the product stays one folder
        {nullptr, "..", "/home/player/.local/share/unnamed"},
    };
    for (const Case& c : cases) {
        if (c.dataHome) setenv("XDG_DATA_HOME", c.dataHome, 1);
        else unsetenv("XDG_DATA_HOME");
        EXPECT_EQ(platform::XdgUserData::FolderFor(c.product), c.folder) << (c.dataHome ? c.dataHome : "(unset)");
    }
}

// Every file a run keeps lands in the same folder, whatever the data home looks like; the
// preference file stays where players' saves already are ($XDG_DATA_HOME/Longshot/prefs.db).
TEST(UserData, PreferencesScreenshotsLogAndAnalyticsShareOneFolder) {
    SavedEnv xdg("XDG_DATA_HOME"), home("HOME");
    const std::string base = ::testing::TempDir() + "userdata-" + std::to_string(getpid());
    setenv("HOME", (base + "/home").c_str(), 1);
    for (const char* dataHome : {"absolute", "relative"}) {
        SCOPED_TRACE(dataHome);
        const std::string expected = std::string(dataHome) == "absolute" ? base + "/data/Longshot"
                                                                         : base + "/home/.local/share/Longshot";
        setenv("XDG_DATA_HOME", std::string(dataHome) == "absolute" ? (base + "/data").c_str() : "data", 1);

        EXPECT_EQ(longshot::UserDataFolder(), expected);
        longshot::Options options;
        eng::Host host(longshot::HostOptionsFor(options, true));
        longshot::PrepareHost(host);
        EXPECT_EQ(eng::Application::productName(), game::Identity().productName);
        EXPECT_EQ(eng::Application::persistentDataPath(), expected) << "screenshots";
        eng::PlayerPrefs::SetInt("Level", 1);
        EXPECT_TRUE(std::filesystem::exists(expected + "/prefs.db")) << "preferences";
        platform::FixedUserData data(longshot::UserDataFolder());
        platform::DesktopPlatform desktop(data);
        EXPECT_EQ(desktop.analytics.path(), expected + "/" + platform::DesktopPlatform::kAnalyticsFile);
    }
    std::filesystem::remove_all(base);
}

}  // namespace

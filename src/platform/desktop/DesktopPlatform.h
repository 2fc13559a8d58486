#pragma once
// Every desktop form, as a windowed run installs them, over the user data folder:
//   links          xdg-open (web links only)       share          the clipboard
//   installed apps <data>/installed-apps.txt        analytics      <data>/analytics.jsonl
//   rewarded video the desktop provider             consent        kept in the preference store
//   daily reward   the calendar (its prizes come with the scene that shows it)
#include "platform/Platform.h"
#include "platform/UserData.h"
#include "platform/desktop/ClipboardShare.h"
#include "platform/desktop/DailyRewardCalendar.h"
#include "platform/desktop/DesktopConsent.h"
#include "platform/desktop/DesktopLinks.h"
#include "platform/desktop/DesktopRewardedVideo.h"
#include "platform/desktop/FileAnalytics.h"

namespace platform {

class DesktopPlatform {
public:
    static constexpr const char* kInstalledAppsFile = "installed-apps.txt";
    static constexpr const char* kAnalyticsFile = "analytics.jsonl";

    explicit DesktopPlatform(IUserData& data);
    /// Installs every form (platform::Install); they stay in use while this object lives.
    void Install();

    SpawnLauncher launcher;
    DesktopLinkOpener links{launcher};
    ClipboardShare share;
    ListedInstalledApps installedApps;
    FileAnalytics analytics;
    DesktopRewardedVideo rewardedVideo;
    DesktopConsent consent;
    DailyRewardCalendar dailyReward{{}};
};

}  // namespace platform

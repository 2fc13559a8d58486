/*
 * Builds the desktop services over the user data folder and passes their addresses to the platform
 * accessors, so this object must outlive their use.
 */
#include "platform/desktop/DesktopPlatform.h"

#include "platform/desktop/InstalledAppList.h"

namespace platform {

DesktopPlatform::DesktopPlatform(IUserData& data)
    : installedApps(ReadInstalledAppList(data.File(kInstalledAppsFile))), analytics(data.File(kAnalyticsFile)) {}

void DesktopPlatform::Install() {
    Services s;
    s.links = &links;
    s.share = &share;
    s.installedApps = &installedApps;
    s.rewardedVideo = &rewardedVideo;
    s.consent = &consent;
    s.dailyReward = &dailyReward;
    s.analytics = &analytics;
    // Qualified, since a plain Install would find this member function.
    platform::Install(s);
}

}  // namespace platform

/*
 * Keeps one process-wide state: the service pointers a program installed and a set of default
 * forms. Each accessor chooses between the two at the time of the call, so an Install shows up at
 * the next access. A static reset replaces the default forms, which ends the life of references
 * taken from them earlier.
 */
#include "platform/Platform.h"

#include <memory>

#include "engine/runtime/Application.h"
#include "engine/runtime/Statics.h"
#include "engine/runtime/Time.h"

namespace platform {
namespace {

struct State {
    std::unique_ptr<DefaultForms> defaults = std::make_unique<DefaultForms>();
    Services installed;
};
State& S() {
    static State s;
    return s;
}

// The handler calls Links() for each link, so it follows later installs.
void RouteLinks() {
    eng::Application::SetUrlHandler([](const std::string& url) { Links().Open(url); });
}

// Fresh default forms and nothing installed, as at process start.
ENG_STATIC_RESET([] {
    S().defaults = std::make_unique<DefaultForms>();
    S().installed = {};
    RouteLinks();
});

template <class T>
T& Pick(T* installed, T& fallback) {
    return installed ? *installed : fallback;
}

}  // namespace

void Install(const Services& services) {
    // Replaces the whole set: a slot that is null here returns to its default form, even if an
    // earlier call had filled it.
    S().installed = services;
    RouteLinks();
}

DefaultForms& Defaults() { return *S().defaults; }

ILinkOpener& Links() { return Pick<ILinkOpener>(S().installed.links, Defaults().links); }
IShare& Share() { return Pick<IShare>(S().installed.share, Defaults().share); }
IInstalledApps& InstalledApps() { return Pick<IInstalledApps>(S().installed.installedApps, Defaults().installedApps); }
IRewardedVideo& RewardedVideo() { return Pick<IRewardedVideo>(S().installed.rewardedVideo, Defaults().rewardedVideo); }
IConsent& Consent() { return Pick<IConsent>(S().installed.consent, Defaults().consent); }
IDailyReward& DailyReward() { return Pick<IDailyReward>(S().installed.dailyReward, Defaults().dailyReward); }
IAnalytics& Analytics() { return Pick<IAnalytics>(S().installed.analytics, Defaults().analytics); }

// Unscaled time lets an ad's countdown go on while game time is slowed or stopped.
void PlatformSystem::BeginFrame() { RewardedVideo().Update(eng::Time::unscaledDeltaTime()); }

}  // namespace platform

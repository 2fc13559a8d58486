#pragma once
// The device services of a run, behind small interfaces (one header each):
//
//   Links.h          open a web link            InstalledApps.h  is another app installed
//   Share.h          share a text               Analytics.h      named usage events
//   RewardedVideo.h  rewarded-video provider    Consent.h        user-messaging consent
//   DailyReward.h    one prize a calendar day   UserData.h       the folder a run writes to
//
// Game code reaches them through the accessors below. The program installs the forms it wants
// (platform/desktop/ has the desktop ones) after it has built its host; every slot it leaves empty,
// and every slot in tests and headless runs, holds the default form: recording or scripted, opening
// and showing nothing. Each run of the host starts from fresh default forms.
//
// eng::Application::OpenURL reaches Links().
#include "engine/runtime/Engine.h"
#include "platform/Analytics.h"
#include "platform/Consent.h"
#include "platform/DailyReward.h"
#include "platform/InstalledApps.h"
#include "platform/Links.h"
#include "platform/RewardedVideo.h"
#include "platform/Share.h"

namespace platform {

struct Services {
    ILinkOpener* links = nullptr;
    IShare* share = nullptr;
    IInstalledApps* installedApps = nullptr;
    IRewardedVideo* rewardedVideo = nullptr;
    IConsent* consent = nullptr;
    IDailyReward* dailyReward = nullptr;
    IAnalytics* analytics = nullptr;
};

/// Installs services; null entries keep the default forms. The caller keeps them alive.
void Install(const Services& services);

ILinkOpener& Links();
IShare& Share();
IInstalledApps& InstalledApps();
IRewardedVideo& RewardedVideo();
IConsent& Consent();
IDailyReward& DailyReward();
IAnalytics& Analytics();

/// The default forms (what the accessors return where nothing is installed).
struct DefaultForms {
    RecordingLinkOpener links;
    RecordingShare share;
    ListedInstalledApps installedApps;
    ScriptedRewardedVideo rewardedVideo;
    ScriptedConsent consent;
    ScriptedDailyReward dailyReward;
    RecordingAnalytics analytics;
};
DefaultForms& Defaults();

/// Gives the services that keep time their real frame time; a program adds it to its engine.
class PlatformSystem final : public eng::EngineSystem {
public:
    int Order() const override { return 5; }
    void BeginFrame() override;
};

}  // namespace platform

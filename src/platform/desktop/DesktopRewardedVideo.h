#pragma once
// The rewarded-video provider of a desktop, which has no ad network: it plays the provider's part
// on its own clock (real seconds, advanced once a frame by platform::PlatformSystem). It is ready
// `initSeconds` after Initialize, "loads" an ad `loadSeconds` after Load (filled or failed as
// configured), and a shown ad runs a countdown of `watchSeconds` (at most 30 s). When the countdown
// completes the reward is earned and the ad closes; closing it early (Close, the viewer's close
// button) pays nothing. The countdown is for a panel to show.
#include <functional>
#include <string>

#include "platform/RewardedVideo.h"

namespace platform {

struct DesktopRewardedVideoSettings {
    double initSeconds = 0.5;
    double loadSeconds = 1.0;
    bool fill = true;          ///< loads succeed; false: every load fails with "no fill"
    double watchSeconds = 15.0;  ///< clamped to 0..30
};

class DesktopRewardedVideo final : public IRewardedVideo {
public:
    static constexpr double kMaxWatchSeconds = 30.0;

    explicit DesktopRewardedVideo(DesktopRewardedVideoSettings settings = {});
    void Initialize(std::function<void()> done) override;
    void Load(const std::string& adUnitId, std::function<void(bool, const std::string&)> done) override;
    bool CanShow() const override { return mState == EState::Ready; }
    void Show(std::function<void()> earned) override;
    void Destroy() override;
    void SetEvents(RewardedVideoEvents events) override { mEvents = std::move(events); }
    void Update(double realSeconds) override;

    /// The viewer closes the ad before the countdown ends: no reward.
    void Close();
    bool showing() const { return mState == EState::Showing; }
    /// Seconds left of the shown ad's countdown (0 when none is shown).
    double secondsLeft() const { return showing() ? mLeft : 0.0; }

private:
    enum class EState { Empty, Loading, Ready, Showing };
    DesktopRewardedVideoSettings mSettings;
    RewardedVideoEvents mEvents;
    EState mState = EState::Empty;
    double mInitLeft = -1.0;  ///< < 0: no initialisation pending
    double mLeft = 0.0;       ///< loading or countdown time left
    std::function<void()> mInitDone;
    std::function<void(bool, const std::string&)> mLoadDone;
    std::function<void()> mEarned;
    void Finish(bool earned);
};

}  // namespace platform

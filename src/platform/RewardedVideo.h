#pragma once
// A rewarded-video provider: it starts once, holds at most one loaded ad, shows it full screen
// and says when the viewer has earned the reward. Every callback runs on the main thread, during
// a frame.
//
//   Initialize(done)            done() once the provider is ready
//   Load(unit, done)            done(loaded, error): an ad is held when loaded is true
//   CanShow()                   the held ad can be shown now
//   Show(earned)                opened, then earned() when the viewer has earned the reward and
//                               closed when the ad goes away; failed(error) when it cannot open
//   Destroy()                   drops the held ad
#include <functional>
#include <string>
#include <vector>

namespace platform {

/// What a shown ad reports.
struct RewardedVideoEvents {
    std::function<void()> opened;
    std::function<void()> closed;
    std::function<void(const std::string& error)> failed;
    std::function<void()> impression;
    std::function<void()> clicked;
    std::function<void(double value)> paid;
};

class IRewardedVideo {
public:
    virtual ~IRewardedVideo() = default;
    virtual void Initialize(std::function<void()> done) = 0;
    virtual void Load(const std::string& adUnitId, std::function<void(bool loaded, const std::string& error)> done) = 0;
    virtual bool CanShow() const = 0;
    virtual void Show(std::function<void()> earned) = 0;
    virtual void Destroy() = 0;
    virtual void SetEvents(RewardedVideoEvents events) = 0;
    /// Advances the provider by `realSeconds` (the platform calls it once a frame).
    virtual void Update(double realSeconds) {}
};

/// Test form: records the calls and does what the test says, when it says so.
class ScriptedRewardedVideo final : public IRewardedVideo {
public:
    std::vector<std::string> calls;  ///< "init", "load:UNIT", "show", "destroy"
    bool loaded = false;
    bool showing = false;

    void Initialize(std::function<void()> done) override;
    void Load(const std::string& adUnitId, std::function<void(bool, const std::string&)> done) override;
    bool CanShow() const override { return loaded && !showing; }
    void Show(std::function<void()> earned) override;
    void Destroy() override;
    void SetEvents(RewardedVideoEvents e) override { mEvents = std::move(e); }

    // -- the test's side --
    void FinishInit();
    /// Answers the pending load: an ad, or `error`.
    void FinishLoad(bool fill, const std::string& error = "no fill");
    /// The viewer watched to the end: earned, then closed.
    void WatchToTheEnd();
    /// The viewer closed the ad early: closed, no reward.
    void CloseEarly();

private:
    std::function<void()> mInitDone;
    std::function<void(bool, const std::string&)> mLoadDone;
    std::function<void()> mEarned;
    RewardedVideoEvents mEvents;
};

}  // namespace platform

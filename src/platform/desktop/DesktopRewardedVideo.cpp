/*
 * Plays an ad provider as a state machine: Empty, Loading, Ready, Showing, then Empty again. Load
 * and Show set a timer and keep a callback; Update counts the time down and calls it.
 * Initialisation has its own timer, and Load does not wait for it.
 */
#include "platform/desktop/DesktopRewardedVideo.h"

#include <algorithm>
#include <utility>

namespace platform {

DesktopRewardedVideo::DesktopRewardedVideo(DesktopRewardedVideoSettings settings) : mSettings(settings) {
    mSettings.watchSeconds = std::clamp(mSettings.watchSeconds, 0.0, kMaxWatchSeconds);
}

void DesktopRewardedVideo::Initialize(std::function<void()> done) {
    mInitDone = std::move(done);
    // Negative means nothing pending, so a negative setting is raised to zero to finish at the
    // next Update.
    mInitLeft = std::max(0.0, mSettings.initSeconds);
}

void DesktopRewardedVideo::Load(const std::string&, std::function<void(bool, const std::string&)> done) {
    // Loading and watching share mLeft, so a load now would overwrite the countdown.
    if (mState == EState::Showing) {
        if (done) done(false, "an ad is showing");
        return;
    }
    mLoadDone = std::move(done);
    mState = EState::Loading;
    mLeft = std::max(0.0, mSettings.loadSeconds);
}

void DesktopRewardedVideo::Show(std::function<void()> earned) {
    if (mState != EState::Ready) {
        if (mEvents.failed) mEvents.failed("no ad is loaded");
        return;
    }
    mState = EState::Showing;
    mLeft = mSettings.watchSeconds;
    mEarned = std::move(earned);
    if (mEvents.opened) mEvents.opened();
    if (mEvents.impression) mEvents.impression();
}

void DesktopRewardedVideo::Destroy() {
    mState = EState::Empty;
    mLoadDone = nullptr;
    mEarned = nullptr;
}

void DesktopRewardedVideo::Close() {
    if (mState == EState::Showing) Finish(false);
}

void DesktopRewardedVideo::Finish(bool earned) {
    // Callback and state are cleared before outside code runs, so the reward callback may already
    // start the next load.
    auto pay = std::exchange(mEarned, nullptr);
    mState = EState::Empty;
    if (earned && pay) pay();
    if (mEvents.closed) mEvents.closed();
}

void DesktopRewardedVideo::Update(double dt) {
    if (mInitLeft >= 0.0) {
        mInitLeft -= dt;
        if (mInitLeft <= 0.0) {
            mInitLeft = -1.0;
            if (auto done = std::exchange(mInitDone, nullptr)) done();
        }
    }
    // A Load made in the init callback already loses this frame's time: 1.0 s at a 0.1 s frame
    // leaves 0.9.
    if (mState == EState::Loading) {
        mLeft -= dt;
        if (mLeft <= 0.0) {
            // Set before the callback, which may then call Show at once; that countdown starts
            // with the next Update.
            mState = mSettings.fill ? EState::Ready : EState::Empty;
            if (auto done = std::exchange(mLoadDone, nullptr)) done(mSettings.fill, mSettings.fill ? "" : "no fill");
        }
    } else if (mState == EState::Showing) {
        mLeft -= dt;
        if (mLeft <= 0.0) Finish(true);
    }
}

}  // namespace platform

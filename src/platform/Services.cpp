// The pieces of the default forms and the helpers that need more than their header.
#include <cctype>
#include <filesystem>
#include <utility>

#include "platform/Links.h"
#include "platform/RewardedVideo.h"
#include "platform/UserData.h"

namespace platform {

bool IsWebLink(const std::string& url) {
    std::string scheme;
    const size_t colon = url.find(':');
    if (colon == std::string::npos) return false;
    for (size_t i = 0; i < colon; ++i) scheme += static_cast<char>(std::tolower(static_cast<unsigned char>(url[i])));
    if (scheme != "http" && scheme != "https") return false;
    // The part after the colon may be shorter than two characters, even empty as in "http:";
    // compare then reports a difference and the link is refused.
    if (url.compare(colon + 1, 2, "//") != 0) return false;
    const size_t host = colon + 3;
    if (host >= url.size() || url[host] == '/' || url[host] == '?' || url[host] == '#') return false;
    // Unsigned, so the bytes of UTF-8 text (0x80 and up) pass instead of counting as negative
    // control characters.
    for (unsigned char c : url)
        if (c <= 0x20 || c == 0x7f) return false;
    return true;
}

std::string FixedUserData::Folder() {
    std::error_code ec;
    // With an error code the call does not throw; the path is returned even if the folder could
    // not be created.
    std::filesystem::create_directories(mFolder, ec);
    return mFolder;
}

void ScriptedRewardedVideo::Initialize(std::function<void()> done) {
    calls.push_back("init");
    mInitDone = std::move(done);
}

void ScriptedRewardedVideo::Load(const std::string& adUnitId, std::function<void(bool, const std::string&)> done) {
    calls.push_back("load:" + adUnitId);
    mLoadDone = std::move(done);
}

void ScriptedRewardedVideo::Show(std::function<void()> earned) {
    // Recorded before the check, so a refused show is in the list as well.
    calls.push_back("show");
    if (!CanShow()) {
        if (mEvents.failed) mEvents.failed("no ad is loaded");
        return;
    }
    showing = true;
    mEarned = std::move(earned);
    if (mEvents.opened) mEvents.opened();
    if (mEvents.impression) mEvents.impression();
}

void ScriptedRewardedVideo::Destroy() {
    calls.push_back("destroy");
    loaded = showing = false;
    mEarned = nullptr;
}

void ScriptedRewardedVideo::FinishInit() {
    // The slot is emptied before the call: a second finish does nothing, and the callback may
    // store a new request without losing it.
    if (auto done = std::exchange(mInitDone, nullptr)) done();
}

void ScriptedRewardedVideo::FinishLoad(bool fill, const std::string& error) {
    // Set before the callback runs, so that the callback can show the ad at once.
    loaded = fill;
    if (auto done = std::exchange(mLoadDone, nullptr)) done(fill, fill ? std::string() : error);
}

void ScriptedRewardedVideo::WatchToTheEnd() {
    if (!showing) return;
    if (auto earned = std::exchange(mEarned, nullptr)) earned();
    showing = loaded = false;
    if (mEvents.closed) mEvents.closed();
}

void ScriptedRewardedVideo::CloseEarly() {
    if (!showing) return;
    mEarned = nullptr;
    showing = loaded = false;
    if (mEvents.closed) mEvents.closed();
}

}  // namespace platform

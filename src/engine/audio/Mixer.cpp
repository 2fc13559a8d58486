#include "engine/audio/Mixer.h"

#include <algorithm>
#include <cmath>
#include <limits>

namespace eng::audio {
namespace {

// Slack on the end test, in clip seconds: many frame steps summed in floating point land a hair
// short of the exact length, which must still count as the end.
constexpr double kEndEpsilon = 1e-9;
constexpr float kMinDistanceFloor = 1e-3f;

}  // namespace

float SanitizeVolume(float volume) { return (std::isfinite(volume) && volume > 0.0f) ? volume : 0.0f; }

float ClampPitch(float pitch) {
    if (!std::isfinite(pitch)) return 1.0f;
    return std::clamp(pitch, kMinPitch, kMaxPitch);
}

void SanitizeDistances(float& minDistance, float& maxDistance) {
    if (!std::isfinite(minDistance) || minDistance < kMinDistanceFloor) minDistance = kMinDistanceFloor;
    if (!std::isfinite(maxDistance) || maxDistance < minDistance) maxDistance = minDistance;
}

float DistanceAttenuation(float distance, float minDistance, float maxDistance) {
    SanitizeDistances(minDistance, maxDistance);
    if (!std::isfinite(distance)) distance = maxDistance;
    const float d = std::clamp(distance, minDistance, maxDistance);
    return minDistance / d;
}

float OutputGain(float volume, float attenuation, float listenerGain) {
    return std::min(1.0f, SanitizeVolume(volume) * attenuation) * listenerGain;
}

VoiceTimeline::VoiceTimeline(double clipLength, float pitch, bool loop)
    : mLength(std::max(0.0, clipLength)), mPitch(ClampPitch(pitch)), mLoop(loop) {
    // Nothing to play, and nothing to loop either.
    mFinished = mLength <= 0.0;
}

bool VoiceTimeline::Advance(double realDt) {
    if (mFinished) return false;
    if (!std::isfinite(realDt) || realDt <= 0.0) return true;
    mClipTime += realDt * double(mPitch);
    if (mLoop) {
        if (mClipTime >= mLength) mClipTime = std::fmod(mClipTime, mLength);
        return true;
    }
    if (mClipTime >= mLength - kEndEpsilon) {
        mClipTime = mLength;
        mFinished = true;
    }
    return !mFinished;
}

double VoiceTimeline::Remaining() const {
    if (mFinished) return 0.0;
    if (mLoop) return std::numeric_limits<double>::infinity();
    return (mLength - mClipTime) / double(mPitch);
}

}  // namespace eng::audio

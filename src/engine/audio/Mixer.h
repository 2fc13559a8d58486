#pragma once
// The mixer below the audio components: independent voices, one listener, a master volume.
//
// Rules every implementation follows:
// - A voice plays one clip once (or loops) and ends when clip length / pitch of real time has passed
//   through Update; its id then reads as not playing and is never handed out again.
// - Time scale does not pause voices; only real time passed to Update advances them.
// - A voice's volume may exceed 1 (a one-shot factor times the source volume); the product with the
//   distance attenuation is clamped to 1 only at the output, then scaled by the master volume.
// - With no listener nothing is heard, yet voices keep playing and end on time. Master volume 0
//   likewise mutes without stopping anything.
#include <cstdint>
#include <memory>

#include <glm/gtc/quaternion.hpp>
#include <glm/vec3.hpp>

#include "engine/audio/AudioClip.h"

namespace eng {

using VoiceId = std::uint64_t;
inline constexpr VoiceId kNoVoice = 0;

struct VoiceParams {
    float volume = 1.0f;
    float pitch = 1.0f;
    bool loop = false;
    /// Spatial voices are placed at `position` (world space, left-handed) and fade with distance from
    /// the listener; others play as they are, without panning or attenuation.
    bool spatial = false;
    glm::vec3 position{0.0f};
    /// Full volume up to minDistance, then gain = minDistance / distance, held from maxDistance on.
    float minDistance = 1.0f;
    float maxDistance = 500.0f;
};

class IAudioMixer {
public:
    virtual ~IAudioMixer() = default;

    /// Starts a voice. A null clip gives kNoVoice; a clip without frames gives a voice that has
    /// already ended.
    virtual VoiceId Play(std::shared_ptr<AudioClip> clip, const VoiceParams& params) = 0;
    /// Calls on an ended or unknown voice are ignored.
    virtual void Stop(VoiceId voice) = 0;
    virtual void SetVolume(VoiceId voice, float volume) = 0;
    virtual void SetPitch(VoiceId voice, float pitch) = 0;
    virtual void SetPosition(VoiceId voice, const glm::vec3& position) = 0;
    virtual bool IsPlaying(VoiceId voice) const = 0;

    /// `present` false: no enabled listener, so everything is silent.
    virtual void SetListener(bool present, const glm::vec3& position, const glm::quat& rotation) = 0;
    /// Clamped to [0, 1]; 0 mutes without stopping playback.
    virtual void SetMasterVolume(float volume) = 0;
    virtual float MasterVolume() const = 0;

    /// Advances every voice by `realDt` seconds of unscaled time and retires the ones that ended.
    virtual void Update(double realDt) = 0;
};

namespace audio {

// Pitch range every backend can honour; game code keeps it at 0.5 and above anyway.
inline constexpr float kMinPitch = 0.01f;
inline constexpr float kMaxPitch = 10.0f;

/// Negative or non-finite volumes become 0; values above 1 are kept.
float SanitizeVolume(float volume);
/// Clamped to [kMinPitch, kMaxPitch]; a non-finite pitch becomes 1.
float ClampPitch(float pitch);
/// Makes minDistance positive and maxDistance at least minDistance.
void SanitizeDistances(float& minDistance, float& maxDistance);
/// Inverse-distance gain clamped to [minDistance, maxDistance]: 1 within minDistance.
float DistanceAttenuation(float distance, float minDistance, float maxDistance);
/// What the listener hears of a voice: min(1, volume * attenuation) * listenerGain.
float OutputGain(float volume, float attenuation, float listenerGain);

/// Playback position of one voice, kept in clip seconds so pitch changes mid-play are exact.
class VoiceTimeline {
public:
    VoiceTimeline(double clipLength, float pitch, bool loop);

    void SetPitch(float pitch) { mPitch = ClampPitch(pitch); }
    float Pitch() const { return mPitch; }
    bool Loop() const { return mLoop; }
    /// Advances by real seconds; returns whether the voice is still playing.
    bool Advance(double realDt);
    bool Finished() const { return mFinished; }
    /// Position within the clip, in clip seconds.
    double ClipTime() const { return mClipTime; }
    /// Real seconds left at the current pitch (infinity while looping, 0 once ended).
    double Remaining() const;

private:
    double mLength = 0.0;
    double mClipTime = 0.0;
    float mPitch = 1.0f;
    bool mLoop = false;
    bool mFinished = false;
};

}  // namespace audio
}  // namespace eng

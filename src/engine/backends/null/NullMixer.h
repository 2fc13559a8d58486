#pragma once
// A mixer without output: voices are tracked by arithmetic alone (no device, no threads), so a
// voice ends exactly when clip length / pitch of Update time has passed. Every play and every
// change to a playing voice is recorded for tests.
#include <functional>
#include <map>
#include <optional>
#include <string>
#include <vector>

#include "engine/audio/Mixer.h"

namespace eng {

struct PlayRecord {
    VoiceId voice = kNoVoice;
    std::string clip;
    float volume = 1.0f;
    float pitch = 1.0f;  ///< after clamping to the supported range
    bool loop = false;
    bool spatial = false;
    glm::vec3 position{0.0f};
    double startTime = 0.0;  ///< from the time source (the mixer's own clock when none is set)
};

enum class EVoiceChange { Volume, Pitch, Position, Stop };

/// One change to a voice that was playing; a repeat of the current value is not recorded.
struct VoiceChangeRecord {
    VoiceId voice = kNoVoice;
    std::string clip;
    EVoiceChange what = EVoiceChange::Volume;
    float value = 0.0f;          ///< new volume or pitch
    glm::vec3 position{0.0f};    ///< new position
    double time = 0.0;
};

/// A playing voice as the null mixer sees it.
struct NullVoiceState {
    std::string clip;
    VoiceParams params;      ///< current volume, pitch, position (sanitized)
    double clipTime = 0.0;   ///< position within the clip, clip seconds
    double remaining = 0.0;  ///< real seconds left at the current pitch; infinity while looping
};

class NullMixer final : public IAudioMixer {
public:
    VoiceId Play(std::shared_ptr<AudioClip> clip, const VoiceParams& params) override;
    void Stop(VoiceId voice) override;
    void SetVolume(VoiceId voice, float volume) override;
    void SetPitch(VoiceId voice, float pitch) override;
    void SetPosition(VoiceId voice, const glm::vec3& position) override;
    bool IsPlaying(VoiceId voice) const override;
    void SetListener(bool present, const glm::vec3& position, const glm::quat& rotation) override;
    void SetMasterVolume(float volume) override;
    float MasterVolume() const override { return mMaster; }
    void Update(double realDt) override;

    /// Stamps records with this clock (the engine installs its game time). Empty: the mixer's own
    /// clock, the sum of Update time.
    void SetTimeSource(std::function<double()> now) { mTimeSource = std::move(now); }
    double Now() const { return mTimeSource ? mTimeSource() : mClock; }

    const std::vector<PlayRecord>& Plays() const { return mPlays; }
    const std::vector<VoiceChangeRecord>& Changes() const { return mChanges; }
    void ClearRecords();

    std::optional<NullVoiceState> Voice(VoiceId voice) const;
    /// Gain the listener would hear from the voice (0 when it is not playing, there is no listener
    /// or the master volume is 0), by the same rule the device mixer configures.
    float OutputGain(VoiceId voice) const;
    int PlayingCount() const { return int(mVoices.size()); }
    bool HasListener() const { return mListenerPresent; }

private:
    struct ActiveVoice {
        std::shared_ptr<AudioClip> clip;
        VoiceParams params;
        audio::VoiceTimeline timeline;
    };

    void RecordChange(VoiceId id, const ActiveVoice& v, EVoiceChange what, float value, const glm::vec3& position);

    std::map<VoiceId, ActiveVoice> mVoices;  // ordered by id, so iteration follows play order
    VoiceId mNextId = 1;
    double mClock = 0.0;
    std::function<double()> mTimeSource;
    bool mListenerPresent = false;
    glm::vec3 mListenerPosition{0.0f};
    float mMaster = 1.0f;
    std::vector<PlayRecord> mPlays;
    std::vector<VoiceChangeRecord> mChanges;
};

}  // namespace eng

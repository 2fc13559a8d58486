#pragma once
// Mixer on an OpenAL device.
//
// Voice timing is kept by the same arithmetic as the null mixer (clip length / pitch of Update
// time), so IsPlaying does not depend on how far the device thread has got; the device only makes
// the sound. When a voice ends its source drains for a short grace (the device may lag a few ms)
// and then returns to the pool. Voices beyond the pool size still run their timing but are silent.
//
// One buffer per clip is cached (plus a mono mix-down when a stereo clip is played spatially, as
// OpenAL positions mono data only) and freed once the clip is gone and no source holds it.
//
// The engine is left-handed (z forward); OpenAL is right-handed (-z forward), so z is flipped on
// every position and direction handed to it.
#include <memory>
#include <string>

#include "engine/audio/Mixer.h"

namespace eng {

class OpenALMixer final : public IAudioMixer {
public:
    /// Opens the named device (null: the default one) and a context on it. Returns null when there
    /// is no device or the context cannot be made; `whyNot` then says which.
    static std::unique_ptr<OpenALMixer> Create(const char* deviceName = nullptr, std::string* whyNot = nullptr);
    ~OpenALMixer() override;
    OpenALMixer(const OpenALMixer&) = delete;
    OpenALMixer& operator=(const OpenALMixer&) = delete;

    VoiceId Play(std::shared_ptr<AudioClip> clip, const VoiceParams& params) override;
    void Stop(VoiceId voice) override;
    void SetVolume(VoiceId voice, float volume) override;
    void SetPitch(VoiceId voice, float pitch) override;
    void SetPosition(VoiceId voice, const glm::vec3& position) override;
    bool IsPlaying(VoiceId voice) const override;
    void SetListener(bool present, const glm::vec3& position, const glm::quat& rotation) override;
    void SetMasterVolume(float volume) override;
    float MasterVolume() const override;
    void Update(double realDt) override;

    /// Most sources the mixer allocates; further voices are silent.
    static constexpr int kMaxSources = 64;
    /// Real seconds an ended voice's source may keep draining before it is reclaimed.
    static constexpr double kDrainGrace = 0.25;

    // Introspection, mainly for tests.
    std::string DeviceName() const;
    /// The OpenAL source name playing the voice, 0 when it has none (ended, or the pool was full).
    unsigned SourceOf(VoiceId voice) const;
    int SourceCount() const;      ///< sources allocated so far
    int BusySourceCount() const;  ///< sources attached to a voice or still draining
    int BufferCount() const;
    /// Makes this mixer's context current (each call above does so itself).
    void MakeCurrent() const;

private:
    struct Impl;
    explicit OpenALMixer(std::unique_ptr<Impl> impl);
    std::unique_ptr<Impl> mImpl;
};

}  // namespace eng

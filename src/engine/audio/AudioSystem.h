#pragma once
// Links the audio components to the mixer the app installs, and drives the mixer every frame:
//   BeginFrame  applies changes made since the last frame, advances the mixer by the real time
//               since then (unclamped and unscaled: a time scale of 0 does not pause sound, and a
//               long frame still plays out), then retires voices that ended and removes temporary
//               one-shot objects that fell silent.
//   PreRender   (after LateUpdate, so cameras have moved) applies the master volume, the listener
//               pose and the live volume / pitch / position of every playing source.
//
// The mixer is not owned and must outlive the system, or be replaced first. The most recently
// created system still alive is the one components use.
#include "engine/audio/Mixer.h"
#include "engine/runtime/Engine.h"

namespace eng {

class AudioSystem final : public EngineSystem {
public:
    AudioSystem();
    ~AudioSystem() override;
    AudioSystem(const AudioSystem&) = delete;
    AudioSystem& operator=(const AudioSystem&) = delete;

    /// The system components use, or null.
    static AudioSystem* Current();
    /// The mixer of the current system, or null.
    static IAudioMixer* ActiveMixer();

    /// Installs the mixer (null: none). Every voice on the previous mixer is stopped and forgotten,
    /// as voice ids mean nothing to another mixer.
    void SetMixer(IAudioMixer* mixer);
    IAudioMixer* mixer() const { return mMixer; }

    int Order() const override { return 50; }
    void BeginFrame() override;
    void PreRender() override;

private:
    /// Pushes the master volume, the listener and every playing source's live values.
    void Sync();

    IAudioMixer* mMixer = nullptr;
    double mLastRealtime = 0.0;
};

}  // namespace eng

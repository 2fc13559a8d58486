#pragma once
// A sound emitter on an object: one main clip (Play / Stop, may loop) plus any number of one-shots
// layered on top of it. The source talks to the mixer the AudioSystem holds; without one every
// call is a quiet no-op.
//
// What applies when:
// - volume, mute and pitch apply live, to the main clip and to every one-shot already playing
//   (the AudioSystem pushes changes once per frame, after LateUpdate).
// - Position follows the object every frame for 3D voices (spatialBlend >= 0.5; a voice is 2D or
//   3D as the blend was when it started).
// - loop, spatialBlend and the distances are read when a voice starts.
// - A one-shot's volume is the source volume times its own factor, which may exceed 1; only the
//   mixer's output is clamped.
// - playOnAwake means "play when enabled": every time the source becomes enabled and active (the
//   component is switched on, or its object is shown again) the main clip starts from the top.
// - Disabling the source or hiding its object stops all its voices, so does destroying it.
#include <memory>
#include <optional>
#include <vector>

#include "engine/audio/AudioClip.h"
#include "engine/audio/Mixer.h"
#include "engine/runtime/Assets.h"
#include "engine/runtime/Component.h"
#include "engine/runtime/Math.h"

namespace eng {

class AudioSource final : public Behaviour {
    ENG_COMPONENT(AudioSource)
public:
    Asset<AudioClip> clip;
    /// 0..1 (values outside are clamped when applied).
    float volume = 1.0f;
    float pitch = 1.0f;
    bool loop = false;
    /// Silences the voices without stopping them.
    bool mute = false;
    bool playOnAwake = true;
    /// 0: plain 2D sound; 1: placed at the object and fading with distance from the listener.
    float spatialBlend = 0.0f;
    float minDistance = 1.0f;
    float maxDistance = 500.0f;

    AudioSource() = default;
    ~AudioSource() override;

    void Describe(Schema& s) override;
    void OnEnable() override;
    void OnDisable() override;

    /// Starts the clip from the beginning, replacing the main voice (one-shots keep playing).
    /// A missing clip just stops the main voice. Ignored, with a warning, while the source is
    /// disabled or its object is inactive.
    void Play();
    /// Stops the main voice and every one-shot of this source.
    void Stop();
    /// Layers `oneShot` over whatever the source plays, at volume * volumeScale. A null clip is
    /// ignored; a disabled source ignores it with a warning.
    void PlayOneShot(std::shared_ptr<AudioClip> oneShot, float volumeScale = 1.0f);
    void PlayOneShot(const Asset<AudioClip>& oneShot, float volumeScale = 1.0f) { PlayOneShot(oneShot.ptr, volumeScale); }

    /// True while the main clip or any one-shot is playing (also while muted or at master volume 0).
    bool isPlaying() const;
    /// Position of the main clip in clip seconds; 0 when it is not playing.
    double time() const;

    /// Plays `clip` once at a world position on a temporary object ("One shot audio") that removes
    /// itself once the clip has played (clip length / pitch of real time). Returns that source, or
    /// null when there is no clip, no mixer or no engine.
    static AudioSource* PlayClipAtPoint(std::shared_ptr<AudioClip> clip, Vector3 position, float volume = 1.0f);
    static AudioSource* PlayClipAtPoint(const Asset<AudioClip>& clip, Vector3 position, float volume = 1.0f) {
        return PlayClipAtPoint(clip.ptr, position, volume);
    }

private:
    friend class AudioSystem;

    // One voice in the mixer and the values last pushed to it.
    struct Voice {
        VoiceId id = kNoVoice;
        float scale = 1.0f;  // one-shot factor; 1 for the main clip
        bool spatial = false;
        float volume = 0.0f;
        float pitch = 1.0f;
        Vector3 position{0.0f};
    };

    Voice mMain;
    // The main clip's playback position, kept by the same arithmetic as the mixer's.
    std::optional<audio::VoiceTimeline> mMainTime;
    std::vector<Voice> mOneShots;
    bool mListed = false;     // in the list of sources with voices
    bool mTemporary = false;  // made by PlayClipAtPoint: removes its object when silent

    bool CanPlay(const char* what) const;
    float EffectiveVolume() const;
    bool Spatial() const { return spatialBlend >= 0.5f; }
    bool StartVoice(IAudioMixer& mixer, std::shared_ptr<AudioClip> c, float scale, bool looping, Voice& out);
    bool HasVoices() const { return mMain.id != kNoVoice || !mOneShots.empty(); }
    void StopAll(IAudioMixer* mixer);
    void Forget();
    void List();
    void Unlist();
    void RetireIfTemporary();

    // Called by the AudioSystem.
    void AfterMixerUpdate(IAudioMixer& mixer, double realDt);
    void SyncVoices(IAudioMixer& mixer);
    /// Sources that have voices in the mixer, in the order they started their first.
    static std::vector<AudioSource*>& Listed();
};

}  // namespace eng

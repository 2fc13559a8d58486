#pragma once
// SoundController: plays the sounds requested by name over the bus (the menu scene has one).
//   PlaySingleShotSound  every SingleShotSounds entry whose name contains the requested name plays
//                        once, on the first idle source of the pool (all busy: layered on the
//                        first source at its own volume); a request containing "Coin" always
//                        plays on the last source. Ignored while "Sounds" is not 0.
//   PlayLoopSound        every loop source whose object name contains the name is enabled and
//                        started. Ignored while "BG" is not 0.
//   StopLoopSound        every such loop source is stopped and disabled (not gated).
//   playSound/MuteSound  master volume 1 / 0: everything goes quiet without stopping.
// At creation the loop sources are collected from the child objects (unless the scene lists more
// than three) and the pool gets six sources of its own (unless it lists more than four).
#include <string>
#include <vector>

#include "engine/audio/AudioClip.h"
#include "engine/audio/AudioSource.h"
#include "engine/runtime/Runtime.h"
#include "game/core/OrvexEvents.h"

/// One named single-shot clip.
struct SoundsAndName {
    std::string name;                   ///< a request matches when this name contains it
    eng::Asset<eng::AudioClip> clip;
    float volume = 0.5f;                ///< 0..1

    void Describe(eng::Schema& s) {
        s.Field("name", name);
        s.Field("clip", clip);
        s.Field("volume", volume);
    }
};

class SoundController : public eng::Behaviour {
    ENG_COMPONENT(SoundController)
public:
    std::vector<eng::Ref<eng::AudioSource>> audioSources;  ///< the single-shot pool
    std::vector<eng::Ref<eng::AudioSource>> loopSounds;    ///< loop sources, one per child object
    std::vector<SoundsAndName> SingleShotSounds;           ///< the named single-shot clips
    std::vector<std::string> AlreadyWriten;                ///< nothing uses it
    eng::Asset<eng::AudioClip> lastClip;                   ///< nothing uses it
    float lastPlayTime = 0.0f;                             ///< nothing uses it

    /// Number of sources the pool gets at creation.
    static constexpr int kPoolSize = 6;

    void Describe(eng::Schema& s) override;
    void Awake() override;
    void OnEnable() override;
    void OnDisable() override;

    void playSingleShotSoundFromName(const OrvexSender& sender, const OrvexEventArgs& args);
    void playLoopSoundFromName(const OrvexSender& sender, const OrvexEventArgs& args);
    void stopLoopSoundFromName(const OrvexSender& sender, const OrvexEventArgs& args);
    /// Master volume on (playSound).
    void StartMusic(const OrvexSender& sender, const OrvexEventArgs& args);
    /// Master volume off (MuteSound).
    void StopMusic(const OrvexSender& sender, const OrvexEventArgs& args);

    /// Set-up aid for the scene author: names the object "SoundController" and lists every source
    /// on its descendants as a loop source (every source, its own included, is set to loop).
    void SetUpData();
    /// Does nothing.
    void StopSounds() {}

private:
    /// Subscribes (on) or unsubscribes every handler.
    void Listen(bool on);
    void PlaySingleSoundFromAuidoSourceList(const std::shared_ptr<eng::AudioClip>& clip, float volume);
};

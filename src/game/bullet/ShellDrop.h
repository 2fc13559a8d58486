#pragma once
// ShellDrop: the ejected cartridge case. Each time it lands on something it plays one of its clips
// at random and leaves its optional puff (removed after 3 s); its pitch follows slow motion, never
// below half.
#include <vector>

#include "engine/audio/AudioSource.h"
#include "engine/physics/Physics.h"
#include "engine/runtime/Runtime.h"

class ShellDrop : public eng::Behaviour {
    ENG_COMPONENT(ShellDrop)
public:
    eng::Ref<eng::AudioSource> audiosource;
    eng::Prefab ParticleHit;                          ///< optional puff at each landing
    std::vector<eng::Asset<eng::AudioClip>> Sounds;

    static constexpr float kMinPitch = 0.5f;
    static constexpr float kEffectLifetime = 3.0f;

    void Describe(eng::Schema& s) override;
    /// Takes the object's audio source when there are sounds to play.
    void Start() override;
    void Update() override;
    void OnCollisionEnter(const eng::Collision& collision) override;
};

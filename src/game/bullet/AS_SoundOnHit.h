#pragma once
// AS_SoundOnHit: an impact sound on an effect object. When the object starts it plays one of its
// clips, chosen at random; its pitch follows slow motion, never below half.
#include <vector>

#include "engine/audio/AudioSource.h"
#include "engine/runtime/Runtime.h"

class AS_SoundOnHit : public eng::Behaviour {
    ENG_COMPONENT(AS_SoundOnHit)
public:
    eng::Ref<eng::AudioSource> audiosource;           ///< the source on this object when unset
    std::vector<eng::Asset<eng::AudioClip>> Sounds;

    static constexpr float kMinPitch = 0.5f;

    void Describe(eng::Schema& s) override;
    void Start() override;
    void Update() override;
};

/*
 * Plays one random clip at Start, then ties the source's pitch to the time scale on each update.
 */
#include "game/bullet/AS_SoundOnHit.h"

#include <algorithm>

ENG_REGISTER(AS_SoundOnHit);

void AS_SoundOnHit::Describe(eng::Schema& s) {
    s.Field("audiosource", audiosource);
    s.Field("Sounds", Sounds);
}

void AS_SoundOnHit::Start() {
    if (!audiosource) audiosource = GetComponent<eng::AudioSource>();
    eng::AudioSource* src = audiosource.Get();
    if (!src || Sounds.empty()) return;
    // Set before playing, so the clip starts at the slowed pitch; a time scale of 0.2 gives 0.5.
    src->pitch = std::max(eng::Time::timeScale(), kMinPitch);
    const int pick = eng::Random::Range(0, static_cast<int>(Sounds.size()));
    src->PlayOneShot(Sounds[static_cast<size_t>(pick)]);
}

void AS_SoundOnHit::Update() {
    if (eng::AudioSource* src = audiosource.Get()) src->pitch = std::max(eng::Time::timeScale(), kMinPitch);
}

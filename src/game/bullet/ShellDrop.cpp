/*
 * Reacts to a cartridge case's collisions with a random clip and a short-lived puff, while Update
 * keeps the pitch on the time scale. Sound and puff are independent, so either may be absent.
 */
#include "game/bullet/ShellDrop.h"

#include <algorithm>

ENG_REGISTER(ShellDrop);

void ShellDrop::Describe(eng::Schema& s) {
    s.Field("audiosource", audiosource);
    s.Field("ParticleHit", ParticleHit, eng::kOptional);
    s.Field("Sounds", Sounds);
}

void ShellDrop::Start() {
    // Without clips, audiosource keeps its configured value; with clips, the lookup on this object
    // replaces it.
    if (!Sounds.empty()) audiosource = GetComponent<eng::AudioSource>();
}

void ShellDrop::Update() {
    if (eng::AudioSource* src = audiosource.Get()) src->pitch = std::max(eng::Time::timeScale(), kMinPitch);
}

void ShellDrop::OnCollisionEnter(const eng::Collision&) {
    eng::AudioSource* src = audiosource.Get();
    if (src && !Sounds.empty() && src->isActiveAndEnabled()) {
        const int pick = eng::Random::Range(0, static_cast<int>(Sounds.size()));
        src->PlayOneShot(Sounds[static_cast<size_t>(pick)]);
    }
    if (!ParticleHit.empty()) {
        const eng::Transform& t = transform();
        if (eng::GameObject* puff = eng::Instantiate(ParticleHit, t.position(), t.rotation()))
            eng::Destroy(puff, kEffectLifetime);
    }
}

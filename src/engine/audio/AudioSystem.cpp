#include "engine/audio/AudioSystem.h"

#include <algorithm>
#include <vector>

#include "engine/audio/AudioListener.h"
#include "engine/audio/AudioSource.h"
#include "engine/runtime/Time.h"

namespace eng {
namespace {

// Systems alive, oldest first; the last one is current.
std::vector<AudioSystem*>& Alive() {
    static std::vector<AudioSystem*> alive;
    return alive;
}

}  // namespace

AudioSystem::AudioSystem() : mLastRealtime(TimeState::Get().realtime) { Alive().push_back(this); }

AudioSystem::~AudioSystem() {
    if (Current() == this) SetMixer(nullptr);
    auto& alive = Alive();
    alive.erase(std::remove(alive.begin(), alive.end(), this), alive.end());
}

AudioSystem* AudioSystem::Current() { return Alive().empty() ? nullptr : Alive().back(); }

IAudioMixer* AudioSystem::ActiveMixer() {
    AudioSystem* s = Current();
    return s ? s->mMixer : nullptr;
}

void AudioSystem::SetMixer(IAudioMixer* mixer) {
    if (mixer == mMixer) return;
    if (Current() == this) {
        const std::vector<AudioSource*> listed = AudioSource::Listed();
        for (AudioSource* s : listed) s->StopAll(mMixer);
    }
    mMixer = mixer;
}

void AudioSystem::BeginFrame() {
    // Real time, not the clamped frame step: the device keeps playing through a long frame.
    const double now = TimeState::Get().realtime;
    const double dt = std::max(0.0, now - mLastRealtime);
    mLastRealtime = now;
    if (!mMixer || Current() != this) return;
    // Changes made after the last sync (overlay and UI callbacks, code between frames) happened
    // at the end of the last frame, so they apply before the mixer moves on.
    Sync();
    mMixer->Update(dt);
    const std::vector<AudioSource*> listed = AudioSource::Listed();
    for (AudioSource* s : listed) s->AfterMixerUpdate(*mMixer, dt);
}

void AudioSystem::PreRender() {
    if (mMixer && Current() == this) Sync();
}

void AudioSystem::Sync() {
    mMixer->SetMasterVolume(AudioListener::volume);
    if (AudioListener* l = AudioListener::Active())
        mMixer->SetListener(true, l->transform().position(), l->transform().rotation());
    else
        mMixer->SetListener(false, Vector3(0.0f), Quaternion(1.0f, 0.0f, 0.0f, 0.0f));
    const std::vector<AudioSource*> listed = AudioSource::Listed();
    for (AudioSource* s : listed) s->SyncVoices(*mMixer);
}

}  // namespace eng

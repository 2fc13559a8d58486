/*
 * Plays a clip and its layered one-shots as mixer voices and keeps a record of each voice until it
 * ends. StartVoice turns the fields into mixer parameters and puts the source on a shared list.
 * AudioSystem walks that list each frame: SyncVoices sends changed values, then, once the mixer
 * has advanced, AfterMixerUpdate drops ended voices and takes a silent source off the list.
 * Temporary sources made by PlayClipAtPoint also destroy their object at that point.
 */
#include "engine/audio/AudioSource.h"

#include <algorithm>

#include "engine/audio/AudioSystem.h"
#include "engine/runtime/Engine.h"
#include "engine/runtime/GameObject.h"
#include "engine/runtime/Log.h"

namespace eng {

ENG_REGISTER(AudioSource);

std::vector<AudioSource*>& AudioSource::Listed() {
    static std::vector<AudioSource*> listed;
    return listed;
}

AudioSource::~AudioSource() {
    // Scenes torn down without callbacks (engine shutdown) end up here rather than in OnDisable.
    StopAll(AudioSystem::ActiveMixer());
}

void AudioSource::Describe(Schema& s) {
    s.Field("clip", clip);
    s.Field("volume", volume);
    s.Field("pitch", pitch);
    s.Field("loop", loop);
    s.Field("mute", mute);
    s.Field("playOnAwake", playOnAwake);
    s.Field("spatialBlend", spatialBlend);
    s.Field("minDistance", minDistance);
    s.Field("maxDistance", maxDistance);
    s.Method("Play", &AudioSource::Play);
    s.Method("Stop", &AudioSource::Stop);
}

void AudioSource::OnEnable() {
    if (playOnAwake && clip) Play();
}

void AudioSource::OnDisable() {
    StopAll(AudioSystem::ActiveMixer());
    RetireIfTemporary();
}

bool AudioSource::CanPlay(const char* what) const {
    if (enabled() && gameObject().activeInHierarchy()) return true;
    Debug::LogWarning(std::string("AudioSource on \"") + gameObject().Path() + "\": " + what +
                      " ignored, the source is disabled or its object is inactive");
    return false;
}

float AudioSource::EffectiveVolume() const {
    if (mute) return 0.0f;
    return std::min(1.0f, audio::SanitizeVolume(volume));
}

bool AudioSource::StartVoice(IAudioMixer& mixer, std::shared_ptr<AudioClip> c, float scale, bool looping, Voice& out) {
    VoiceParams p;
    // The source volume is capped at 1 but the scale is not: volume 0.5 with scale 3 gives 1.5,
    // which the mixer accepts and clamps only at its output.
    p.volume = EffectiveVolume() * audio::SanitizeVolume(scale);
    p.pitch = audio::ClampPitch(pitch);
    p.loop = looping;
    p.spatial = Spatial();
    p.position = transform().position();
    p.minDistance = minDistance;
    p.maxDistance = maxDistance;
    const VoiceId id = mixer.Play(std::move(c), p);
    if (id == kNoVoice) return false;
    // These are the values the mixer just received, so SyncVoices sends nothing until one of them
    // changes. The scale is kept apart because the source volume can change while the voice plays.
    out = Voice{id, audio::SanitizeVolume(scale), p.spatial, p.volume, p.pitch, p.position};
    List();
    return true;
}

void AudioSource::Play() {
    if (!CanPlay("Play")) return;
    IAudioMixer* mixer = AudioSystem::ActiveMixer();
    if (mixer && mMain.id != kNoVoice) mixer->Stop(mMain.id);
    // The source may stay listed here with no voices left; AfterMixerUpdate takes it off on the
    // next frame.
    mMain = {};
    mMainTime.reset();
    if (!mixer || !clip) return;
    if (StartVoice(*mixer, clip.ptr, 1.0f, loop, mMain)) mMainTime.emplace(clip->Length(), mMain.pitch, loop);
}

void AudioSource::Stop() {
    StopAll(AudioSystem::ActiveMixer());
    RetireIfTemporary();
}

void AudioSource::PlayOneShot(std::shared_ptr<AudioClip> oneShot, float volumeScale) {
    if (!oneShot || !CanPlay("PlayOneShot")) return;
    IAudioMixer* mixer = AudioSystem::ActiveMixer();
    if (!mixer) return;
    Voice v;
    if (StartVoice(*mixer, std::move(oneShot), volumeScale, false, v)) mOneShots.push_back(v);
}

bool AudioSource::isPlaying() const {
    const IAudioMixer* mixer = AudioSystem::ActiveMixer();
    if (!mixer) return false;
    if (mMain.id != kNoVoice && mixer->IsPlaying(mMain.id)) return true;
    return std::any_of(mOneShots.begin(), mOneShots.end(), [&](const Voice& v) { return mixer->IsPlaying(v.id); });
}

double AudioSource::time() const {
    const IAudioMixer* mixer = AudioSystem::ActiveMixer();
    // The mixer may already have ended the voice while mMain still holds its id, which lasts until
    // the next AfterMixerUpdate.
    if (!mixer || mMain.id == kNoVoice || !mMainTime || !mixer->IsPlaying(mMain.id)) return 0.0;
    return mMainTime->ClipTime();
}

AudioSource* AudioSource::PlayClipAtPoint(std::shared_ptr<AudioClip> c, Vector3 position, float volume) {
    Engine* engine = Engine::Current();
    if (!c || !engine || !AudioSystem::ActiveMixer()) return nullptr;
    GameObject* go = engine->CreateObject("One shot audio");
    go->transform().SetPosition(position);
    auto* source = go->AddComponent<AudioSource>();
    source->mTemporary = true;
    // The clip is set only after AddComponent, so an OnEnable run inside it finds none and does
    // not start the sound before the fields below are set.
    source->clip.ptr = std::move(c);
    source->volume = volume;
    source->spatialBlend = 1.0f;
    source->Play();
    // A clip the mixer refused leaves nothing to wait for.
    if (!source->HasVoices()) Destroy(go);
    return source;
}

void AudioSource::StopAll(IAudioMixer* mixer) {
    if (mixer) {
        if (mMain.id != kNoVoice) mixer->Stop(mMain.id);
        for (const Voice& v : mOneShots) mixer->Stop(v.id);
    }
    // Runs even without a mixer, so no stale voice ids stay behind.
    Forget();
}

void AudioSource::Forget() {
    mMain = {};
    mMainTime.reset();
    mOneShots.clear();
    Unlist();
}

void AudioSource::List() {
    if (mListed) return;
    Listed().push_back(this);
    mListed = true;
}

void AudioSource::Unlist() {
    if (!mListed) return;
    auto& l = Listed();
    l.erase(std::remove(l.begin(), l.end(), this), l.end());
    mListed = false;
}

void AudioSource::RetireIfTemporary() {
    // Callers empty the voices first; a source that still has some keeps its object. The pending
    // check below avoids a second Destroy when OnDisable runs as part of the object's own
    // destruction.
    if (!mTemporary || HasVoices()) return;
    GameObject& go = gameObject();
    if (!go.IsDestroyPending() && Engine::Current()) Destroy(&go);
}

void AudioSource::AfterMixerUpdate(IAudioMixer& mixer, double realDt) {
    if (mMain.id != kNoVoice) {
        if (mixer.IsPlaying(mMain.id)) {
            // Advances by the same real time the mixer got, so time() follows the voice.
            if (mMainTime) mMainTime->Advance(realDt);
        } else {
            mMain = {};
            mMainTime.reset();
        }
    }
    mOneShots.erase(std::remove_if(mOneShots.begin(), mOneShots.end(), [&](const Voice& v) { return !mixer.IsPlaying(v.id); }),
                    mOneShots.end());
    if (HasVoices()) return;
    // Changes the shared list, which is why AudioSystem loops over a copy of it.
    Unlist();
    RetireIfTemporary();
}

void AudioSource::SyncVoices(IAudioMixer& mixer) {
    const float gain = EffectiveVolume();
    const float p = audio::ClampPitch(pitch);
    const Vector3 position = transform().position();
    auto sync = [&](Voice& v) {
        // Mute makes gain 0 but leaves v.scale alone, so unmuting restores the level: volume 0.5
        // and scale 2 give 1, then 0 while muted, then 1 again.
        const float vol = gain * v.scale;
        if (vol != v.volume) {
            mixer.SetVolume(v.id, vol);
            v.volume = vol;
        }
        if (p != v.pitch) {
            mixer.SetPitch(v.id, p);
            v.pitch = p;
        }
        if (v.spatial && position != v.position) {
            mixer.SetPosition(v.id, position);
            v.position = position;
        }
    };
    if (mMain.id != kNoVoice) {
        sync(mMain);
        if (mMainTime) mMainTime->SetPitch(p);
    }
    for (Voice& v : mOneShots) sync(v);
}

}  // namespace eng

/*
 * Plays voices as arithmetic and sends nothing to a device. Play cleans the parameters, logs the
 * request and stores a timeline under a new id; Update moves the clock and those timelines forward
 * and drops the voices that run out. The setters change a stored voice and log through
 * RecordChange, while an id that is unknown or has ended is ignored. Voice and OutputGain read the
 * same stored state, the latter together with the listener and master volume.
 */
#include "engine/backends/null/NullMixer.h"

#include <algorithm>

#include <glm/geometric.hpp>

namespace eng {

VoiceId NullMixer::Play(std::shared_ptr<AudioClip> clip, const VoiceParams& params) {
    if (!clip) return kNoVoice;
    const VoiceId id = mNextId++;
    VoiceParams p = params;
    p.volume = audio::SanitizeVolume(p.volume);
    p.pitch = audio::ClampPitch(p.pitch);
    audio::SanitizeDistances(p.minDistance, p.maxDistance);

    // Logged before the timeline is judged, so a clip that ends at once still leaves a play
    // record. It must also precede the move of clip below.
    mPlays.push_back(PlayRecord{id, clip->Name(), p.volume, p.pitch, p.loop, p.spatial, p.position, Now()});
    audio::VoiceTimeline timeline(clip->Length(), p.pitch, p.loop);
    // A timeline with nothing to play is not stored, yet the caller gets a real id for which
    // IsPlaying is false.
    if (!timeline.Finished()) mVoices.emplace(id, ActiveVoice{std::move(clip), p, timeline});
    return id;
}

void NullMixer::Stop(VoiceId voice) {
    auto it = mVoices.find(voice);
    if (it == mVoices.end()) return;
    // RecordChange reads the clip name through a reference into the map, so it has to run before
    // the erase.
    RecordChange(voice, it->second, EVoiceChange::Stop, 0.0f, it->second.params.position);
    mVoices.erase(it);
}

void NullMixer::SetVolume(VoiceId voice, float volume) {
    auto it = mVoices.find(voice);
    if (it == mVoices.end()) return;
    volume = audio::SanitizeVolume(volume);
    // Compared after cleaning, so a request that cleans to the current value counts as a repeat
    // and is not logged.
    if (volume == it->second.params.volume) return;
    it->second.params.volume = volume;
    RecordChange(voice, it->second, EVoiceChange::Volume, volume, it->second.params.position);
}

void NullMixer::SetPitch(VoiceId voice, float pitch) {
    auto it = mVoices.find(voice);
    if (it == mVoices.end()) return;
    pitch = audio::ClampPitch(pitch);
    if (pitch == it->second.params.pitch) return;
    it->second.params.pitch = pitch;
    it->second.timeline.SetPitch(pitch);
    RecordChange(voice, it->second, EVoiceChange::Pitch, pitch, it->second.params.position);
}

void NullMixer::SetPosition(VoiceId voice, const glm::vec3& position) {
    auto it = mVoices.find(voice);
    if (it == mVoices.end()) return;
    if (position == it->second.params.position) return;
    it->second.params.position = position;
    RecordChange(voice, it->second, EVoiceChange::Position, 0.0f, position);
}

bool NullMixer::IsPlaying(VoiceId voice) const { return mVoices.count(voice) != 0; }

// Only presence and distance shape what is heard here; orientation would only pan.
void NullMixer::SetListener(bool present, const glm::vec3& position, const glm::quat&) {
    mListenerPresent = present;
    mListenerPosition = position;
}

void NullMixer::SetMasterVolume(float volume) { mMaster = std::min(1.0f, audio::SanitizeVolume(volume)); }

void NullMixer::Update(double realDt) {
    // Written as a negated test so that NaN is turned away along with zero and negative steps.
    if (!(realDt > 0.0)) return;
    mClock += realDt;
    for (auto it = mVoices.begin(); it != mVoices.end();) {
        if (it->second.timeline.Advance(realDt)) ++it;
        else it = mVoices.erase(it);
    }
}

void NullMixer::ClearRecords() {
    mPlays.clear();
    mChanges.clear();
}

std::optional<NullVoiceState> NullMixer::Voice(VoiceId voice) const {
    auto it = mVoices.find(voice);
    if (it == mVoices.end()) return std::nullopt;
    const auto& v = it->second;
    return NullVoiceState{v.clip->Name(), v.params, v.timeline.ClipTime(), v.timeline.Remaining()};
}

float NullMixer::OutputGain(VoiceId voice) const {
    auto it = mVoices.find(voice);
    if (it == mVoices.end() || !mListenerPresent) return 0.0f;
    const VoiceParams& p = it->second.params;
    const float attenuation =
        p.spatial ? audio::DistanceAttenuation(glm::distance(p.position, mListenerPosition), p.minDistance, p.maxDistance)
                  : 1.0f;
    return audio::OutputGain(p.volume, attenuation, mMaster);
}

void NullMixer::RecordChange(VoiceId id, const ActiveVoice& v, EVoiceChange what, float value, const glm::vec3& position) {
    mChanges.push_back(VoiceChangeRecord{id, v.clip->Name(), what, value, position, Now()});
}

}  // namespace eng

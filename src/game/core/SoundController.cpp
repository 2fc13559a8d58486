/*
 * Turns bus events carrying a piece of text into sounds. Awake gathers two lists, a pool for
 * single shots and the looping sources on child objects, and the handlers linked while the
 * component is enabled work on those lists. Single shots are matched against the entry names and
 * loops against the object names of their sources. The saved switches are read on each request, so
 * a changed setting affects the next request but does not silence what already plays. Master
 * volume is separate and acts on the global listener.
 */
#include "game/core/SoundController.h"

#include "engine/audio/AudioListener.h"
#include "engine/runtime/PlayerPrefs.h"
#include "game/core/CoreLiterals.h"
#include "game/core/SavedKeys.h"

ENG_REGISTER(SoundController);

namespace {
/// The loop sources on the descendants of `owner` (not on it), in hierarchy order.
std::vector<eng::Ref<eng::AudioSource>> SourcesBelow(const eng::GameObject& owner, bool includeOwn) {
    // With includeOwn the sources on the owner itself join the list, which SetUpData needs in
    // order to set them looping too.
    std::vector<eng::Ref<eng::AudioSource>> out;
    // Inactive ones too: while the controller awakes, its children are not yet marked active.
    for (eng::AudioSource* s : owner.GetComponentsInChildren<eng::AudioSource>(true))
        if (includeOwn || &s->gameObject() != &owner) out.emplace_back(s);
    return out;
}

// Case-sensitive, and an empty needle is found in every text, so an empty request matches every
// entry or loop source.
bool ContainsText(const std::string& haystack, const std::string& needle) {
    return haystack.find(needle) != std::string::npos;
}
}  // namespace

void SoundController::Describe(eng::Schema& s) {
    s.Field("audioSources", audioSources);
    s.Field("loopSounds", loopSounds);
    s.Field("SingleShotSounds", SingleShotSounds);
    s.Field("AlreadyWriten", AlreadyWriten);
    s.Field("lastClip", lastClip);
    s.Field("lastPlayTime", lastPlayTime);
    s.Method("SetUpData", &SoundController::SetUpData);
    s.Method("StopSounds", &SoundController::StopSounds);
}

void SoundController::Awake() {
    // A list of three or fewer is replaced, not extended. The controller's own sources stay out,
    // so pool sources never become loops.
    if (loopSounds.size() <= 3) loopSounds = SourcesBelow(gameObject(), false);
    // New sources are appended to those already listed: an empty list ends with 6, a list of 4
    // ends with 10, and a list of 5 is left alone.
    if (audioSources.size() <= 4)
        for (int i = 0; i < kPoolSize; ++i) audioSources.emplace_back(gameObject().AddComponent<eng::AudioSource>());
    for (const eng::Ref<eng::AudioSource>& r : loopSounds)
        if (eng::AudioSource* s = r.Get()) {
            // Loops stay disabled until playLoopSoundFromName enables the ones requested.
            s->SetEnabled(false);
            s->loop = true;
        }
}

void SoundController::OnEnable() { Listen(true); }

void SoundController::OnDisable() { Listen(false); }

// One body serves both directions, so a handler added here is also unlinked on disable.
void SoundController::Listen(bool on) {
    OrvexEvents::PlaySingleShotSound.Link<&SoundController::playSingleShotSoundFromName>(this, on);
    OrvexEvents::PlayLoopSound.Link<&SoundController::playLoopSoundFromName>(this, on);
    OrvexEvents::StopLoopSound.Link<&SoundController::stopLoopSoundFromName>(this, on);
    OrvexEvents::playSound.Link<&SoundController::StartMusic>(this, on);
    OrvexEvents::MuteSound.Link<&SoundController::StopMusic>(this, on);
}

void SoundController::playSingleShotSoundFromName(const OrvexSender& sender, const OrvexEventArgs&) {
    const std::optional<std::string> requested = SenderText(sender);
    if (!requested) return;
    if (eng::PlayerPrefs::GetInt(SavedKeys::Sounds, 0) != 0) return;
    const bool coin = ContainsText(*requested, SingleShotSounds::Coin);
    for (const SoundsAndName& entry : SingleShotSounds) {
        // The entry name must contain the request, not the reverse: "Coin" finds an entry named
        // "CoinBig", but "CoinBig" does not find one named "Coin". There is no break, so several
        // entries can play for one request.
        if (!ContainsText(entry.name, *requested)) continue;
        if (!entry.clip) {
            eng::Debug::Log(core_literals::ClipMissingLog + *requested);
            continue;
        }
        if (coin) {
            if (audioSources.empty()) continue;
            // The last source also belongs to the general pool, so other sounds can land on it
            // once the earlier ones are busy.
            if (eng::AudioSource* last = audioSources.back().Get()) {
                last->PlayOneShot(entry.clip.ptr);
                last->volume = entry.volume;
            }
        } else {
            PlaySingleSoundFromAuidoSourceList(entry.clip.ptr, entry.volume);
        }
    }
}

void SoundController::PlaySingleSoundFromAuidoSourceList(const std::shared_ptr<eng::AudioClip>& clip, float volume) {
    for (const eng::Ref<eng::AudioSource>& r : audioSources) {
        eng::AudioSource* s = r.Get();
        // Destroyed sources leave an empty reference, which is skipped like a busy one.
        if (!s || s->isPlaying()) continue;
        s->volume = volume;
        s->PlayOneShot(clip);
        return;
    }
    if (audioSources.empty()) return;
    // Every source is busy, so the volume is left as it is; changing it would also affect the
    // sound already playing there.
    if (eng::AudioSource* first = audioSources.front().Get()) first->PlayOneShot(clip);
}

void SoundController::playLoopSoundFromName(const OrvexSender& sender, const OrvexEventArgs&) {
    const std::optional<std::string> requested = SenderText(sender);
    if (!requested) return;
    if (eng::PlayerPrefs::GetInt(SavedKeys::BG, 0) != 0) return;
    for (const eng::Ref<eng::AudioSource>& r : loopSounds)
        if (eng::AudioSource* s = r.Get(); s && ContainsText(s->gameObject().name(), *requested)) {
            // Enabled before Play, because Awake and stopLoopSoundFromName leave the source
            // disabled.
            s->SetEnabled(true);
            s->Play();
        }
}

// The music setting is not checked, so a loop started earlier can still be stopped after music is
// switched off.
void SoundController::stopLoopSoundFromName(const OrvexSender& sender, const OrvexEventArgs&) {
    const std::optional<std::string> requested = SenderText(sender);
    if (!requested) return;
    for (const eng::Ref<eng::AudioSource>& r : loopSounds)
        if (eng::AudioSource* s = r.Get(); s && ContainsText(s->gameObject().name(), *requested)) {
            s->SetEnabled(false);
            s->Stop();
        }
}

void SoundController::StartMusic(const OrvexSender&, const OrvexEventArgs&) { eng::AudioListener::volume = 1.0f; }

void SoundController::StopMusic(const OrvexSender&, const OrvexEventArgs&) { eng::AudioListener::volume = 0.0f; }

void SoundController::SetUpData() {
    gameObject().SetName(core_literals::SoundControllerName);
    // Cleared first, so running the set-up again does not list a source twice.
    loopSounds.clear();
    for (const eng::Ref<eng::AudioSource>& r : SourcesBelow(gameObject(), true)) {
        eng::AudioSource* s = r.Get();
        s->loop = true;
        // The controller's own sources are set looping above but are not listed, since loops are
        // requested by child object name.
        if (&s->gameObject() != &gameObject()) loopSounds.push_back(r);
    }
}

// Audio components on the null mixer: sources (main clip, layered one-shots, live volume and pitch,
// play when enabled), listeners and master volume, clips played at a point, and the mixer link.
#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <string>
#include <vector>

#include "engine/audio/AudioListener.h"
#include "engine/audio/AudioSource.h"
#include "engine/audio/AudioSystem.h"
#include "engine/backends/null/NullMixer.h"
#include "tests/support/SceneFixture.h"

namespace {

using namespace eng;

// A step that sums exactly in binary, so clip ends land on known frames.
constexpr double kStep = 1.0 / 64.0;

// A silent mono clip at 1000 Hz: 0.125 s lasts exactly 8 frames of kStep.
std::shared_ptr<AudioClip> Clip(const std::string& name, double seconds) {
    // Rounding guards against a product that lands just below a whole number, which a plain cast
    // would cut by one frame. The clip is mono, so the frame count is also the sample count: 0.125
    // s gives 125 zero samples.
    const auto frames = std::size_t(std::lround(seconds * 1000.0));
    return AudioClip::FromInt16(name, 1000, 1, std::vector<std::int16_t>(frames, 0));
}

// Speaker sits below Rig so that tests can switch it off through its parent. playOnAwake is false,
// so loading this scene starts no voice and play records begin with what a test plays itself.
constexpr const char* kScene = R"({ "objects": [
    { "name": "Camera", "components": [ { "type": "AudioListener" } ] },
    { "name": "Rig", "children": [
        { "name": "Speaker", "components": [
            { "type": "AudioSource", "clip": "sounds/button_click.wav", "playOnAwake": false } ] } ] }
] })";

// Loads the scene for each test and gives it short access to the null mixer, which serves both as
// the audio output and as the record of what was played.
class AudioSourceTest : public longshot::test::SceneFixture {
public:
    // The base fixture is set up first because host() is used right after it. A failed assertion
    // here keeps the test body from running, so Mixer() can dereference the pointer without
    // checking it again.
    void SetUp() override {
        SceneFixture::SetUp();
        ASSERT_NE(host().nullMixer(), nullptr) << "a headless host must install the null mixer";
        LoadString(kScene);
        Step(1, kStep);
    }
    // The host's own mixer, even while a test has installed another one in the audio system;
    // MixerReplacement relies on that to look at the old mixer after the switch.
    NullMixer& Mixer() { return *host().nullMixer(); }
    // Looks the component up by path on each call. A pointer taken before LoadString belongs to
    // the previous scene, so tests that reload must call this again.
    AudioSource* Speaker() { return Get<AudioSource>("Rig/Speaker"); }
    // The mixer's view of the voice started by the n-th play (in play order).
    std::optional<NullVoiceState> Voice(size_t n) { return Mixer().Voice(Mixer().Plays().at(n).voice); }
};

TEST_F(AudioSourceTest, ClipFieldLoadsWavFilesFromTheAssetsFolder) {
    AudioSource* src = Speaker();
    ASSERT_NE(src, nullptr);
    ASSERT_TRUE(src->clip);
    // The clip's name is the file name without folder or extension, and the play records use the
    // same name.
    EXPECT_EQ(src->clip->Name(), "button_click");
    EXPECT_GT(src->clip->Length(), 0.0);

    // A missing file is a warning, the scene still loads and the source plays nothing.
    log().Clear();
    LoadString(R"({ "objects": [ { "name": "S", "components": [
        { "type": "AudioSource", "clip": "sounds/no_such_sound.wav" } ] } ] })");
    EXPECT_TRUE(log().Contains("no_such_sound.wav"));
    AudioSource* missing = Get<AudioSource>("S");
    ASSERT_NE(missing, nullptr);
    EXPECT_FALSE(missing->clip);
    // This scene leaves playOnAwake at its default, so the records are emptied to make the check
    // below speak for the explicit Play alone.
    Mixer().ClearRecords();
    missing->Play();
    Step(1, kStep);
    EXPECT_TRUE(Mixer().Plays().empty());
    EXPECT_FALSE(missing->isPlaying());
}

// isPlaying ends exactly when clip length / pitch of real time has passed, for the main clip and
// for one-shots alike; the time scale plays no part.
TEST_F(AudioSourceTest, PlayingEndsAfterLengthOverPitchOfRealTime) {
    // endFrame is clip length / pitch / kStep. The 0.125 s clip takes 8 frames at pitch 1, 0.125 /
    // 0.5 * 64 = 16 at half pitch and 0.125 / 2 * 64 = 4 at double pitch. timeScale has no place
    // in the formula, so rows that differ in it alone share an endFrame.
    struct Case {
        const char* name;
        bool oneShot;
        float pitch;
        float timeScale;
        int endFrame;  // first frame after which the source no longer plays
    };
    const Case cases[] = {
        {"main clip", false, 1.0f, 1.0f, 8},
        {"one-shot", true, 1.0f, 1.0f, 8},
        {"main clip, slow motion pitch", false, 0.5f, 0.5f, 16},
        {"one-shot, slow motion pitch", true, 0.5f, 0.5f, 16},
        {"main clip, raised pitch", false, 2.0f, 1.0f, 4},
        {"time scale 0 does not pause", false, 1.0f, 0.0f, 8},
        {"one-shot at time scale 0", true, 1.0f, 0.0f, 8},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        LoadString(kScene);
        Step(1, kStep);
        Time::SetTimeScale(c.timeScale);
        AudioSource* src = Speaker();
        src->pitch = c.pitch;
        // Replaces the loaded wav with a clip of known length, since the frame counts in the table
        // hold for 0.125 s alone.
        src->clip.ptr = Clip("blip", 0.125);
        if (c.oneShot) src->PlayOneShot(src->clip);
        else src->Play();
        EXPECT_TRUE(src->isPlaying());
        // Stops one frame short of the end, so that together with the single step below the test
        // pins the exact frame and not just a range.
        Step(c.endFrame - 1, kStep);
        EXPECT_TRUE(src->isPlaying());
        // time() follows the main clip and stays 0 for one-shots, so it is checked for main clips
        // alone. It counts clip seconds, not real ones: at pitch 0.5, after 15 frames, it is 15 /
        // 64 * 0.5 = 0.1171875.
        if (!c.oneShot) {
            EXPECT_DOUBLE_EQ(src->time(), (c.endFrame - 1) * kStep * c.pitch);
        }
        Step(1, kStep);
        EXPECT_FALSE(src->isPlaying());
        // A finished main clip reports time 0, not its length.
        EXPECT_EQ(src->time(), 0.0);
        EXPECT_EQ(Mixer().PlayingCount(), 0);
        // The time scale is static and outlives the scene, so it is put back before the next case
        // loads and steps.
        Time::SetTimeScale(1.0f);
    }
}

// The position must build up frame by frame with the current pitch. An end time fixed when Play is
// called would miss a later change.
TEST_F(AudioSourceTest, PitchChangedMidwayMovesTheEnd) {
    AudioSource* src = Speaker();
    src->clip.ptr = Clip("blip", 0.125);
    src->Play();
    Step(4, kStep);  // half the clip at pitch 1
    src->pitch = 0.5f;
    Step(7, kStep);  // the other half takes 8 frames at pitch 0.5
    EXPECT_TRUE(src->isPlaying());
    // 4 frames at pitch 1 cover 0.0625 s of the clip and 7 at pitch 0.5 add 0.0546875, which
    // leaves half a frame's worth, 0.0078125 s, for the last step.
    EXPECT_DOUBLE_EQ(src->time(), 0.0625 + 7 * kStep * 0.5);
    Step(1, kStep);
    EXPECT_FALSE(src->isPlaying());
}

// Three voices start in the same frame and end after 8, 16 and 32 frames. The source counts as
// playing until the longest is over, whichever voice that is.
TEST_F(AudioSourceTest, OneShotsLayerAndKeepTheSourcePlaying) {
    AudioSource* src = Speaker();
    src->clip.ptr = Clip("main", 0.125);
    src->Play();
    src->PlayOneShot(Clip("click", 0.25), 2.0f);
    src->PlayOneShot(Clip("click", 0.5), 0.5f);
    ASSERT_EQ(Mixer().Plays().size(), 3u);
    EXPECT_EQ(Mixer().PlayingCount(), 3);
    EXPECT_FLOAT_EQ(Mixer().Plays()[1].volume, 2.0f) << "the one-shot factor may exceed 1";
    EXPECT_FLOAT_EQ(Mixer().Plays()[2].volume, 0.5f);

    Step(8, kStep);  // the main clip is over
    EXPECT_EQ(src->time(), 0.0);
    EXPECT_TRUE(src->isPlaying()) << "one-shots count as playing";
    Step(8, kStep);  // so is the first one-shot
    EXPECT_TRUE(src->isPlaying());
    // 8 + 8 + 15 = 31 frames, one short of the 32 that the 0.5 s one-shot takes.
    Step(15, kStep);
    EXPECT_TRUE(src->isPlaying());
    Step(1, kStep);
    EXPECT_FALSE(src->isPlaying());
}

TEST_F(AudioSourceTest, PlayRestartsOnlyTheMainClipAndStopEndsEverything) {
    AudioSource* src = Speaker();
    src->clip.ptr = Clip("main", 0.5);
    src->Play();
    src->PlayOneShot(Clip("click", 0.5));
    Step(4, kStep);
    src->Play();
    // Records stay in the list after their voice has ended, so index 0 is still the first main
    // play, 1 the one-shot and 2 the restarted main clip.
    ASSERT_EQ(Mixer().Plays().size(), 3u);
    EXPECT_FALSE(Voice(0)) << "the first main voice is replaced";
    EXPECT_TRUE(Voice(1)) << "one-shots carry on";
    ASSERT_TRUE(Voice(2));
    // No step lies between Play and this check, so the new voice must be at exactly 0 while the
    // one-shot is already 4 frames in.
    EXPECT_EQ(Voice(2)->clipTime, 0.0) << "Play starts from the top";
    EXPECT_EQ(src->time(), 0.0);

    src->Stop();
    EXPECT_EQ(Mixer().PlayingCount(), 0);
    EXPECT_FALSE(src->isPlaying());
}

TEST_F(AudioSourceTest, VolumeMuteAndPitchApplyLiveToEveryVoice) {
    AudioSource* src = Speaker();
    src->clip.ptr = Clip("music", 1.0);
    src->loop = true;
    src->Play();
    src->PlayOneShot(Clip("click", 1.0), 2.0f);
    src->PlayOneShot(Clip("click", 1.0), 0.5f);
    // A voice that has ended reads as -1, which keeps it apart from a voice that is alive but
    // muted at 0.
    auto volumes = [&] {
        std::vector<float> v;
        for (size_t i = 0; i < 3; ++i) v.push_back(Voice(i) ? Voice(i)->params.volume : -1.0f);
        return v;
    };

    // Setting the field is enough; the voices pick it up in the next step. Each gets source volume
    // times its own factor: 0.4 * 1, 0.4 * 2 and 0.4 * 0.5. Factors that are powers of two keep
    // the products exact, so the vectors can be compared with ==.
    src->volume = 0.4f;
    Step(1, kStep);
    EXPECT_EQ(volumes(), (std::vector<float>{0.4f, 0.8f, 0.2f}));

    src->mute = true;
    Step(1, kStep);
    EXPECT_EQ(volumes(), (std::vector<float>{0.0f, 0.0f, 0.0f}));
    EXPECT_TRUE(src->isPlaying()) << "mute silences without stopping";

    src->mute = false;
    // The limit applies before the factor. 7 becomes 1 and the voices get 1, 2 and 0.5; limiting
    // the product instead would bring the second down to 1 and raise the third to 1.
    src->volume = 7.0f;  // a source volume is at most 1; the one-shot factor still scales it
    src->pitch = 0.75f;
    Step(1, kStep);
    EXPECT_EQ(volumes(), (std::vector<float>{1.0f, 2.0f, 0.5f}));
    for (size_t i = 0; i < 3; ++i) EXPECT_FLOAT_EQ(Voice(i)->params.pitch, 0.75f);
}

TEST_F(AudioSourceTest, MasterVolumeZeroMutesWithoutStopping) {
    AudioSource* src = Speaker();
    src->clip.ptr = Clip("music", 0.5);
    src->Play();
    Step(1, kStep);
    // Keeps the voice id so that the gain of this same voice can be followed while the master
    // volume changes.
    const VoiceId voice = Mixer().Plays().at(0).voice;
    EXPECT_GT(Mixer().OutputGain(voice), 0.0f);

    AudioListener::volume = 0.0f;
    Step(1, kStep);
    EXPECT_EQ(Mixer().MasterVolume(), 0.0f);
    EXPECT_EQ(Mixer().OutputGain(voice), 0.0f);
    EXPECT_TRUE(src->isPlaying());

    AudioListener::volume = 1.0f;
    Step(1, kStep);
    EXPECT_FLOAT_EQ(Mixer().OutputGain(voice), 1.0f);
    // The clip lasts 0.5 * 64 = 32 frames. Three have passed, one of them at master volume 0, so
    // 28 more make 31 and the next step ends it.
    Step(28, kStep);  // ends on time, master volume or not
    EXPECT_TRUE(src->isPlaying());
    Step(1, kStep);
    EXPECT_FALSE(src->isPlaying());
}

// The master volume is a static of AudioListener and not a field of the scene's listener, so a new
// scene with a new listener must leave it alone.
TEST_F(AudioSourceTest, MasterVolumeSurvivesSceneLoads) {
    AudioListener::volume = 0.0f;
    LoadString(kScene);
    Step(1, kStep);
    EXPECT_EQ(AudioListener::volume, 0.0f);
    EXPECT_EQ(Mixer().MasterVolume(), 0.0f);
}

// Play-when-enabled fires on every transition to enabled-and-active, however it comes about, and
// every transition away stops the source's voices.
TEST_F(AudioSourceTest, PlayOnAwakeFiresOnEveryEnable) {
    // The function takes the fixture because the scene is reloaded for each variant, so its target
    // has to be looked up when it is called.
    struct Case {
        const char* name;
        void (*set)(AudioSourceTest&, bool on);
    };
    const Case cases[] = {
        {"the component", [](AudioSourceTest& t, bool on) { t.Speaker()->SetEnabled(on); }},
        {"its object", [](AudioSourceTest& t, bool on) { t.Find("Rig/Speaker")->SetActive(on); }},
        {"its parent", [](AudioSourceTest& t, bool on) { t.Find("Rig")->SetActive(on); }},
    };
    for (const Case& c : cases) {
        for (bool playOnAwake : {true, false}) {
            SCOPED_TRACE(std::string(c.name) + (playOnAwake ? ", play on awake" : ", no play on awake"));
            LoadString(kScene);
            AudioSource* src = Speaker();
            src->playOnAwake = playOnAwake;
            Mixer().ClearRecords();
            for (int round = 1; round <= 2; ++round) {
                // The one-shot makes sure something is playing before the switch-off even when
                // playOnAwake is false. The wav has to last longer than one step for the assertion
                // below to hold.
                src->PlayOneShot(src->clip);
                Step(1, kStep);
                ASSERT_TRUE(src->isPlaying());
                c.set(*this, false);
                // Checked without a step in between: the voices stop within the call that switches
                // the source off.
                EXPECT_FALSE(src->isPlaying()) << "switching off stops main clip and one-shots";
                EXPECT_EQ(Mixer().PlayingCount(), 0);
                Step(1, kStep);
                c.set(*this, true);
                EXPECT_EQ(src->isPlaying(), playOnAwake);
                // A round adds one record for the one-shot and, with playOnAwake, one for the main
                // clip: 2 then 4 records, or 1 then 2 without it.
                const size_t plays = size_t(round) * (playOnAwake ? 2 : 1);
                EXPECT_EQ(Mixer().Plays().size(), plays);
                if (playOnAwake) {
                    EXPECT_EQ(Mixer().Plays().back().clip, "button_click");
                }
            }
        }
    }
}

TEST_F(AudioSourceTest, SwitchedOffSourceIgnoresPlayWithAWarning) {
    AudioSource* src = Speaker();
    src->SetEnabled(false);
    Mixer().ClearRecords();
    log().Clear();
    src->Play();
    src->PlayOneShot(src->clip);
    EXPECT_TRUE(Mixer().Plays().empty());
    // One warning for each ignored call. The object's path in the text lets the reader of a log
    // find the source.
    EXPECT_EQ(log().Count(ELogLevel::Warning), 2);
    EXPECT_TRUE(log().Contains("Rig/Speaker"));
}

TEST_F(AudioSourceTest, DestroyingTheSourceOrLeavingTheSceneStopsItsVoices) {
    struct Case {
        const char* name;
        // The source may be gone once this has run, so the loop below uses only the mixer
        // afterwards.
        void (*end)(AudioSourceTest&);
    };
    const Case cases[] = {
        {"destroy the component", [](AudioSourceTest& t) { Destroy(t.Speaker()); }},
        {"destroy the object", [](AudioSourceTest& t) { Destroy(t.Find("Rig")); }},
        {"load another scene", [](AudioSourceTest& t) { t.LoadString(R"({ "objects": [] })"); }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        LoadString(kScene);
        AudioSource* src = Speaker();
        src->clip.ptr = Clip("music", 1.0);
        // A looping main clip does not end by itself and the 1 s one-shot has 62 frames left at
        // the final check, so a count of 0 can only come from the stop.
        src->loop = true;
        src->Play();
        src->PlayOneShot(Clip("click", 1.0));
        Step(1, kStep);
        ASSERT_EQ(Mixer().PlayingCount(), 2);
        c.end(*this);
        Step(1, kStep);
        EXPECT_EQ(Mixer().PlayingCount(), 0);
    }
}

// The mixer hears through the first enabled listener in scene order; 3D voices follow their
// object and fade with the distance to it; with no listener everything is silent and runs on.
TEST_F(AudioSourceTest, ListenerChoiceAndSpatialVoices) {
    // Speaker and Radio stand at the same point and differ in spatialBlend, so any difference in
    // gain comes from one being 3D and the other 2D.
    LoadString(R"({ "objects": [
        { "name": "Camera", "components": [ { "type": "AudioListener" } ] },
        { "name": "KillCam", "transform": { "position": [8, 0, 0] }, "components": [ { "type": "AudioListener" } ] },
        { "name": "Rig", "transform": { "position": [10, 0, 0] }, "children": [
            { "name": "Speaker", "components": [
                { "type": "AudioSource", "playOnAwake": false, "spatialBlend": 1, "minDistance": 1 } ] } ] },
        { "name": "Radio", "transform": { "position": [10, 0, 0] }, "components": [
            { "type": "AudioSource", "playOnAwake": false } ] }
    ] })");
    AudioSource* spatial = Speaker();
    AudioSource* flat = Get<AudioSource>("Radio");
    auto* camera = Get<AudioListener>("Camera");
    auto* killCam = Get<AudioListener>("KillCam");
    spatial->clip.ptr = Clip("shot", 1.0);
    flat->clip.ptr = Clip("music", 1.0);
    spatial->Play();
    flat->Play();
    Step(1, kStep);
    const VoiceId shot = Mixer().Plays().at(0).voice;
    const VoiceId music = Mixer().Plays().at(1).voice;
    EXPECT_TRUE(Mixer().Plays()[0].spatial);
    EXPECT_FALSE(Mixer().Plays()[1].spatial);

    // The gains here match minDistance / distance with a minDistance of 1: 1 / 10 from Camera,
    // then 1 / 2 from KillCam, and 1 / 4 once Rig stands 4 m from KillCam.
    EXPECT_FLOAT_EQ(Mixer().OutputGain(shot), 0.1f) << "heard from the first listener, 10 m away";
    EXPECT_FLOAT_EQ(Mixer().OutputGain(music), 1.0f) << "2D voices do not fade";

    camera->SetEnabled(false);
    Step(1, kStep);
    EXPECT_FLOAT_EQ(Mixer().OutputGain(shot), 0.5f) << "the next enabled listener, 2 m away";

    // The parent is moved, not Speaker itself, so the voice must follow the world position.
    Find("Rig")->transform().SetPosition({8.0f, 0.0f, 4.0f});
    Step(1, kStep);
    ASSERT_TRUE(Mixer().Voice(shot));
    EXPECT_EQ(Mixer().Voice(shot)->params.position, Vector3(8.0f, 0.0f, 4.0f)) << "3D voices follow the object";
    EXPECT_FLOAT_EQ(Mixer().OutputGain(shot), 0.25f);

    log().Clear();
    killCam->SetEnabled(false);
    Step(1, kStep);
    EXPECT_FALSE(Mixer().HasListener());
    EXPECT_EQ(Mixer().OutputGain(shot), 0.0f);
    EXPECT_EQ(Mixer().OutputGain(music), 0.0f);
    EXPECT_TRUE(spatial->isPlaying());
    EXPECT_TRUE(flat->isPlaying());
    EXPECT_EQ(log().Count(ELogLevel::Warning) + log().Count(ELogLevel::Error), 0);
    // Four frames have passed since Play, so 60 more complete the 64 frames of a 1 s clip. The
    // silent time without a listener counts in full.
    Step(60, kStep);  // both clips still end on time
    EXPECT_FALSE(spatial->isPlaying());
    EXPECT_FALSE(flat->isPlaying());

    camera->SetEnabled(true);
    Step(1, kStep);
    EXPECT_TRUE(Mixer().HasListener());
}

TEST_F(AudioSourceTest, ClipAtPointPlaysOnATemporaryObjectThatRemovesItself) {
    // Removal follows real time: a stopped game clock does not keep the object alive.
    Time::SetTimeScale(0.0f);
    AudioSource* src = AudioSource::PlayClipAtPoint(Clip("zoom", 0.125), {1.0f, 2.0f, 3.0f}, 0.6f);
    ASSERT_NE(src, nullptr);
    // The Ref turns false once the object is destroyed, so it can be tested after the clip has
    // ended. The plain src pointer must not be used by then.
    Ref<GameObject> temp(&src->gameObject());
    EXPECT_EQ(temp->name(), "One shot audio");
    EXPECT_EQ(temp->transform().position(), Vector3(1.0f, 2.0f, 3.0f));
    ASSERT_EQ(Mixer().Plays().size(), 1u);
    const PlayRecord& play = Mixer().Plays()[0];
    EXPECT_TRUE(play.spatial);
    EXPECT_EQ(play.position, Vector3(1.0f, 2.0f, 3.0f));
    EXPECT_FLOAT_EQ(play.volume, 0.6f);

    Step(7, kStep);
    EXPECT_TRUE(temp);
    Step(1, kStep);
    EXPECT_FALSE(temp) << "removed in the frame the clip ended";

    EXPECT_EQ(AudioSource::PlayClipAtPoint(nullptr, {}, 1.0f), nullptr);
    // The lookup by name also covers the first temporary object, which has to be gone by now.
    EXPECT_EQ(Find("One shot audio"), nullptr) << "no object for a missing clip";
}

// The components work on whatever mixer is installed (a replacement, such as the null mixer a run
// without a device falls back to), or on none.
TEST_F(AudioSourceTest, MixerReplacement) {
    AudioSource* src = Speaker();
    src->clip.ptr = Clip("music", 1.0);
    src->Play();
    ASSERT_EQ(Mixer().PlayingCount(), 1);

    log().Clear();
    auto fallback = std::make_unique<NullMixer>();
    // The audio system is given a plain pointer and the test keeps ownership, so the fallback
    // mixer must stay alive for as long as it is installed.
    NullMixer* fallbackNull = fallback.get();

    // Puts the host's mixer back on any way out of the test, a failed assertion included. It is
    // declared after fallback and so destroyed before it, which means the audio system never holds
    // a pointer to a freed mixer.
    struct Restore {
        eng::Host& host;
        ~Restore() { host.audio().SetMixer(&host.mixer()); }
    } restore{host()};
    host().audio().SetMixer(fallback.get());
    EXPECT_EQ(Mixer().PlayingCount(), 0) << "voices on the old mixer are stopped";
    EXPECT_FALSE(src->isPlaying());

    src->PlayOneShot(src->clip);
    EXPECT_TRUE(src->isPlaying());
    // Records belong to a mixer, so the new one lists this play alone. The source reaches it
    // without being recreated or enabled again.
    EXPECT_EQ(fallbackNull->Plays().size(), 1u);
    Step(63, kStep);
    EXPECT_TRUE(src->isPlaying());
    Step(1, kStep);
    EXPECT_FALSE(src->isPlaying());

    // With no mixer, playing is a quiet no-op. That differs from a switched-off source, which
    // warns, and the empty log at the end depends on it.
    host().audio().SetMixer(nullptr);
    src->Play();
    src->PlayOneShot(src->clip);
    EXPECT_FALSE(src->isPlaying());
    EXPECT_EQ(AudioSource::PlayClipAtPoint(src->clip, {}, 1.0f), nullptr);
    // The frame update itself must also cope with having no mixer.
    Step(2, kStep);
    EXPECT_TRUE(log().Lines().empty()) << "switching mixers logs nothing";
}

}  // namespace

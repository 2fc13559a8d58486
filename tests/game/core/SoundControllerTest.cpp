// The sound controller: its pool and loop sources, the two settings that gate requests, the
// pool's reuse rule, substring matching, the "Coin" source and the master volume.
#include <gtest/gtest.h>

#include "engine/audio/AudioListener.h"
#include "engine/backends/null/NullMixer.h"
#include "engine/runtime/PlayerPrefs.h"
#include "game/core/SoundController.h"
#include "tests/game/core/CoreTestScene.h"

namespace core_test {
namespace {

/// A controller with `entries` (JSON list items) and two loop children.
std::string Controller(const std::string& entries, const std::string& extraFields = "") {
    // `extraFields` follows the closed sound list directly, so it must begin with a comma when it
    // is not empty. The names of the two children matter: loop requests are matched against them.
    return R"({"name": "Sounds", "components": [{"type": "SoundController", "SingleShotSounds": [)" + entries + "]" +
           extraFields + R"(}], "children": [
             {"name": "MainMenuBg", "components": [{"type": "AudioSource", "clip": "sounds/menu_music.wav"}]},
             {"name": "gameplayBg", "components": [{"type": "AudioSource", "clip": "sounds/gameplay_music.wav"}]}]})";
}
const std::string kClick = R"({"name": "Click", "clip": "sounds/button_click.wav", "volume": 0.5})";

class Sounds : public CoreFixture {
protected:
    // The records are cleared after the first step, so that tests count only the plays they cause
    // themselves.
    void Open(const std::string& entries, const std::string& extraFields = "", const std::string& ui = "") {
        LoadString(CanvasScene(ui, Controller(entries, extraFields)));
        Step(1);
        mixer().ClearRecords();
    }
    SoundController& controller() { return *Get<SoundController>("Sounds"); }
    eng::NullMixer& mixer() { return *host().nullMixer(); }
    // Clip names in the order they were played. The mixer records the file name without folder and
    // extension, so "sounds/coin.wav" appears as "coin".
    std::vector<std::string> Clips() {
        std::vector<std::string> out;
        for (const eng::PlayRecord& p : mixer().Plays()) out.push_back(p.clip);
        return out;
    }
    // at() throws for an index outside the pool, so a pool that came out too small fails the test
    // instead of reading past its end.
    eng::AudioSource& Pool(size_t i) { return *controller().audioSources.at(i).Get(); }
};

TEST_F(Sounds, CreationAddsSixPoolSourcesAndCollectsTheChildLoopsSwitchedOff) {
    Open(kClick);
    SoundController& c = controller();
    ASSERT_EQ(c.audioSources.size(), 6u);
    for (auto& s : c.audioSources) EXPECT_EQ(&s->gameObject(), Find("Sounds"));
    ASSERT_EQ(c.loopSounds.size(), 2u);
    EXPECT_EQ(c.loopSounds[0]->gameObject().name(), "MainMenuBg");
    EXPECT_EQ(c.loopSounds[1]->gameObject().name(), "gameplayBg");
    // The scene sets neither `loop` nor `enabled` on these sources, so both values come from the
    // controller. A source left enabled could sound before anything asks for it.
    for (auto& s : c.loopSounds) {
        EXPECT_FALSE(s->enabled());
        EXPECT_TRUE(s->loop);
        EXPECT_FALSE(s->isPlaying());
    }
    EXPECT_EQ(mixer().PlayingCount(), 0);
}

TEST_F(Sounds, ListsTheSceneConfiguresBeyondTheThresholdsAreKept) {
    // Five pool sources and four loop sources listed in the scene: no more are added or collected.
    LoadString(CanvasScene("", R"({"name": "Sounds", "components": [
        {"type": "AudioSource"}, {"type": "AudioSource"}, {"type": "AudioSource"}, {"type": "AudioSource"},
        {"type": "AudioSource"},
        {"type": "SoundController",
         "audioSources": [{"object": "Sounds", "component": "AudioSource"}, "Sounds", "Sounds", "Sounds", "Sounds"],
         "loopSounds": ["Sounds/A", "Sounds/A", "Sounds/A", "Sounds/A"]}],
      "children": [{"name": "A", "components": [{"type": "AudioSource"}]},
                   {"name": "B", "components": [{"type": "AudioSource"}]}]})"));
    // Five listed sources are left at five and not filled up to the usual six, and child B is not
    // collected. Repeated entries for the same source count towards the size.
    EXPECT_EQ(controller().audioSources.size(), 5u);
    EXPECT_EQ(controller().loopSounds.size(), 4u);
    // Counts the components on the object itself, which would also reveal a source that was added
    // but not listed.
    EXPECT_EQ(Find("Sounds")->GetComponents<eng::AudioSource>().size(), 5u);
}

TEST_F(Sounds, TheSoundsSettingGatesTheClickOfEveryButton) {
    struct Row {
        const char* setting;  // nullptr: absent
        int plays;
    };
    // An absent setting and 0 both mean on; only 1 silences the click.
    for (const Row& row : {Row{nullptr, 1}, Row{"0", 1}, Row{"1", 0}}) {
        Fresh();
        // Stored after Fresh() and before loading, so the value is in place by the time the button
        // is tapped.
        if (row.setting) eng::PlayerPrefs::SetInt("Sounds", std::stoi(row.setting));
        Open(kClick, "", ButtonUi("Act_Any", 100, 100));
        Tap("Canvas/Act_Any");
        Step(1);
        EXPECT_EQ(Clips().size(), static_cast<size_t>(row.plays)) << (row.setting ? row.setting : "absent");
    }
}

TEST_F(Sounds, TheMusicSettingGatesStartingALoopButNeverStoppingIt) {
    Open(kClick);
    eng::AudioSource& menu = *controller().loopSounds[0].Get();
    OrvexEvents::PlayLoopSound.Raise("MainMenuBg");
    EXPECT_TRUE(menu.enabled());
    EXPECT_TRUE(menu.isPlaying());
    EXPECT_FALSE(controller().loopSounds[1]->isPlaying());
    // The loop is playing when the setting changes. Stopping must still work then, or music that
    // is switched off could never be ended.
    eng::PlayerPrefs::SetInt("BG", 1);
    OrvexEvents::StopLoopSound.Raise("MainMenuBg");
    EXPECT_FALSE(menu.enabled());
    EXPECT_FALSE(menu.isPlaying());
    OrvexEvents::PlayLoopSound.Raise("MainMenuBg");
    EXPECT_FALSE(menu.isPlaying());
    // A request naming part of a loop's object name starts every loop that contains it.
    eng::PlayerPrefs::SetInt("BG", 0);
    // "Bg" is contained in both "MainMenuBg" and "gameplayBg".
    OrvexEvents::PlayLoopSound.Raise("Bg");
    EXPECT_TRUE(menu.isPlaying());
    EXPECT_TRUE(controller().loopSounds[1]->isPlaying());
}

TEST_F(Sounds, TheSeventhClickLayersOnTheFirstSourceAtThatSourcesVolume) {
    Open(kClick);
    // No frame passes between the requests, so each finds the earlier sources still busy and takes
    // the next one, until all six are playing.
    for (int i = 0; i < 6; ++i) OrvexEvents::PlaySingleShotSound.Raise("Click");
    for (size_t i = 0; i < 6; ++i) EXPECT_TRUE(Pool(i).isPlaying()) << i;
    controller().SingleShotSounds[0].volume = 0.2f;  // an idle source would now be set to 0.2
    OrvexEvents::PlaySingleShotSound.Raise("Click");
    ASSERT_EQ(mixer().Plays().size(), 7u);
    // Record 6 is the seventh play. No source was idle, so it went to the first one, which keeps
    // the 0.5 of its running click and ignores the entry's new 0.2.
    EXPECT_FLOAT_EQ(mixer().Plays()[6].volume, 0.5f);
    EXPECT_EQ(mixer().PlayingCount(), 7);
    Pool(0).Stop();  // the first source carries two of the seven
    EXPECT_EQ(mixer().PlayingCount(), 5);
    // Once the clicks have ended the first source is idle again and takes the next one.
    StepSeconds(0.2);
    OrvexEvents::PlaySingleShotSound.Raise("Click");
    EXPECT_TRUE(Pool(0).isPlaying());
    EXPECT_FALSE(Pool(1).isPlaying());
    EXPECT_FLOAT_EQ(Pool(0).volume, 0.2f);
}

TEST_F(Sounds, ARequestPlaysEveryEntryWhoseNameContainsIt) {
    Open(kClick + R"(, {"name": "ClickLong", "clip": "sounds/zoom_click.wav"}, {"name": "Other", "clip": "sounds/coin.wav"})");
    OrvexEvents::PlaySingleShotSound.Raise("Click");
    EXPECT_EQ(Clips(), (std::vector<std::string>{"button_click", "zoom_click"}));
    mixer().ClearRecords();
    // The request must be contained in the entry's name, not the other way round, so "ClickLong"
    // leaves the entry "Click" silent.
    OrvexEvents::PlaySingleShotSound.Raise("ClickLong");
    EXPECT_EQ(Clips(), (std::vector<std::string>{"zoom_click"}));
    mixer().ClearRecords();
    OrvexEvents::PlaySingleShotSound.Raise("click");  // case counts
    OrvexEvents::PlaySingleShotSound.Raise();         // a request without a name
    // An empty text is contained in every name, so a request without a name has to be turned away
    // explicitly or it would play the whole list.
    EXPECT_TRUE(Clips().empty());
}

TEST_F(Sounds, ACoinAlwaysPlaysOnTheLastSourceThenTakesItsEntrysVolume) {
    Open(kClick + R"(, {"name": "Coin", "clip": "sounds/coin.wav", "volume": 0.8})");
    Pool(5).volume = 0.3f;
    // Makes the last source busy while the first five are idle. An ordinary request would now go
    // to source 0; a coin must not.
    Pool(5).PlayOneShot(controller().SingleShotSounds[1].clip.ptr);
    ASSERT_TRUE(Pool(5).isPlaying());
    mixer().ClearRecords();
    OrvexEvents::PlaySingleShotSound.Raise("Coin");
    ASSERT_EQ(Clips(), (std::vector<std::string>{"coin"}));
    EXPECT_FALSE(Pool(0).isPlaying());
    EXPECT_EQ(mixer().PlayingCount(), 2);  // both on the last source
    // The source was at 0.3 before the request, so 0.8 shows that the entry's volume was applied
    // although the source was busy.
    EXPECT_FLOAT_EQ(Pool(5).volume, 0.8f);
}

TEST_F(Sounds, MuteSilencesThroughTheMasterVolumeWhileRequestsStillPlay) {
    Open(kClick);
    OrvexEvents::MuteSound.Raise();
    EXPECT_FLOAT_EQ(eng::AudioListener::volume, 0.0f);
    OrvexEvents::PlaySingleShotSound.Raise("Click");
    EXPECT_TRUE(Pool(0).isPlaying());
    // The request changes the listener's volume at once, but the mixer is checked only after a
    // frame has passed it on.
    Step(1);
    EXPECT_FLOAT_EQ(mixer().MasterVolume(), 0.0f);
    OrvexEvents::playSound.Raise();
    Step(1);
    EXPECT_FLOAT_EQ(mixer().MasterVolume(), 1.0f);
}

TEST_F(Sounds, AnEntryWithoutAClipIsLoggedAndSkipped) {
    // The entry without a clip comes first and has the same name, so the second one is heard only
    // if the search goes on after the logged failure.
    Open(R"({"name": "Click"}, )" + kClick);
    OrvexEvents::PlaySingleShotSound.Raise("Click");
    EXPECT_TRUE(log().Contains("Audio clip was not attached to clipNamed : Click"));
    EXPECT_EQ(Clips(), (std::vector<std::string>{"button_click"}));
}

TEST_F(Sounds, TheSetUpAidNamesTheObjectAndListsEverySourceBelowIt) {
    Open(kClick);
    SoundController& c = controller();
    // Emptied so that the two sources found afterwards can only have been collected by
    // SetUpData().
    c.loopSounds.clear();
    c.SetUpData();
    EXPECT_EQ(Find("SoundController"), &c.gameObject());
    ASSERT_EQ(c.loopSounds.size(), 2u);
    EXPECT_EQ(c.loopSounds[0]->gameObject().name(), "MainMenuBg");
    for (auto& s : c.audioSources) EXPECT_TRUE(s->loop) << "its own sources are set to loop too";
}

}  // namespace
}  // namespace core_test

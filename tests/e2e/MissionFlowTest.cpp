// The real "GamePlay" scene played headless: the opening fade, the countdown, pause, the back key,
// completing a mission, and the buttons that reload the scene.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "app/App.h"
#include "app/Options.h"
#include "engine/automation/Script.h"
#include "engine/input/Input.h"
#include "engine/runtime/PlayerPrefs.h"
#include "engine/ui/Button.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/Graphic.h"
#include "game/mission/GamePlayManager.h"
#include "tests/e2e/GamePlayRun.h"

namespace {

using eng::PlayerPrefs;
using longshot::test::kWindow;

const char* kComplete = "HUD/MissionCompletePanel";

// Adds button, key and game-time helpers to the scene fixture. A failed ASSERT in a helper returns
// from that helper only, so the calling test carries on and may report further failures.
class MissionFlow : public longshot::test::GamePlayRun {
protected:
    // Insists that the button is active in the hierarchy, so a test cannot press a control that is
    // hidden from the player at that moment.
    void Press(const std::string& path) {
        auto* b = Get<eng::Button>(path);
        ASSERT_NE(b, nullptr) << path;
        ASSERT_TRUE(Active(path)) << path;
        b->Press();
    }
    // Gives the press and the release a frame each, so two taps in a row count as two separate
    // presses.
    void TapKey(eng::KeyCode k) {
        eng::InputDevice::KeyDown(k);
        Step();
        eng::InputDevice::KeyUp(k);
        Step();
    }
    /// Runs frames until `seconds` of game time have passed since now.
    void StepGame(double seconds) {
        // The small tolerance keeps rounding in the summed frame times from costing an extra
        // frame. Game time stands still while the game is paused, so this loop would not end
        // there; the pause test uses StepSeconds instead.
        const double until = eng::Time::time() + seconds - 1e-9;
        while (eng::Time::time() < until) Step();
    }
    // Goes just past the five-second fade. A mission must have been loaded right before, since the
    // wait is counted from the current time.
    void StartGameplay() {
        StepGame(5.1);
        ASSERT_TRUE(GamePlayManager::gamePlayBool);
    }
};

// Checks the handover from both sides: at 4.9 s nothing has started, at 5.1 s everything has.
TEST_F(MissionFlow, TheOpeningFadeStartsGameplayAfterFiveSecondsOfGameTime) {
    LoadMission(2);
    // Missions are numbered from 0 but shown from 1, so mission 2 carries the badge "3".
    EXPECT_EQ(TextAt("HUD/GameplayPanel/MissionBadge/Level"), "3");
    EXPECT_EQ(TextAt("HUD/GameplayPanel/Objective/Description"), "Kill both couriers before they reach the alley.");
    EXPECT_TRUE(Find("Player")->activeSelf());
    StepGame(4.9);
    EXPECT_FALSE(GamePlayManager::gamePlayBool);
    EXPECT_FALSE(Active("HUD/GameplayPanel"));
    EXPECT_FALSE(Active("HUD/GamePlay/FireZoom/FireButton"));
    EXPECT_GT(Get<eng::CanvasGroup>("UIFader")->alpha, 0.0f);
    // The limit is still whole, so the fade costs the player none of the mission time.
    EXPECT_FLOAT_EQ(manager().TotalTimeGiven, 120.0f);
    StepGame(0.2);
    EXPECT_TRUE(GamePlayManager::gamePlayBool);
    EXPECT_TRUE(Active("HUD/GameplayPanel"));
    EXPECT_TRUE(Active("HUD/GamePlay/FireZoom/FireButton"));
    EXPECT_FLOAT_EQ(Get<eng::CanvasGroup>("UIFader")->alpha, 0.0f);
    EXPECT_TRUE(Get<eng::AudioSource>("GamePlayManager/GamePlayMusic")->enabled());
    // About 0.1 s of the 120 has gone by now; 119.9 reads "01:59" because the text drops the
    // fraction instead of rounding.
    EXPECT_EQ(TextAt("HUD/GameplayPanel/TimerBox/TimeText"), "01:59");
}

TEST_F(MissionFlow, TheCountdownBlinksBelowTwelveSecondsAndTimesOut) {
    LoadMission(0);
    StartGameplay();
    // From 12.5 the checks fall at about 12.1 (white), 11.9 (red) and 10.9 (white again), one on
    // each side of the threshold and one in the next phase of the blink. The 11 s wait that
    // follows is just enough for the remaining 10.9.
    manager().TotalTimeGiven = 12.5f;
    auto* time = Get<eng::Text>("HUD/GameplayPanel/TimerBox/TimeText");
    StepGame(0.4);
    EXPECT_EQ(time->color, eng::Color::White());
    EXPECT_EQ(time->text, "00:12");
    StepGame(0.2);
    EXPECT_EQ(time->color, eng::Color::Red());
    StepGame(1.0);
    EXPECT_EQ(time->color, eng::Color::White());
    ASSERT_TRUE(StepUntil([] { return GamePlayManager::isMFailed; }, 11.0));
    EXPECT_TRUE(Active("HUD/MissionFailedPanel"));
    EXPECT_EQ(TextAt("HUD/MissionFailedPanel/Window/Reason"), "Time Over");
    EXPECT_EQ(time->text, "00:00");
    EXPECT_FALSE(Active("HUD/GameplayPanel"));
    EXPECT_FLOAT_EQ(Get<eng::AudioSource>("GamePlayManager/GamePlayMusic")->volume, 0.3f);
}

TEST_F(MissionFlow, PauseStopsTheCountdownAndTheScheduledCallsAndResumeRestoresThem) {
    LoadMission(0);
    StartGameplay();
    // Puts a delayed call in flight before the pause. It must not fire during the five paused
    // seconds, yet must have fired 1.05 s of game time after Resume.
    manager().delayCaution();
    Press("HUD/GameplayPanel/PauseButton");
    EXPECT_TRUE(GamePlayManager::isPaused);
    EXPECT_FLOAT_EQ(eng::Time::timeScale(), 0.0f);
    EXPECT_TRUE(Active("HUD/PausedPanel"));
    EXPECT_FALSE(Active("HUD/GamePlay/FireZoom"));
    const float left = manager().TotalTimeGiven;
    StepSeconds(5.0);
    EXPECT_FLOAT_EQ(manager().TotalTimeGiven, left);
    EXPECT_FALSE(GamePlayManager::CautionBool);

    Press("HUD/PausedPanel/Window/Resume");
    EXPECT_FALSE(GamePlayManager::isPaused);
    EXPECT_FLOAT_EQ(eng::Time::timeScale(), 1.0f);
    EXPECT_FALSE(Active("HUD/PausedPanel"));
    EXPECT_TRUE(Active("HUD/GamePlay/FireZoom"));
    StepGame(1.05);
    EXPECT_TRUE(GamePlayManager::CautionBool);
    EXPECT_NEAR(manager().TotalTimeGiven, left - 1.05f, 0.05f);
}

// Escape is tried in three phases: ignored during the fade, a toggle during play, and ignored
// again once the complete panel is up.
TEST_F(MissionFlow, TheBackKeyPausesOnlyBetweenTheFadeAndTheEndPanels) {
    LoadMission(0);
    Step();
    TapKey(eng::KeyCode::Escape);
    EXPECT_FALSE(GamePlayManager::isPaused);
    StartGameplay();
    TapKey(eng::KeyCode::Escape);
    EXPECT_TRUE(GamePlayManager::isPaused);
    TapKey(eng::KeyCode::Escape);
    EXPECT_FALSE(GamePlayManager::isPaused);
    // Mission 0 needs a single kill, so this call wins it; the panel follows three seconds later.
    manager().enemyDeathCounter();
    StepGame(3.1);
    ASSERT_TRUE(Active(kComplete));
    TapKey(eng::KeyCode::Escape);
    EXPECT_FALSE(GamePlayManager::isPaused);
    EXPECT_FLOAT_EQ(eng::Time::timeScale(), 1.0f);
}

TEST_F(MissionFlow, EnoughKillsShowTheCompletePanelPayTheScoreAndUnlockTheNextMission) {
    PlayerPrefs::SetInt("TotalCurrency", 1000);
    LoadMission(1);
    StartGameplay();
    // The shot counters are set by hand because enemyDeathCounter is used here only to reach the
    // two kills the mission needs.
    GamePlayManager::HeadShotsCounter = 1;
    GamePlayManager::BodyShotCounter = 1;
    // The clock runs on for the three seconds before the panel, so 63 becomes 60. Half of the
    // limit left gives 100 + 500 * (0.5 - 0.1) / 0.9, about 322. With 500 for the head shot, 200
    // for the body shot and 600 for the mission, that makes 1622, and 2622 with the saved 1000.
    manager().TotalTimeGiven = 63.0f;
    manager().enemyDeathCounter();
    manager().enemyDeathCounter();
    StepGame(2.9);
    EXPECT_FALSE(Active(kComplete));
    StepGame(0.15);
    ASSERT_TRUE(Active(kComplete));
    // Mission 1: limit 120 s, bonus 100..600, mission bonus 600; 60 s were left at the panel.
    EXPECT_EQ(ScoreLines(), (std::vector<std::string>{"500", "200", "322", "600", "1622"}));
    EXPECT_EQ(PlayerPrefs::GetInt("TotalCurrency"), 2622);
    // The key names the mission being unlocked, not the one just won.
    EXPECT_EQ(PlayerPrefs::GetString("level2Clear"), "true");
    EXPECT_TRUE(Active(std::string(kWindow) + "Next"));
    EXPECT_TRUE(Active(std::string(kWindow) + "ScoreValue"));
    EXPECT_FALSE(Active(std::string(kWindow) + "TryOurMoreGame"));
    EXPECT_FALSE(Active("HUD/GameplayPanel"));
    EXPECT_TRUE(log().Contains("OverAll Score : 2622"));
}

TEST_F(MissionFlow, NextAndRestartReloadTheSceneWithTheRightLevel) {
    LoadMission(1);
    StartGameplay();
    manager().enemyDeathCounter();
    manager().enemyDeathCounter();
    StepGame(3.1);
    // Kept only to be compared with the new manager; it must not be dereferenced once the scene
    // has been reloaded.
    GamePlayManager* first = &manager();
    Press(std::string(kWindow) + "Next");
    // The button only asks for the reload; the new scene is in place after this frame.
    Step();
    EXPECT_EQ(PlayerPrefs::GetInt("Level"), 2);
    ASSERT_NE(GamePlayManager::Static.Get(), nullptr);
    EXPECT_NE(GamePlayManager::Static.Get(), first);
    EXPECT_EQ(GamePlayManager::levelIndex, 2);
    EXPECT_EQ(TextAt("HUD/GameplayPanel/MissionBadge/Level"), "3");
    EXPECT_FALSE(GamePlayManager::isMCleared);
    EXPECT_FALSE(GamePlayManager::gamePlayBool);  // a new opening fade runs
    StartGameplay();

    // Restart from the pause panel: time runs again and the same mission is set up anew.
    Press("HUD/GameplayPanel/PauseButton");
    ASSERT_FLOAT_EQ(eng::Time::timeScale(), 0.0f);
    GamePlayManager* second = &manager();
    Press("HUD/PausedPanel/Window/Restart");
    // Time must run again as soon as the button is pressed, before the reload has happened.
    EXPECT_FLOAT_EQ(eng::Time::timeScale(), 1.0f);
    Step();
    EXPECT_NE(GamePlayManager::Static.Get(), second);
    EXPECT_EQ(PlayerPrefs::GetInt("Level"), 2);
    EXPECT_EQ(GamePlayManager::levelIndex, 2);
    EXPECT_FALSE(GamePlayManager::isPaused);
    EXPECT_FLOAT_EQ(manager().TotalTimeGiven, 120.0f);
}

TEST_F(MissionFlow, TheLastMissionHidesNextAndOffersTheMoreGamesLink) {
    std::vector<std::string> opened;
    // Collects the links in place of the default handling. The handler refers to the local
    // `opened`, so it is cleared below before that vector goes away.
    eng::Application::SetUrlHandler([&](const std::string& url) { opened.push_back(url); });
    LoadMission(4);
    StartGameplay();
    manager().enemyDeathCounter();
    manager().enemyDeathCounter();
    StepGame(3.1);
    ASSERT_TRUE(Active(kComplete));
    EXPECT_FALSE(Active(std::string(kWindow) + "Next"));
    EXPECT_FALSE(Active(std::string(kWindow) + "ScoreValue"));
    EXPECT_TRUE(Active(std::string(kWindow) + "TryOurMoreGame"));
    EXPECT_TRUE(Active(std::string(kWindow) + "MoreLevelsText"));
    // The table ends at mission 4, so no key is written for a mission 5 and the saved level stays
    // where it was.
    EXPECT_FALSE(PlayerPrefs::HasKey("level5Clear"));
    EXPECT_TRUE(log().Contains("Last Level Complete"));
    EXPECT_EQ(PlayerPrefs::GetInt("Level"), 4);
    Press(std::string(kWindow) + "TryOurMoreGame");
    eng::Application::SetUrlHandler(nullptr);
    EXPECT_EQ(opened, (std::vector<std::string>{manager().MoreGamesLink}));
}

// The same start as `longshot --headless --scene GamePlay --level 0 --script assets/scripts/mission_flow.json`,
// on the test's own engine so the scene is left the way every test here leaves it.
TEST_F(MissionFlow, TheAutomationScriptPlaysAMissionThroughToTheNextOne) {
    longshot::Options options;
    options.headless = true;
    options.scene = "GamePlay";
    options.level = 0;
    ASSERT_EQ(longshot::StartFirstScene(host(), options), 0);
    eng::ScriptRunner runner(host(), options.dt);
    std::string error;
    ASSERT_TRUE(runner.LoadFile(eng::AssetPath("scripts/mission_flow.json"), error)) << error;
    EXPECT_EQ(runner.Run(error), eng::EScriptEnd::Passed) << error;
    // A script can pass while the game logs errors on the way, so each error line fails the test
    // as well.
    for (const auto& line : log().Lines())
        if (line.level == eng::ELogLevel::Error) ADD_FAILURE() << line.text;
}

}  // namespace

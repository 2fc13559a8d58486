// How a mission run ends: the kill count, the score and payout, unlocking, the fail reasons and the
// buttons that leave a finished mission.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include "engine/audio/AudioSystem.h"
#include "engine/backends/null/NullMixer.h"
#include "engine/runtime/PlayerPrefs.h"
#include "tests/game/mission/MissionTestScene.h"

namespace mission_test {
namespace {

using eng::PlayerPrefs;

// Drives the manager directly: the tests report kills, set the remaining time and flip the run
// flags by hand, so no shot has to be fired. Where a later case must not see the coins and unlock
// keys saved by an earlier one, the test calls Restart between them.
class MissionOutcome : public MissionFixture {
protected:
    // Reads V0 to V4 in order, the total last. A missing text comes back as TextAt's placeholder,
    // so the comparison fails and shows the path instead of crashing.
    std::vector<std::string> ScoreLines() {
        std::vector<std::string> out;
        for (int i = 0; i < 5; ++i) out.push_back(TextAt("HUD/Complete/V" + std::to_string(i)));
        return out;
    }
};

// The delay counts from the kill that reaches the required number. With two kills needed, the
// first one starts nothing even after 4 s; the second starts the 3 s wait, so the panel is still
// hidden at 2.9 s and shown at 3.1 s.
TEST_F(MissionOutcome, TheRequiredKillsShowTheCompletePanelThreeSecondsLaterOnce) {
    MissionRow m;
    m.kills = 2;
    LoadMission(Table(3, {{0, m}}), 0);
    Step();
    manager().enemyDeathCounter();
    StepGameSeconds(4.0);
    EXPECT_FALSE(GamePlayManager::isMCleared);

    manager().enemyDeathCounter();
    StepGameSeconds(2.9);
    EXPECT_FALSE(Active("HUD/Complete"));
    manager().enemyDeathCounter();  // a kill beyond the required number
    StepGameSeconds(0.2);
    EXPECT_TRUE(GamePlayManager::isMCleared);
    EXPECT_TRUE(Active("HUD/Complete"));
    EXPECT_FALSE(Active("HUD/GameplayPanel"));
    const int score = GamePlayManager::gameScore;
    // The surplus kill came at 2.9 s, so a second panel started by it would be due at 5.9 s.
    // Waiting until 6.1 s proves that the score is neither logged nor changed again.
    StepGameSeconds(3.0);
    EXPECT_EQ(log().Count("gameScore total : "), 1);
    EXPECT_EQ(GamePlayManager::gameScore, score);
    // The counter itself does not stop at the required number: the surplus kill is counted too.
    EXPECT_EQ(LevelsAndName::CurrentEnemyKill, 3);
}

// The first four lines add up to the fifth: 1000 + 200 + 500 + 1000 = 2700. The same total goes
// into the log, into gameScore and on top of the saved coins.
TEST_F(MissionOutcome, TheCompletePanelShowsTheScoreAndPaysItIntoTheCoins) {
    MissionRow m;
    m.timerInt = 120;
    m.bonusMin = 100;
    m.bonusMax = 1000;
    m.missionBonus = 1000;
    LoadMission(Table(3, {{0, m}}), 0);
    Step();
    // A balance above zero tells adding from overwriting: 300 + 2700 = 3000.
    PlayerPrefs::SetInt("TotalCurrency", 300);
    GamePlayManager::HeadShotsCounter = 2;
    GamePlayManager::BodyShotCounter = 1;
    // Set after the step and right before the panel, so no frame takes time off it. A tenth of the
    // limit, 12 s, pays 100 and the full 120 s pays 1000; 60 s lies 48/108 of the way between,
    // which gives 100 + 400 = 500.
    manager().TotalTimeGiven = 60.0f;
    manager().ShowMissionCompletepanel();

    EXPECT_EQ(ScoreLines(), (std::vector<std::string>{"1000", "200", "500", "1000", "2700"}));
    EXPECT_EQ(GamePlayManager::timeBonus, 500);
    EXPECT_EQ(GamePlayManager::gameScore, 2700);
    EXPECT_EQ(PlayerPrefs::GetInt("TotalCurrency"), 3000);
    EXPECT_TRUE(log().Contains("LevelDetail Length3"));
    EXPECT_TRUE(log().Contains("Current Complete Level0"));
    EXPECT_TRUE(log().Contains("gameScore total : 2700"));
    EXPECT_TRUE(log().Contains("OverAll Score : 3000"));
    EXPECT_FLOAT_EQ(Get<eng::AudioSource>("Music")->volume, 0.3f);
}

// Missions are counted from 0, and completing index n writes the key "level(n+1)Clear", which
// names the index it unlocks. In a table of five, index 4 has no successor: it writes no key,
// swaps the Next button and the score for the two "more" elements, and Next then wraps round to
// mission 0.
TEST_F(MissionOutcome, CompletingUnlocksTheNextMissionAndTheLastShowsTheMoreGamesButton) {
    struct Case {
        int level;
        const char* unlocked;  // key written, or null
        bool last;
        int levelAfterNext;
    };
    const Case cases[] = {
        {0, "level1Clear", false, 1},
        {3, "level4Clear", false, 4},
        {4, nullptr, true, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.level);
        // Drops the keys saved by the case before; otherwise an unlock found here could be left
        // over from it.
        Restart();
        LoadMission(Table(5), c.level);
        Step();
        manager().ShowMissionCompletepanel();
        EXPECT_EQ(manager().completeVal, c.level + 1);
        if (c.unlocked) {
            EXPECT_EQ(PlayerPrefs::GetString(c.unlocked), "true");
        }
        // Index 5 would lie past the end of the table, so its key must be missing after the last
        // mission as well.
        EXPECT_FALSE(PlayerPrefs::HasKey("level5Clear"));
        EXPECT_EQ(Active("HUD/Complete/Next"), !c.last);
        EXPECT_EQ(Active("HUD/Complete/Score"), !c.last);
        EXPECT_EQ(Active("HUD/Complete/MoreGames"), c.last);
        EXPECT_EQ(Active("HUD/Complete/MoreLevels"), c.last);
        EXPECT_EQ(log().Contains("Last Level Complete"), c.last);
        // Showing the panel leaves the saved mission index as it was; it moves on when Next is
        // clicked below.
        EXPECT_EQ(PlayerPrefs::GetInt("Level"), c.level);

        manager().NextButtonClicked();
        EXPECT_EQ(PlayerPrefs::GetInt("Level"), c.levelAfterNext);
    }
}

// There is no Restart between the two runs on purpose: the second must start with the first one's
// saved keys, so that completing mission 2 meets a "level3Clear" that is already "true".
TEST_F(MissionOutcome, CompletingTheSameMissionAgainKeepsItsUnlock) {
    for (int run = 0; run < 2; ++run) {
        LoadMission(Table(5), 2);
        Step();
        manager().ShowMissionCompletepanel();
    }
    EXPECT_EQ(PlayerPrefs::GetString("level3Clear"), "true");
}

// Several causes can hold at once, and each writer replaces the text of the one before. The cases
// fix that order: a killed civilian is overwritten by an escaped target in mission 0, by the
// mission's own line in mission 7, and either way by the time-out, which comes last.
TEST_F(MissionOutcome, TheFailReasonIsWrittenByTheLastWriter) {
    struct Case {
        int level;
        bool escaped, civilian, withTarget, timeOut;
        const char* reason;
    };
    const Case cases[] = {
        {0, false, false, true, false, "Mission Failed"},  // nothing writes: the configured text stays
        {0, false, true, true, false, "Civilain Killed"},
        {0, true, true, true, false, "Target Escape"},
        {6, false, false, true, false, "Mission Fail"},
        {6, false, true, true, false, "Civilain Killed"},
        {7, true, true, true, false, "You Dead Try Again"},
        {7, false, true, false, false, "Civilain Killed"},  // no human target: nothing writes the mission 7 line
        {7, false, true, true, true, "Time Over"},          // the countdown writes after the panel
        {6, true, false, true, true, "Time Over"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "mission " << c.level << " escaped " << c.escaped << " civilian " << c.civilian
                                        << " target " << c.withTarget << " time-out " << c.timeOut);
        Restart();
        MissionRow m;
        // A 2 s limit keeps the time-out cases short. The time-out comes when less than 1 s is
        // left, about one second after gameplay starts, so the 1.5 s stepped below are enough.
        m.timerInt = 2;
        // The Gunman object is in the scene in each case; what changes is whether the mission
        // lists it as a target.
        if (c.withTarget) m.totalEnemy = {"Gunman"};
        LoadMission(Table(17, {{c.level, m}}), c.level, TargetJson("Gunman", false, true));
        StepGameSeconds(0.6);
        // Both flags are assigned in each round, because a value left from the previous case would
        // change the reason.
        civilianKilled = c.civilian;
        targetEscaped = c.escaped;
        // The countdown needs running gameplay and brings up the fail panel itself; the other
        // cases call the panel directly.
        if (c.timeOut) {
            manager().GamePlayActive();
            StepGameSeconds(1.5);
        } else {
            manager().ShowMissionFailpanel();
        }
        EXPECT_TRUE(GamePlayManager::isMFailed);
        EXPECT_TRUE(Active("HUD/Failed"));
        EXPECT_EQ(Reason(), c.reason);
    }
}

// Whichever end panel comes first locks out the other, and a repeat of itself. After a completion,
// a fail changes nothing and a second completion does not pay again. After a fail, a completion
// that is already waiting is dropped without coins or an unlock.
TEST_F(MissionOutcome, TheFirstEndPanelOfARunIsFinal) {
    LoadMission(Table(2), 0);
    Step();
    manager().ShowMissionCompletepanel();
    const int coins = PlayerPrefs::GetInt("TotalCurrency");
    manager().ShowMissionFailpanel();
    EXPECT_FALSE(GamePlayManager::isMFailed);
    EXPECT_FALSE(Active("HUD/Failed"));
    manager().ShowMissionCompletepanel();
    EXPECT_EQ(PlayerPrefs::GetInt("TotalCurrency"), coins);

    Restart();
    LoadMission(Table(2), 0);
    Step();
    // A fatal civilian shot just before the deciding kill's panel.
    manager().enemyDeathCounter();
    // One kill is enough in a default mission, so the complete panel is due 3 s after it. The fail
    // panel comes at 1 s, and the checks run at 3.5 s, past the moment when completion would have
    // shown.
    StepGameSeconds(1.0);
    manager().ShowMissionFailpanel();
    StepGameSeconds(2.5);
    EXPECT_TRUE(GamePlayManager::isMFailed);
    EXPECT_FALSE(GamePlayManager::isMCleared);
    EXPECT_FALSE(Active("HUD/Complete"));
    EXPECT_EQ(PlayerPrefs::GetInt("TotalCurrency"), 0);
    EXPECT_FALSE(PlayerPrefs::HasKey("level1Clear"));
}

// The null in the last argument replaces the scene's default music reference, so the manager runs
// without a music source. The fail panel must still do its work then, not just log the error.
TEST_F(MissionOutcome, TheFailPanelStopsTheShootersAndReportsMissingMusic) {
    MissionRow m;
    m.totalEnemy = {"G1", "G2"};
    LoadMission(Table(1, {{0, m}}), 0, TargetJson("G1", false, true) + "," + TargetJson("G2", false, true),
                R"({"gamePlayMusic": null})");
    StepGameSeconds(0.6);
    manager().Caution();
    // The shooters are loaded disabled. Without this check, the two expectations after the panel
    // would also hold if Caution had enabled nothing.
    ASSERT_TRUE(Get<FakeShooter>("G1")->enabled());
    manager().ShowMissionFailpanel();
    EXPECT_FALSE(Get<FakeShooter>("G1")->enabled());
    EXPECT_FALSE(Get<FakeShooter>("G2")->enabled());
    EXPECT_TRUE(log().Contains("Error !  assign gamePlayMusic "));
}

// In mission 5 the time-out and the fail panel are separate moments. The HUD, the delegates, the
// shooter and the reason text change at once, while isMFailed follows 2.5 s later.
TEST_F(MissionOutcome, MissionFiveTimeOutKillsTheDelegatesAndFailsTwoAndAHalfSecondsLater) {
    MissionRow m;
    m.timerInt = 2;
    m.kills = 2;
    m.totalEnemy = {"Delegate_1", "Delegate_2", "Gunman"};
    const std::string extra = TargetJson("Delegate_1", false, false, "EnemyTarget") + "," +
                              TargetJson("Delegate_2", false, false, "EnemyTarget") + "," +
                              R"({"name": "Gunman", "tag": "Bomber", "active": false, "components": [
                                    {"type": "MissionTest_Hit_Body"}, {"type": "MissionTest_AIshooting"}]})";
    LoadMission(Table(17, {{5, m}}), 5, extra);
    // With a 2 s limit the kills fall at about 0.7 s and the time-out at about 1.0 s. The fail
    // panel is then due near 3.5 s and the complete panel near 3.7 s, so the fail wins by a narrow
    // margin; changing either delay or the 1.3 below can reverse the order.
    manager().GamePlayActive();
    // The required kills made 0.3 s before the time-out: their panel would come 3 s later, but the
    // time-out fails mission 5 without a kill check and its panel comes first.
    ASSERT_TRUE(StepUntil([&] { return manager().TotalTimeGiven < 1.3f; }, 1.0));
    manager().enemyDeathCounter();
    manager().enemyDeathCounter();
    // This has to follow the two kills: from the second kill on, mission 5 stops its shooters.
    // Enabled again here, the shooter can be found disabled later only because of the time-out.
    Get<FakeShooter>("Gunman")->SetEnabled(true);
    ASSERT_TRUE(StepUntil([&] { return manager().TotalTimeGiven < 1.0f; }, 1.5));
    EXPECT_FALSE(Active("HUD/GameplayPanel"));
    EXPECT_FALSE(Active("HUD/GamePlay"));
    EXPECT_GE(Get<FakeHitBody>("Delegate_1")->deathAnimCalls, 1);
    EXPECT_GE(Get<FakeHitBody>("Delegate_2")->deathAnimCalls, 1);
    EXPECT_FALSE(Get<FakeShooter>("Gunman")->enabled());
    EXPECT_EQ(Reason(), "Time Over");
    EXPECT_FALSE(GamePlayManager::isMFailed);
    StepGameSeconds(2.4);
    EXPECT_FALSE(GamePlayManager::isMFailed);
    StepGameSeconds(0.2);
    EXPECT_TRUE(GamePlayManager::isMFailed);
    EXPECT_FALSE(GamePlayManager::isMCleared);
    EXPECT_EQ(Reason(), "Time Over");
}

// Three required kills keep the mission open after the second one, so no end panel can be what
// stops the shooters. Mission 0 runs the same steps as a control, and its shooters stay enabled.
TEST_F(MissionOutcome, FromTheSecondKillOnMissionFiveStopsEveryShooter) {
    MissionRow m;
    m.kills = 3;
    m.totalEnemy = {"G1", "G2", "G3"};
    std::string extra;
    // Written out instead of using TargetJson, which loads shooters disabled; these start enabled.
    // The comma goes before each object but the first, because SceneJson puts the list between
    // brackets.
    for (const char* g : {"G1", "G2", "G3"})
        extra += std::string(extra.empty() ? "" : ",") + R"({"name": ")" + g + R"(", "tag": "Bomber", "active": false,
                 "components": [{"type": "MissionTest_Hit_Body"}, {"type": "MissionTest_AIshooting"}]})";
    for (int level : {5, 0}) {
        SCOPED_TRACE(level);
        Restart();
        LoadMission(Table(17, {{level, m}}), level, extra);
        Step();
        manager().enemyDeathCounter();
        EXPECT_TRUE(Get<FakeShooter>("G3")->enabled());
        manager().enemyDeathCounter();
        for (const char* g : {"G1", "G2", "G3"}) EXPECT_EQ(Get<FakeShooter>(g)->enabled(), level != 5) << g;
    }
}

// The scene lists two links, so index 1 opens the second one, while 2 and -1 are out of range.
// Those two each log a warning and open nothing, yet the call itself is logged three times, before
// or regardless of the index check.
TEST_F(MissionOutcome, LinksOpenThroughThePlatformAndABadIndexIsSkipped) {
    std::vector<std::string> opened;
    eng::Application::SetUrlHandler([&](const std::string& url) { opened.push_back(url); });
    LoadMission(Table(1), 0);
    manager().openURL(1);
    manager().openURL(2);
    manager().openURL(-1);
    manager().TryOurMoreGameButtonClicked();
    // The handler holds a reference to the local list, so it must be removed before the test
    // returns.
    eng::Application::SetUrlHandler(nullptr);
    EXPECT_EQ(opened, (std::vector<std::string>{"https://example.com/b", "https://example.com/more"}));
    EXPECT_EQ(log().Count("promotion function call"), 3);
    EXPECT_EQ(log().Count(eng::ELogLevel::Warning), 2);
}

// A saved "Sounds" of 0 means audible and 1 means silent. The whole play list is compared, so
// order, volume and number of plays count as well as the clip names.
TEST_F(MissionOutcome, TheSoundsSettingSilencesTheClickAndThePanelSounds) {
    const std::string clips = R"({"btnClickSound": "sounds/button_click.wav",
                                  "missionCompleteSoundClip": "sounds/mission_complete.wav",
                                  "missionFailedSoundClip": "sounds/mission_failed.wav"})";
    for (int sounds : {0, 1}) {
        SCOPED_TRACE(sounds);
        for (bool complete : {true, false}) {
            Restart();
            PlayerPrefs::SetInt("Sounds", sounds);
            LoadMission(Table(1), 0, "", clips);
            auto* mixer = dynamic_cast<eng::NullMixer*>(eng::AudioSystem::ActiveMixer());
            ASSERT_NE(mixer, nullptr);
            Step();
            manager().pauseFun();
            manager().pauseFun();
            if (complete) manager().ShowMissionCompletepanel();
            else manager().ShowMissionFailpanel();
            Step();
            std::vector<std::pair<std::string, float>> plays;
            for (const eng::PlayRecord& p : mixer->Plays()) plays.emplace_back(p.clip, p.volume);
            using Plays = std::vector<std::pair<std::string, float>>;
            // Two pauseFun calls and one end panel give four clicks and one panel sound. The mixer
            // reports a clip by its file name without folder and extension.
            const Plays expected =
                sounds == 1 ? Plays{}
                            : Plays{{"button_click", 2.0f}, {"button_click", 2.0f}, {"button_click", 2.0f},
                                    {"button_click", 2.0f},
                                    {complete ? "mission_complete" : "mission_failed", complete ? 0.5f : 1.0f}};
            EXPECT_EQ(plays, expected) << (complete ? "complete" : "fail");
        }
    }
}

// A menu scene with no objects is written to a temporary folder, so the test does not depend on
// the game's real menu.
TEST_F(MissionOutcome, MenuLoadsTheMainMenuAndLeavesTheTimeScaleAlone) {
    const auto root = std::filesystem::temp_directory_path() / "longshot-mission-menu";
    std::filesystem::create_directories(root / "scenes");
    // The stream is a temporary, so the file is flushed and closed at the end of this statement,
    // before the engine reads it.
    std::ofstream(root / "scenes" / "MainMenu.json") << R"({"name": "MainMenu", "objects": []})";
    LoadMission(Table(1), 0);
    Step();
    manager().GamePlayActive();
    // Pausing sets the time scale to 0. Leaving for the menu does not set it back, which the last
    // expectation pins down.
    manager().pauseFun();
    engine().SetAssetRoot(root.string());
    manager().MenuClicked();
    // The new scene is checked after one more frame, which runs even though game time stands
    // still.
    Step();
    EXPECT_EQ(engine().activeScene().name(), "MainMenu");
    EXPECT_FLOAT_EQ(eng::Time::timeScale(), 0.0f);
}

}  // namespace
}  // namespace mission_test

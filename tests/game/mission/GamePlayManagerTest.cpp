// The mission run on small scenes: set-up, countdown, pause, the caution state and the rules keyed
// on the mission index.
#include <gtest/gtest.h>

#include "engine/input/Input.h"
#include "engine/runtime/PlayerPrefs.h"
#include "game/mission/MovementAnimator.h"
#include "game/weapon/Gun.h"
#include "tests/game/mission/MissionTestScene.h"

namespace mission_test {
namespace {

using eng::PlayerPrefs;

// Runs the mission manager on small scenes written as JSON and checks the outcome through its
// static flags, the HUD, the stored preferences and the components on the targets. Each test fills
// mission rows, hands them to LoadMission with a saved level, advances the clock and then calls
// the manager directly or presses a key. Gameplay stays off until GamePlayActive is called, so a
// test that leaves that call out sees only set-up and scheduled effects. The flags are static and
// outlive a scene, which is why tests that loop over levels call Restart before each load.
class MissionRun : public MissionFixture {
protected:
    FakeHitBody* Body(const std::string& path) { return Get<FakeHitBody>(path); }
    FakeShooter* Shooter(const std::string& path) { return Get<FakeShooter>(path); }
    eng::SplineFollower* Follower(const std::string& path) { return Get<eng::SplineFollower>(path); }
    eng::Animator* Anim(const std::string& path) { return Get<eng::Animator>(path); }

    // Takes two frames: one with the key down and one after its release. The second frame lets the
    // next call with the same code count as a fresh press, which the pause tests rely on when they
    // send Escape twice in a row.
    void Key(eng::KeyCode k) {
        eng::InputDevice::KeyDown(k);
        Step();
        eng::InputDevice::KeyUp(k);
        Step();
    }
};

// ---------------------------------------------------------------------------------------------------
// Set-up

TEST_F(MissionRun, SetUpPreparesTheSavedMission) {
    MissionRow m1;
    m1.timerInt = 95;
    m1.description = "Kill both couriers";
    m1.picture = "textures/mission_brief_1.png";
    m1.playerPosition = "Pos";
    m1.totalEnemy = {"T1a", "T1b"};
    m1.toEnable = {"Prop1"};
    m1.toDisable = {"Shared"};
    // Mission 0 gets a target of its own so that the test can show it stays switched off while
    // mission 1 is the saved one.
    MissionRow m0;
    m0.totalEnemy = {"T0"};
    // In the TargetJson calls the first flag gives the target a path follower and the second a
    // shooter. T1a has neither and T1b only the follower, which gives the target lists below one
    // entry of each kind.
    const std::string extra = TargetJson("T0", false, false) + "," + TargetJson("T1a", false, false) + "," +
                              TargetJson("T1b", true, false) + R"(, {"name": "Prop1", "active": false}, {"name": "Shared"})";
    LoadMission(Table(3, {{0, m0}, {1, m1}}), 1, extra);

    EXPECT_EQ(GamePlayManager::levelIndex, 1);
    EXPECT_EQ(TextAt("HUD/GameplayPanel/Desc"), "Kill both couriers");
    // The level is shown counting from one, so index 1 reads "2".
    EXPECT_EQ(TextAt("HUD/GameplayPanel/Level"), "2");
    EXPECT_EQ(Get<eng::Image>("HUD/GameplayPanel/Img")->sprite.path, "textures/mission_brief_1.png");
    eng::GameObject* player = Find("Player");
    EXPECT_TRUE(player->activeSelf());
    EXPECT_NEAR(player->transform().position().y, 25.0f, 1e-4f);
    EXPECT_NEAR(player->transform().eulerAngles().y, 90.0f, 1e-3f);
    EXPECT_FLOAT_EQ(manager().TotalTimeGiven, 95.0f);
    EXPECT_TRUE(Active("T1a"));
    EXPECT_TRUE(Active("T1b"));
    EXPECT_FALSE(Active("T0"));
    // The two props start in opposite states: Prop1 is inactive in the JSON and Shared is active
    // by default. Both checks therefore need set-up to have acted on them.
    EXPECT_TRUE(Active("Prop1"));
    EXPECT_FALSE(Active("Shared"));
    EXPECT_FLOAT_EQ(PlayerPrefs::GetFloat("sound"), 1.0f);
    // Gameplay itself waits for the opening fade.
    EXPECT_FALSE(GamePlayManager::gamePlayBool);
    EXPECT_FALSE(Active("HUD/GameplayPanel"));
    EXPECT_FALSE(Active("HUD/GamePlay"));

    // The target lists are built 0.5 s later from the Hit_Body components switched on then.
    StepGameSeconds(0.45);
    EXPECT_TRUE(manager().HitBodyGo.empty());
    StepGameSeconds(0.1);
    ASSERT_EQ(manager().HitBodyGo.size(), 2u);
    EXPECT_EQ(manager().HitBodyGo[0].Get(), Body("T1a"));
    // The lists run parallel to HitBodyGo. T1a has no follower, yet it keeps a null entry at index
    // 0, so index 1 means T1b in every list. Dropping empty entries would pair a body with another
    // target's follower.
    EXPECT_EQ(manager().objSpline[0].Get(), nullptr);
    EXPECT_EQ(manager().objSpline[1].Get(), Follower("T1b"));
    EXPECT_EQ(manager().objSplineAnimatorGo[1].Get(), Anim("T1b"));
}

TEST_F(MissionRun, SetUpClearsWhatThePreviousRunLeft) {
    // The leftovers are written before the load, because set-up is what has to clear them. Writing
    // them afterwards would test nothing.
    GamePlayManager::gamePlayBool = GamePlayManager::isPaused = GamePlayManager::isMFailed = true;
    GamePlayManager::isMCleared = GamePlayManager::CautionBool = true;
    LevelsAndName::CurrentEnemyKill = 4;
    civilianKilled = targetEscaped = true;
    GamePlayManager::HeadShotsCounter = 3;
    GamePlayManager::BodyShotCounter = 2;
    GamePlayManager::gameScore = 900;
    LoadMission(Table(1), 0);

    EXPECT_FALSE(GamePlayManager::gamePlayBool);
    EXPECT_FALSE(GamePlayManager::isPaused);
    EXPECT_FALSE(GamePlayManager::isMFailed);
    EXPECT_FALSE(GamePlayManager::isMCleared);
    EXPECT_FALSE(GamePlayManager::CautionBool);
    EXPECT_EQ(LevelsAndName::CurrentEnemyKill, 0);
    EXPECT_FALSE(civilianKilled);
    EXPECT_FALSE(targetEscaped);
    EXPECT_EQ(GamePlayManager::Static.Get(), &manager());
    // The score counters are cleared on the scene's first frame, not at creation.
    EXPECT_EQ(GamePlayManager::HeadShotsCounter, 3);
    // One frame is enough for the first-frame work; until then the 3 head shots written above are
    // still there.
    Step();
    EXPECT_EQ(GamePlayManager::HeadShotsCounter, 0);
    EXPECT_EQ(GamePlayManager::BodyShotCounter, 0);
    EXPECT_EQ(GamePlayManager::gameScore, 0);
}

TEST_F(MissionRun, ASavedLevelOutsideTheTableSetsUpMissionZero) {
    // The values cover both ends of the range: 3 is the first index past a table of three rows, -1
    // lies below it and 250 is far outside.
    for (int saved : {3, -1, 250}) {
        SCOPED_TRACE(saved);
        Restart();
        MissionRow m0;
        m0.description = "first";
        LoadMission(Table(3, {{0, m0}}), saved);
        EXPECT_EQ(GamePlayManager::levelIndex, 0);
        EXPECT_EQ(TextAt("HUD/GameplayPanel/Desc"), "first");
        // The stored preference is corrected as well as the index in use, so the next load starts
        // from a valid level.
        EXPECT_EQ(PlayerPrefs::GetInt("Level"), 0);
        // The count is per pass, so it depends on Restart giving each saved value a log without
        // the previous warning.
        EXPECT_EQ(log().Count(eng::ELogLevel::Warning), 1);
        EXPECT_TRUE(log().Contains("Saved Level " + std::to_string(saved) + " is outside the mission table"));
    }
}

TEST_F(MissionRun, ATimeLimitBelowOneSecondIsReportedAtLoad) {
    MissionRow bad;
    bad.timerInt = 0;
    // The faulty row is mission 2 while mission 0 is loaded, so the whole table has to be checked
    // at load and not just the selected row.
    LoadMission(Table(4, {{2, bad}}), 0);
    EXPECT_EQ(log().Count(eng::ELogLevel::Error), 1);
    EXPECT_TRUE(log().Contains("mission 2 has timerInt 0"));
}

// ---------------------------------------------------------------------------------------------------
// Countdown

TEST_F(MissionRun, CountdownRunsOnlyDuringGameplayAndTimesOut) {
    MissionRow m;
    m.timerInt = 3;
    LoadMission(Table(1, {{0, m}}), 0);
    // A full second passes before gameplay starts and the clock must still read 3, since the
    // countdown depends on gameplay and not on the scene running.
    StepGameSeconds(1.0);
    EXPECT_FLOAT_EQ(manager().TotalTimeGiven, 3.0f);

    manager().GamePlayActive();
    EXPECT_TRUE(Active("HUD/GameplayPanel"));
    EXPECT_TRUE(Active("HUD/GamePlay/FireZoom"));
    StepGameSeconds(1.0);
    EXPECT_NEAR(manager().TotalTimeGiven, 2.0f, 0.02f);
    EXPECT_FALSE(GamePlayManager::isMFailed);

    // The mission fails as soon as less than a second is left.
    ASSERT_TRUE(StepUntil([] { return GamePlayManager::isMFailed; }, 1.2));
    // The two bounds pin the failure to the first moments below one second. From about 2.0 left
    // this takes about one second, so the 1.2 s limit above leaves a little slack.
    EXPECT_LT(manager().TotalTimeGiven, 1.0f);
    EXPECT_GT(manager().TotalTimeGiven, 0.95f);
    EXPECT_EQ(Reason(), "Time Over");
    // The display is forced to zero although almost a second remains in TotalTimeGiven. The text
    // is therefore not a plain rendering of the remaining time at this point.
    EXPECT_EQ(TextAt("HUD/GameplayPanel/Time"), "00:00");
    EXPECT_EQ(manager().timeshow, "00:00");
    EXPECT_TRUE(Active("HUD/Failed"));
    EXPECT_FALSE(Active("HUD/GameplayPanel"));
    // The clock must stop with the failure; were it to go on, the two seconds stepped here would
    // take it below zero.
    const float frozen = manager().TotalTimeGiven;
    StepGameSeconds(2.0);
    EXPECT_FLOAT_EQ(manager().TotalTimeGiven, frozen);
}

TEST_F(MissionRun, TimeOutAfterTheRequiredKillsOnlyWritesTheReason) {
    MissionRow m;
    m.timerInt = 2;
    m.kills = 1;
    LoadMission(Table(1, {{0, m}}), 0);
    manager().GamePlayActive();
    manager().enemyDeathCounter();  // the complete panel follows 3 s later
    StepGameSeconds(1.5);
    EXPECT_FALSE(GamePlayManager::isMFailed);
    EXPECT_FALSE(Active("HUD/Failed"));
    EXPECT_EQ(Reason(), "Time Over");
    StepGameSeconds(1.6);
    EXPECT_TRUE(GamePlayManager::isMCleared);
    EXPECT_TRUE(Active("HUD/Complete"));
}

TEST_F(MissionRun, CountdownBlinksRedAndWhiteBelowTwelveSeconds) {
    MissionRow m;
    m.timerInt = 14;
    LoadMission(Table(1, {{0, m}}), 0);
    manager().GamePlayActive();
    auto* text = Get<eng::Text>("HUD/GameplayPanel/Time");
    // Black is a colour the countdown does not use in this test, so finding white afterwards
    // proves that the code wrote it.
    text->color = eng::Color::Black();
    Step();
    EXPECT_EQ(text->color, eng::Color::White());  // 12 s or more: white

    // Going from 14 to below 12 takes about 2 s of game time, well within the 3 s limit. StepUntil
    // stops on the first frame where this holds, which gives the frame counts below a fixed start.
    ASSERT_TRUE(StepUntil([&] { return manager().TotalTimeGiven < 12.0f; }, 3.0));
    EXPECT_TRUE(manager().timeLow);
    EXPECT_EQ(text->color, eng::Color::White());  // the first toggle runs in the next frame
    Step();
    EXPECT_EQ(text->color, eng::Color::Red());
    // Counted from the start of the blink, the checks fall on frames 1, 31, 66 and 126 and expect
    // red, red, white and red. The change to white must come after frame 31 and no later than
    // frame 66.
    Step(30);
    EXPECT_EQ(text->color, eng::Color::Red());
    Step(35);
    EXPECT_EQ(text->color, eng::Color::White());
    Step(60);
    EXPECT_EQ(text->color, eng::Color::Red());
}

// ---------------------------------------------------------------------------------------------------
// Pause and the back key

TEST_F(MissionRun, PauseFreezesTheCountdownAndTheScheduledCalls) {
    LoadMission(Table(1), 0);
    manager().GamePlayActive();
    Step();
    // Schedules the caution before pausing, so the call is pending when the time scale drops to 0.
    manager().delayCaution();
    manager().pauseFun();
    EXPECT_TRUE(GamePlayManager::isPaused);
    EXPECT_FLOAT_EQ(eng::Time::timeScale(), 0.0f);
    EXPECT_TRUE(Active("HUD/Paused"));
    EXPECT_FALSE(Active("HUD/GameplayPanel"));
    EXPECT_FALSE(Active("HUD/GamePlay/FireZoom"));
    const float left = manager().TotalTimeGiven;
    // Game time stands still at time scale 0, so the wait uses StepSeconds and not
    // StepGameSeconds. Three seconds would be more than enough for the scheduled caution to fire
    // if pausing did not hold it.
    StepSeconds(3.0);
    EXPECT_FLOAT_EQ(manager().TotalTimeGiven, left);
    EXPECT_FALSE(GamePlayManager::CautionBool);

    // The same call resumes, since pauseFun toggles. The HUD parts that were hidden come back and
    // the pause panel goes.
    manager().pauseFun();
    EXPECT_FALSE(GamePlayManager::isPaused);
    EXPECT_FLOAT_EQ(eng::Time::timeScale(), 1.0f);
    EXPECT_FALSE(Active("HUD/Paused"));
    EXPECT_TRUE(Active("HUD/GameplayPanel"));
    EXPECT_TRUE(Active("HUD/GamePlay/FireZoom"));
    StepSeconds(1.1);
    EXPECT_TRUE(GamePlayManager::CautionBool);
    // Only the 1.1 s after resuming are taken off; the 3 s spent paused must not appear in the
    // difference.
    EXPECT_NEAR(manager().TotalTimeGiven, left - 1.1f, 0.05f);
}

TEST_F(MissionRun, TheBackKeyPausesOnlyWhileTheMissionRuns) {
    LoadMission(Table(1), 0);
    Step();
    Key(eng::KeyCode::Escape);  // during the opening fade
    EXPECT_FALSE(GamePlayManager::isPaused);

    manager().GamePlayActive();
    Key(eng::KeyCode::Escape);
    EXPECT_TRUE(GamePlayManager::isPaused);
    EXPECT_FLOAT_EQ(eng::Time::timeScale(), 0.0f);
    Key(eng::KeyCode::Escape);
    EXPECT_FALSE(GamePlayManager::isPaused);
    EXPECT_FLOAT_EQ(eng::Time::timeScale(), 1.0f);

    // Once the mission has ended the key must do nothing. A pause here would set the time scale to
    // 0 behind the end panel.
    manager().ShowMissionFailpanel();
    Key(eng::KeyCode::Escape);
    EXPECT_FALSE(GamePlayManager::isPaused);
    EXPECT_FLOAT_EQ(eng::Time::timeScale(), 1.0f);
}

// ---------------------------------------------------------------------------------------------------
// The caution state

TEST_F(MissionRun, AlarmedMissionsStartTheCautionStateOneSecondAfterSetUp) {
    for (int level = 0; level < 17; ++level) {
        SCOPED_TRACE(level);
        Restart();
        LoadMission(Table(17), level);
        // The checks at 0.95 s and 1.05 s bracket the one-second delay, so a caution that came at
        // once would fail as well as one that came late.
        StepGameSeconds(0.95);
        EXPECT_FALSE(GamePlayManager::CautionBool);
        StepGameSeconds(0.1);
        const bool alarmed = level == 6 || level == 8 || level == 11 || level == 13;
        EXPECT_EQ(GamePlayManager::CautionBool, alarmed);
        // The alarm is raised while gameplay is still off, so the caution state must not be taken
        // as a sign that the mission is running.
        EXPECT_FALSE(GamePlayManager::gamePlayBool);
    }
}

TEST_F(MissionRun, CautionWakesTheLiveTargetsOnly) {
    MissionRow m;
    // Each target stands for one case: a live walker, a dead one that also has a shooter, a gunman
    // without a path, a figure with neither, and one with a follower but no animator.
    m.totalEnemy = {"Walker", "DeadWalker", "Gunman", "Stander", "NoAnimator"};
    const std::string extra = TargetJson("Walker", true, false) + "," + TargetJson("DeadWalker", true, true) + "," +
                              TargetJson("Gunman", false, true) + "," + TargetJson("Stander", false, false) +
                              R"(, {"name": "NoAnimator", "active": false, "components": [
                                     {"type": "MissionTest_Hit_Body"}, {"type": "SplineFollower", "enabled": false}]})" +
                              "," + TargetJson("OtherMission", true, true);
    LoadMission(Table(1, {{0, m}}), 0, extra);
    // Waits past the 0.5 s at which the target lists are built. A caution before that would find
    // no targets to wake.
    StepGameSeconds(0.6);
    ASSERT_EQ(manager().HitBodyGo.size(), 5u);
    // Death is marked after the lists are built, so DeadWalker is still in them and has to be
    // skipped by its flag.
    Body("DeadWalker")->isEnemyDead = true;

    manager().Caution();
    EXPECT_TRUE(GamePlayManager::CautionBool);
    EXPECT_TRUE(Follower("Walker")->enabled());
    EXPECT_FLOAT_EQ(Follower("Walker")->speed, 1.0f);
    EXPECT_TRUE(Get<MovementAnimator>("Walker")->enabled());
    EXPECT_TRUE(Anim("Walker")->GetTrigger("run"));
    EXPECT_FALSE(Follower("DeadWalker")->enabled());
    EXPECT_FALSE(Anim("DeadWalker")->GetTrigger("run"));
    EXPECT_FALSE(Shooter("DeadWalker")->enabled());
    EXPECT_TRUE(Shooter("Gunman")->enabled());
    EXPECT_FALSE(Follower("NoAnimator")->enabled());  // a follower counts only beside an animator
    // OtherMission is not named in totalEnemy, so it never enters the lists and its shooter stays
    // off although it has one.
    EXPECT_FALSE(Shooter("OtherMission")->enabled());
}

TEST_F(MissionRun, ASecondCautionRunsOnlyAfterAMovementAnimatorClearedTheFirst) {
    MissionRow m;
    m.totalEnemy = {"Walker"};
    LoadMission(Table(1, {{0, m}}), 0, TargetJson("Walker", true, false));
    StepGameSeconds(0.6);
    // The key sets off the first caution, which switches on the walker's MovementAnimator. The two
    // frames inside Key give that component time to start, and starting is what clears the flag.
    Key(eng::KeyCode::R);  // the development key
    EXPECT_TRUE(Get<MovementAnimator>("Walker")->HasStarted());
    EXPECT_FALSE(GamePlayManager::CautionBool);  // the walker's driver cleared it when it started

    // A speed of 0.25 serves as a marker: a caution that runs in full puts it back to 1, and one
    // stopped by the flag leaves it alone.
    Follower("Walker")->ChangeSpeed(0.25f);
    manager().Caution();  // runs in full again
    EXPECT_TRUE(GamePlayManager::CautionBool);
    EXPECT_FLOAT_EQ(Follower("Walker")->speed, 1.0f);

    Follower("Walker")->ChangeSpeed(0.25f);
    Step();
    manager().Caution();  // the driver has started already: this time the flag holds
    EXPECT_FLOAT_EQ(Follower("Walker")->speed, 0.25f);
    EXPECT_TRUE(GamePlayManager::CautionBool);
}

TEST_F(MissionRun, MissionFourteenCautionArmsTheBomber) {
    MissionRow m;
    m.totalEnemy = {"Bomber", "Guard"};
    const std::string extra = TargetJson("Bomber", false, true, "Bomber") + "," + TargetJson("Guard", false, true);
    // Level 0 is the control: with the same figures and the same call the bomber must stay
    // unarmed, which ties the effect to index 14.
    for (int level : {14, 0}) {
        SCOPED_TRACE(level);
        Restart();
        LoadMission(Table(17, {{level, m}}), level, extra);
        // Before the target lists exist only the mission rule acts.
        manager().Caution();
        // No time is stepped between load and caution, so the lists are still empty. The Guard has
        // a shooter too and would be armed through the lists, which is why it must stay off here.
        EXPECT_EQ(Shooter("Bomber")->enabled(), level == 14);
        EXPECT_FALSE(Shooter("Guard")->enabled());
    }
}

TEST_F(MissionRun, MissionSixteenCautionMakesEveryBomberRunDeadOrAlive) {
    MissionRow m;
    m.totalEnemy = {"B1", "B2", "Civilian"};
    const std::string extra = TargetJson("B1", true, false, "Bomber") + "," + TargetJson("B2", true, false, "Bomber") +
                              "," + TargetJson("Civilian", true, false, "Civilian");
    LoadMission(Table(17, {{16, m}}), 16, extra);
    StepGameSeconds(0.6);
    Body("B2")->isEnemyDead = true;
    // The speeds are set to 0.5 first, so a value of 1 afterwards can only come from the caution.
    for (const char* b : {"B1", "B2", "Civilian"}) Follower(b)->ChangeSpeed(0.5f);
    manager().Caution();
    EXPECT_FLOAT_EQ(Follower("B1")->speed, 1.0f);
    EXPECT_FLOAT_EQ(Follower("B2")->speed, 1.0f);
    EXPECT_TRUE(Anim("B2")->GetTrigger("run"));
    EXPECT_FALSE(Follower("B2")->enabled());  // the dead bomber gets speed and trigger but is not started
    EXPECT_TRUE(Follower("B1")->enabled());
    EXPECT_TRUE(Follower("Civilian")->enabled());  // every live figure on a path runs
}

TEST_F(MissionRun, MissionSevenFailsFifteenSecondsAfterTheAlarm) {
    MissionRow m;
    m.totalEnemy = {"Gunman"};
    // The same scene runs as mission 7 and as mission 0. Gameplay is never started, so the
    // countdown cannot cause the failure and only the rule for index 7 is left to do it.
    for (int level : {7, 0}) {
        SCOPED_TRACE(level);
        Restart();
        LoadMission(Table(17, {{level, m}}), level, TargetJson("Gunman", false, true));
        StepGameSeconds(0.6);
        manager().Caution();
        StepGameSeconds(14.9);
        EXPECT_FALSE(GamePlayManager::isMFailed);
        // Brings the time since the alarm from 14.9 s to 15.1 s, across the fifteen-second limit.
        StepGameSeconds(0.2);
        EXPECT_EQ(GamePlayManager::isMFailed, level == 7);
        if (level == 7) {
            EXPECT_EQ(Reason(), "You Dead Try Again");
        }
    }
}

TEST_F(MissionRun, TheMotorcadeStartsAtFourSecondsAndStopsWhenTheCarExplodes) {
    MissionRow m;
    m.toEnable = {"Escort", "PresidentCar"};
    const std::string extra =
        R"({"name": "Escort", "active": false, "components": [{"type": "SplineFollower", "enabled": false}]},
           {"name": "PresidentCar", "active": false, "components": [{"type": "SplineFollower", "enabled": false}]})";
    // Cleared before the load, so the true value below must come from setting up mission 9.
    GamePlayManager::carVal = false;
    LoadMission(Table(17, {{9, m}}), 9, extra);
    EXPECT_TRUE(GamePlayManager::carVal);
    StepGameSeconds(3.95);
    EXPECT_FALSE(Follower("Escort")->enabled());
    StepGameSeconds(0.1);
    EXPECT_TRUE(Follower("Escort")->enabled());
    EXPECT_TRUE(Follower("PresidentCar")->enabled());
    // The failure text is already written when the cars start, before anything has failed. A
    // reason on the HUD does not by itself mean that the mission is over.
    EXPECT_EQ(Reason(), "Mission Failed");

    // What the president's car does when it explodes.
    GamePlayManager::carVal = false;
    // With carVal false this call takes the stopping path: each follower is switched off and its
    // speed set to 0, so switching one on again would not by itself move the car.
    manager().activateCar();
    for (const char* car : {"Escort", "PresidentCar"}) {
        EXPECT_FALSE(Follower(car)->enabled());
        EXPECT_FLOAT_EQ(Follower(car)->speed, 0.0f);
    }
    EXPECT_EQ(Reason(), "President Killed");
}

// ---------------------------------------------------------------------------------------------------
// Rifles and the movement animator

TEST_F(MissionRun, GameplayStartEnablesTheSixRiflesAndTheMusic) {
    std::string extra = R"({"name": "Holder", "components": [{"type": "GunHanddle", "Guns": GUNS}]})";
    std::string guns = "[";
    // Seven rifles are made, one more than gameplay start switches on. The last one, index 6,
    // shows where the limit lies.
    for (int i = 0; i < 7; ++i) {
        extra += R"(, {"name": "Rifle)" + std::to_string(i) + R"(", "components": [{"type": "Gun", "enabled": false}]})";
        guns += std::string(i ? "," : "") + "\"Rifle" + std::to_string(i) + "\"";
    }
    guns += "]";
    // The name list is complete only after the loop, so the holder's JSON carries a placeholder
    // until now. The search is case-sensitive and passes over the "Guns" key to reach GUNS. The
    // same list also fills the manager's gun field below, so both refer to the same rifles.
    extra.replace(extra.find("GUNS"), 4, guns);
    // Must be stored before the load, because the weapon holder picks its current rifle from it
    // when the scene starts.
    PlayerPrefs::SetInt("lastId", 2);  // the weapon holder makes rifle 2 current
    LoadMission(Table(1), 0, extra, R"({"gun": )" + guns + "}");
    Step();
    ASSERT_TRUE(Active("Rifle2"));
    manager().GamePlayActive();
    for (int i = 0; i < 7; ++i) EXPECT_EQ(Get<Gun>("Rifle" + std::to_string(i))->enabled(), i < 6) << i;
    EXPECT_TRUE(GamePlayManager::gamePlayBool);
    EXPECT_TRUE(Get<eng::AudioSource>("Music")->enabled());

    manager().ShowMissionFailpanel();  // an end panel hides the current rifle and turns the music down
    EXPECT_FALSE(Find("Rifle2")->activeSelf());
    EXPECT_FLOAT_EQ(Get<eng::AudioSource>("Music")->volume, 0.3f);
}

TEST_F(MissionRun, TheMovementAnimatorWalksWhileNeitherAlarmNorKillShotHoldsIt) {
    const std::string extra =
        R"({"name": "Walker", "components": [{"type": "Animator"}, {"type": "MovementAnimator", "enabled": false}]})";
    LoadMission(Table(1), 0, extra);
    auto* anim = Anim("Walker");
    Step();
    // Both flags are raised while the component is still disabled. Enabling it afterwards makes
    // its start run with them set, which shows that the start clears them.
    GamePlayManager::CautionBool = true;
    Gun::enemyDeathConform = true;
    Get<MovementAnimator>("Walker")->SetEnabled(true);
    Step();
    EXPECT_FALSE(GamePlayManager::CautionBool);  // both cleared when it starts
    EXPECT_FALSE(Gun::enemyDeathConform);
    EXPECT_TRUE(anim->GetTrigger("walk"));

    struct Case {
        bool caution, killShot, walks;
    };
    // Covers all four combinations of the two flags; the walk trigger is expected only when both
    // are false.
    for (const Case c : {Case{true, false, false}, Case{false, true, false}, Case{true, true, false}, Case{false, false, true}}) {
        GamePlayManager::CautionBool = c.caution;
        Gun::enemyDeathConform = c.killShot;
        // A trigger can stay set from an earlier step, such as the walk checked above. Without
        // this reset the three held cases would read that old trigger and look like walking.
        anim->ResetTrigger("walk");
        Step();
        EXPECT_EQ(anim->GetTrigger("walk"), c.walks) << c.caution << c.killShot;
    }
}

}  // namespace
}  // namespace mission_test

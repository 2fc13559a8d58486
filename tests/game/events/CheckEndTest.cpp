// The end zone: which touches count as an escape, when the mission fails, the flag's resets, and
// the helicopter escape of mission 14.
#include <gtest/gtest.h>

#include "tests/game/events/EventsTestScene.h"

namespace events_test {
namespace {

using mission_test::Table;

constexpr float kZoneZ = 10.0f;  // the zone's box spans z 7..13; a walker's capsule has radius 0.3

class CheckEndTest : public EventsFixture {
protected:
    /// Mission `level` with one walker from z 0 to 20 and the end zone on its way.
    void LoadWalker(int level, const std::string& rootTag, const std::string& bodyTag, const std::string& extra = "") {
        std::string objects = PathJson("Path", 0, 0, 20) + "," + WalkerJson("Walker", rootTag, bodyTag, "Path") + "," +
                              EndZoneJson(kZoneZ);
        if (!extra.empty()) objects += "," + extra;
        LoadMission(Table(15), level, objects);
    }
    float WalkerZ() { return Find("Walker")->transform().position().z; }
    CheckEnd& zone() { return *Get<CheckEnd>("EndZone"); }
};

struct TouchRow {
    const char* name;
    const char* rootTag;
    const char* bodyTag;
    bool escapes;
};

class EndZoneTouch : public CheckEndTest, public ::testing::WithParamInterface<TouchRow> {};

// Only the root's tag decides: a root tagged "Enemy" or "Bomber" escapes, whatever its body parts
// are tagged; a body part tagged "Enemy" under any other root does not. An escape fails the
// mission in the physics step of the touch, with the escape reason.
TEST_P(EndZoneTouch, OnlyEnemyAndBomberRootsEscape) {
    const TouchRow& row = GetParam();
    LoadWalker(2, row.rootTag, row.bodyTag);
    const bool failed = StepUntil([] { return GamePlayManager::isMFailed; }, 6.0);
    EXPECT_EQ(failed, row.escapes);
    EXPECT_EQ(CheckEnd::touchbody, row.escapes);
    EXPECT_EQ(Active("HUD/Failed"), row.escapes);
    if (row.escapes) {
        EXPECT_EQ(Reason(), "Target Escape");
        // Front face at 7, capsule radius 0.3, 5 cm a frame: the fail comes on the touch itself.
        EXPECT_GT(WalkerZ(), 6.6f);
        EXPECT_LT(WalkerZ(), 6.85f);
    } else {
        EXPECT_GT(WalkerZ(), 17.0f);  // it walked right through the zone
        EXPECT_EQ(Reason(), "Mission Failed");
    }
}

INSTANTIATE_TEST_SUITE_P(Cases, EndZoneTouch,
                         ::testing::Values(TouchRow{"EnemyRoot", "Enemy", "Enemy", true},
                                           TouchRow{"BomberRoot", "Bomber", "Untagged", true},
                                           TouchRow{"UntaggedRootWithEnemyBody", "Untagged", "Enemy", false},
                                           TouchRow{"CivilianRoot", "Civilian", "Untagged", false}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(CheckEndTest, TheEscapeFlagIsClearedByTheMissionSetUpAndByTheEndZoneStart) {
    CheckEnd::touchbody = true;
    LoadWalker(2, "Untagged", "Untagged");
    EXPECT_FALSE(CheckEnd::touchbody);  // the mission set-up, before any frame

    CheckEnd::touchbody = true;
    Step();  // the zone starts
    EXPECT_FALSE(CheckEnd::touchbody);
}

// A second target reaching the zone after the first changes nothing: the mission failed once, at
// the first touch, and stays failed with the escape reason.
TEST_F(CheckEndTest, OnlyTheFirstEscapeOfARunCounts) {
    LoadWalker(2, "Enemy", "Enemy", PathJson("Path2", 1, -6, 20) + "," + WalkerJson("Second", "Enemy", "Enemy", "Path2"));
    ASSERT_TRUE(StepUntil([] { return GamePlayManager::isMFailed; }, 6.0));
    EXPECT_LT(Find("Second")->transform().position().z, 4.0f);
    const int failLines = log().Count(eng::ELogLevel::Warning) + log().Count(eng::ELogLevel::Error);
    StepGameSeconds(3.0);
    EXPECT_GT(Find("Second")->transform().position().z, 8.0f);
    EXPECT_TRUE(CheckEnd::touchbody);
    EXPECT_EQ(Reason(), "Target Escape");
    EXPECT_EQ(log().Count(eng::ELogLevel::Warning) + log().Count(eng::ELogLevel::Error), failLines);
}

class HelicopterEscape : public CheckEndTest {
protected:
    void LoadMission14(bool withBomberAndHeli) {
        std::string extra = R"({"name": "Sentry", "tag": "Enemy", "transform": {"position": [40, 0, 0]}},
                               {"name": "Bystander", "transform": {"position": [-40, 0, 0]}})";
        if (withBomberAndHeli)
            extra += R"(,{"name": "Guard", "tag": "Bomber", "transform": {"position": [30, 0, 0]},
                          "components": [{"type": "MissionTest_AIshooting"}],
                          "children": [{"name": "GuardBody", "tag": "Enemy"}]},
                         {"name": "Heli", "tag": "Heli", "transform": {"position": [0, 0, 12]},
                          "components": [{"type": "EventsTest_HeliFly", "enabled": false}]})";
        LoadWalker(14, "Enemy", "Enemy", extra);
        Step();
        manager().GamePlayActive();  // the HUD roots show, as after the opening fade
    }
};

TEST_F(HelicopterEscape, HidesTheHudSwitchesOffTheEnemiesStopsTheBomberAndStartsTheHeli) {
    LoadMission14(true);
    ASSERT_TRUE(Active("HUD/GameplayPanel"));
    ASSERT_TRUE(Active("HUD/GamePlay"));
    ASSERT_TRUE(StepUntil([] { return CheckEnd::touchbody; }, 6.0));

    EXPECT_FALSE(Active("HUD/GameplayPanel"));
    EXPECT_FALSE(Active("HUD/GamePlay"));
    EXPECT_FALSE(Active("Walker"));
    EXPECT_FALSE(Active("Sentry"));
    EXPECT_FALSE(Active("Guard/GuardBody"));
    EXPECT_TRUE(Active("Guard"));
    EXPECT_TRUE(Active("Bystander"));
    EXPECT_EQ(zone().enemies2.Get(), Find("Guard"));
    EXPECT_FALSE(mission::ShooterOn(*Find("Guard"))->enabled());
    EXPECT_TRUE(Find("Heli")->GetComponentByName("HeliFly")->enabled());
    EXPECT_FALSE(GamePlayManager::isMFailed);

    StepGameSeconds(2.45);
    EXPECT_FALSE(GamePlayManager::isMFailed);
    StepGameSeconds(0.1);
    EXPECT_TRUE(GamePlayManager::isMFailed);
    EXPECT_TRUE(Active("HUD/Failed"));
    EXPECT_EQ(Reason(), "Target Escape");
}

// Without the Bomber and the helicopter the escape says what is missing and still fails the
// mission on time.
TEST_F(HelicopterEscape, MissingBomberAndHeliAreReportedAndTheMissionStillFails) {
    LoadMission14(false);
    ASSERT_TRUE(StepUntil([] { return CheckEnd::touchbody; }, 6.0));
    EXPECT_TRUE(log().Contains("no active object tagged \"Bomber\""));
    EXPECT_TRUE(log().Contains("no active \"Heli\""));
    EXPECT_FALSE(zone().enemies2);
    StepGameSeconds(2.55);
    EXPECT_TRUE(GamePlayManager::isMFailed);
    EXPECT_EQ(Reason(), "Target Escape");
}

}  // namespace
}  // namespace events_test

// The biker's fall: rider swapped for the ragdoll, the bike's collider on and the bike stopped, a
// kill counted per hit, and the bike frozen a second later.
#include <gtest/gtest.h>

#include <nlohmann/json.hpp>

#include "game/events/testIK.h"
#include "tests/game/events/EventsTestScene.h"

namespace events_test {
namespace {

using mission_test::MissionRow;
using mission_test::Table;
using nlohmann::json;

class BikerTest : public EventsFixture {
protected:
    void LoadBiker(int kills) {
        const json biker = {
            {"name", "Biker"},
            {"tag", "Enemy"},
            {"components",
             {{{"type", "testIK"},
               {"ragDoll", "Biker/RagDoll"},
               {"thisMan", "Biker/Rider"},
               {"sp", "Biker"},
               {"bikeRigidbody", "Biker"},
               {"bikeGO", "Biker/Bike"}},
              {{"type", "SplineFollower"}, {"path", "Road"}, {"baseSpeed", 6.0}, {"speed", 1.0}},
              {{"type", "Rigidbody"}, {"isKinematic", true}, {"useGravity", false}}}},
            {"children",
             {{{"name", "Bike"}, {"components", {{{"type", "BoxCollider"}, {"enabled", false}, {"size", {0.4, 0.8, 1.9}}}}}},
              {{"name", "Rider"}, {"children", {{{"name", "Hit"}, {"tag", "Biker"}, {"components", {{{"type", "BoxCollider"}}}}}}}},
              {{"name", "RagDoll"},
               {"active", false},
               {"transform", {{"position", {2, 1, 0}}}},
               {"components", {{{"type", "Rigidbody"}}, {{"type", "SphereCollider"}, {"radius", 0.2}}}}}}}};
        MissionRow m;
        m.kills = kills;
        LoadMission(Table(5, {{4, m}}), 4, PathJson("Road", 0, 0, 300) + "," + biker.dump());
    }
    testIK& biker() { return *Get<testIK>("Biker"); }
    float BikeZ() { return Find("Biker")->transform().position().z; }
};

TEST_F(BikerTest, IsTheStaticFromCreation) {
    LoadBiker(1);
    EXPECT_EQ(testIK::Static.Get(), &biker());  // before any frame
}

TEST_F(BikerTest, AHitSwapsTheRiderForTheRagdollStopsTheBikeAndCountsAKill) {
    LoadBiker(2);
    StepGameSeconds(1.0);
    ASSERT_GT(BikeZ(), 5.0f);
    EXPECT_FALSE(Get<eng::BoxCollider>("Biker/Bike")->enabled());

    // The bullet's dispatch reaches the operation by name on the rider's root.
    Find("Biker")->SendMessage("bikerDeath");
    EXPECT_TRUE(Get<eng::BoxCollider>("Biker/Bike")->enabled());
    EXPECT_FALSE(Active("Biker/Rider"));
    EXPECT_TRUE(Active("Biker/RagDoll"));
    EXPECT_EQ(LevelsAndName::CurrentEnemyKill, 1);
    const float stoppedAt = BikeZ();
    StepGameSeconds(0.5);
    EXPECT_NEAR(BikeZ(), stoppedAt, 1e-4f);
    // The ragdoll is a live body: it falls.
    EXPECT_LT(Find("Biker/RagDoll")->transform().position().y, 0.5f);
}

// No dead-guard: every hit counts a kill, so two hits on the one biker complete a two-kill mission.
TEST_F(BikerTest, EveryHitCountsAKill) {
    LoadBiker(2);
    Step();
    biker().bikerDeath();
    biker().bikerDeath();
    EXPECT_EQ(LevelsAndName::CurrentEnemyKill, 2);
    StepGameSeconds(3.1);
    EXPECT_TRUE(GamePlayManager::isMCleared);
}

TEST_F(BikerTest, TheBikeIsFrozenOneSecondAfterTheFall) {
    LoadBiker(1);
    Step();
    biker().bikerDeath();
    auto* body = Get<eng::Rigidbody>("Biker");
    StepGameSeconds(0.95);
    EXPECT_EQ(body->constraints, eng::RigidbodyConstraints::None);
    StepGameSeconds(0.1);
    EXPECT_EQ(body->constraints, eng::RigidbodyConstraints::FreezeAll);
}

}  // namespace
}  // namespace events_test

// Missions 0 to 4 of the real "GamePlay" scene, played headless through the player's own controls:
// the view turned with the view controller, the scope raised with the zoom control, the shot fired
// with the fire control. Each mission must be winnable from its vantage point; a shot at a civilian
// fails it; the deciding kill rides the kill camera and hands the view back at normal time.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/anim/SplineFollower.h"
#include "engine/physics/Collider.h"
#include "engine/physics/Physics.h"
#include "engine/render/RenderComponents.h"
#include "engine/runtime/PlayerPrefs.h"
#include "engine/ui/Graphic.h"
#include "game/autoplay/Autoplay.h"
#include "game/bullet/TargetParts.h"
#include "game/mission/GamePlayManager.h"
#include "game/targets/Hit_Body.h"
#include "game/weapon/FPSController.h"
#include "game/weapon/FPSInputController.h"
#include "game/weapon/Gun.h"
#include "game/weapon/GunHanddle.h"
#include "tests/e2e/GamePlayRun.h"

namespace {

using eng::PlayerPrefs;
using eng::Vector3;
using longshot::test::kWindow;

// Plays through the same control methods the player's buttons use. The accessors look their
// component up on each call because loading a mission replaces the scene's objects, so a kept
// pointer would go stale.
class Missions : public longshot::test::GamePlayRun {
protected:
    /// Runs frames until the opening fade has handed over and the rifles have started.
    void StartGameplay() {
        ASSERT_TRUE(StepUntil([] { return GamePlayManager::gamePlayBool; }, 6.0));
        StepSeconds(0.5);
    }
    // Needs a loaded scene, since both accessors go through the static GunHanddle of the current
    // one.
    FPSController& view() { return *GunHanddle::Static->GetComponent<FPSController>(); }
    FPSInputController& controls() { return *GunHanddle::Static->GetComponent<FPSInputController>(); }
    Vector3 CameraPosition() { return view().ViewCamera()->transform().position(); }

    /// The aim ray from the camera towards `point` meets `figure` before anything else.
    bool InView(eng::GameObject& figure, Vector3 point) {
        // The sight test moves figures without running a frame, so physics has to take over the
        // new transforms first; otherwise the ray would meet the figure where it stood before.
        eng::Physics::SyncTransforms();
        eng::RaycastHit hit;
        const Vector3 from = CameraPosition();
        // The first thing hit decides: a wall in front of the figure makes this false. Comparing
        // roots lets any part of the figure count, not just the one aimed at.
        return eng::Physics::Raycast(from, eng::math::Normalized(point - from), hit, eng::kInfiniteDistance,
                                     eng::kDefaultRaycastLayers) &&
               hit.collider->gameObject().root() == &figure;
    }
    /// Aims at `point` through the view controller, raises the scope and fires with the controls.
    void AimAndFire(Vector3 point) {
        // The order matters. The scope needs a frame to come up, and aiming comes after it so the
        // view is set for the zoomed state. No frame runs between aiming and firing, so a walking
        // target cannot leave the line in between.
        controls().ZoombtnClick();
        Step();
        ASSERT_TRUE(Gun::Zooming);
        // A view that cannot turn close enough to the point ends the helper here, before a shot is
        // wasted.
        ASSERT_LE(view().FaceTowards(point), 0.05f);
        controls().ShootbtnClick();
    }
};

// -- Winning each mission --------------------------------------------------------------------------

struct MissionRow {
    // What the scene's mission table must hold, and what winning that mission must pay.
    int mission;
    int timerInt, kills, bonusMin, bonusMax, missionBonus;
    int figureKills;  ///< kills that count as head or body shots (the biker's fall is neither)
    bool last;
};

// Mission 4 needs two kills but counts only one of them as a head or body shot. It is also the
// last mission, which changes the panel and where Next leads.
const MissionRow kMissions[] = {
    {0, 120, 1, 100, 500, 500, 1, false},
    {1, 120, 2, 100, 600, 600, 2, false},
    {2, 120, 2, 150, 700, 700, 2, false},
    {3, 150, 3, 150, 800, 800, 3, false},
    {4, 120, 2, 200, 900, 900, 1, true},
};

// Lets the autoplay win each mission, then compares the table, the counters, the score panel and
// the saved currency with the row. The autoplay stops with the end panel still up, which is what
// the panel checks rely on.
TEST_F(Missions, EachMissionIsWonFromItsVantagePointAndPaysItsScore) {
    for (const MissionRow& row : kMissions) {
        SCOPED_TRACE("mission " + std::to_string(row.mission));
        // Reset for each row, so the payment of one mission does not add to the next one's
        // expected total.
        PlayerPrefs::SetInt("TotalCurrency", 1000);
        autoplay::MissionResult result;
        std::string error;
        ASSERT_TRUE(autoplay::PlayMission(host(), row.mission, kDt, result, error)) << error;
        ASSERT_TRUE(result.complete) << autoplay::ResultLine(result);

        // Refers into the current scene's manager, so it is used only before the Step at the end
        // of the loop brings in another scene.
        const LevelsAndName& m = *manager().CurrentMission();
        EXPECT_EQ(manager().LevelDetail.size(), 5u);
        EXPECT_EQ(m.timerInt, row.timerInt);
        EXPECT_EQ(m.TotalNoOfEnemyKill, row.kills);
        EXPECT_EQ(m.TimeBonusMin, row.bonusMin);
        EXPECT_EQ(m.TimeBonusMax, row.bonusMax);
        EXPECT_EQ(m.missionBonus, row.missionBonus);
        EXPECT_GE(m.playerPosition->position().y, 20.0f);
        EXPECT_FALSE(Hit_Body::civiliankillsound);
        EXPECT_FALSE(GamePlayManager::isMFailed);
        EXPECT_EQ(LevelsAndName::CurrentEnemyKill, row.kills);

        // Whether a kill was a head or a body shot is left open; only their sum is fixed by the
        // row. The expected score is then built from the split that really happened.
        const int heads = GamePlayManager::HeadShotsCounter, bodies = GamePlayManager::BodyShotCounter;
        EXPECT_EQ(heads + bodies, row.figureKills);
        const int bonus = GamePlayManager::TimeBonusFor(manager().TotalTimeGiven, row.timerInt, row.bonusMin, row.bonusMax);
        EXPECT_GT(bonus, row.bonusMin);  // won with more than a tenth of the time left
        // With one head shot, mission 0 pays 500 + 0 + bonus + 500.
        const int total = heads * 500 + bodies * 200 + bonus + row.missionBonus;
        EXPECT_EQ(ScoreLines(), (std::vector<std::string>{std::to_string(heads * 500), std::to_string(bodies * 200),
                                                   std::to_string(bonus), std::to_string(row.missionBonus),
                                                   std::to_string(total)}));
        EXPECT_EQ(result.score, total);
        EXPECT_EQ(PlayerPrefs::GetInt("TotalCurrency"), 1000 + total);

        // The last mission of the table: no next mission to unlock, the more-games offer instead,
        // and Next starts over at mission 0.
        const std::string next = "level" + std::to_string(row.mission + 1) + "Clear";
        // Winning mission 1 must write "level2Clear"; after mission 4 there must be no
        // "level5Clear".
        EXPECT_EQ(PlayerPrefs::HasKey(next), !row.last);
        EXPECT_EQ(Active(std::string(kWindow) + "Next"), !row.last);
        EXPECT_EQ(Active(std::string(kWindow) + "ScoreValue"), !row.last);
        EXPECT_EQ(Active(std::string(kWindow) + "TryOurMoreGame"), row.last);
        EXPECT_EQ(Active(std::string(kWindow) + "MoreLevelsText"), row.last);
        // Called on the manager because the last mission hides the button itself. Mission 3 leads
        // to 4, and mission 4 back to 0.
        manager().NextButtonClicked();
        EXPECT_EQ(PlayerPrefs::GetInt("Level"), row.last ? 0 : row.mission + 1);
        Step();
    }
}

// -- Fairness: the targets can be seen through the scope ---------------------------------------------

struct SightRow {
    int mission;
    const char* target;
    double minVisible;  ///< share of the target's positions (its path, sampled) open to a head or body shot
};

// Standing guards must be in view at their one position, while moving targets may pass behind
// cover for part of their way. Rows of one mission stand together so that they share a single
// load.
const SightRow kSights[] = {
    {0, "M0_Lookout", 1.0},  {1, "M1_GuardNorth", 1.0}, {1, "M1_GuardSouth", 1.0}, {2, "M2_CourierA", 0.8},
    {2, "M2_CourierB", 0.8}, {3, "M3_Target1", 0.6},    {3, "M3_Target2", 0.6},    {3, "M3_Target3", 0.6},
    {4, "M4_Lookout", 1.0},  {4, "M4_Biker", 0.25},
};

TEST_F(Missions, EveryTargetIsInViewOfTheVantagePointOverMostOfItsWay) {
    int loaded = -1;
    for (const SightRow& row : kSights) {
        SCOPED_TRACE(std::string("mission ") + std::to_string(row.mission) + " " + row.target);
        // Loads only when the mission changes from one row to the next. A single frame is enough,
        // as the figures are placed by hand below.
        if (loaded != row.mission) {
            LoadMission(row.mission);
            Step();
            loaded = row.mission;
        }
        eng::GameObject* figure = Find(row.target);
        ASSERT_NE(figure, nullptr);
        ASSERT_TRUE(figure->activeInHierarchy());
        std::vector<eng::Collider*> parts;
        // Keeps the solid, enabled colliders of the figure. Triggers are left out because they are
        // volumes, not body parts a player could aim at.
        for (eng::Collider* c : figure->GetComponentsInChildren<eng::Collider>(false))
            if (c->isActiveAndEnabled() && !c->isTrigger) parts.push_back(c);
        ASSERT_FALSE(parts.empty());

        auto* follower = figure->GetComponent<eng::SplineFollower>();
        // A figure without a path is judged at the place where it stands. With a path, that single
        // spot is replaced by a sample every 2 units from the start: a length of 7 gives 0, 2, 4
        // and 6.
        std::vector<Vector3> spots{figure->transform().position()};
        if (follower && follower->pathLength() > 0.0f) {
            spots.clear();
            for (float s = 0.0f; s < follower->pathLength(); s += 2.0f) spots.push_back(follower->spline().PositionAt(s));
        }
        // Counts the positions from which the centre of at least one part can be seen. No frame
        // runs in this loop, so the follower cannot move the figure off the sampled spot.
        int open = 0;
        for (const Vector3& spot : spots) {
            figure->transform().SetPosition(spot);
            bool seen = false;
            for (eng::Collider* c : parts) seen = seen || InView(*figure, c->bounds().center());
            open += seen ? 1 : 0;
        }
        // There is at least one spot in either case, so the division is sound. With four samples,
        // a share of 0.8 needs all four, since three give only 0.75.
        EXPECT_GE(static_cast<double>(open) / static_cast<double>(spots.size()), row.minVisible)
            << open << " of " << spots.size() << " positions in view";
    }
}

// -- Escapes ----------------------------------------------------------------------------------------

TEST_F(Missions, ATargetThatReachesTheEndOfItsWayEscapesAndFailsTheMission) {
    struct Row {
        int mission;
        const char* runner;
    };
    // One target on foot and one on the motorbike, because both kinds must end the mission when
    // they get away.
    for (const Row row : {Row{2, "M2_CourierA"}, Row{4, "M4_Biker"}}) {
        SCOPED_TRACE(row.runner);
        LoadMission(row.mission);
        StartGameplay();
        auto* follower = Get<eng::SplineFollower>(row.runner);
        ASSERT_NE(follower, nullptr);
        ASSERT_TRUE(follower->isActiveAndEnabled());
        // Ten times faster, so the way to the end zone takes seconds, not a minute.
        follower->baseSpeed *= 10.0f;
        ASSERT_TRUE(StepUntil([] { return GamePlayManager::isMFailed; }, 20.0));
        // The zone that ends the mission may be reached a little before the path does, so more
        // than nine tenths of the way counts too.
        EXPECT_TRUE(follower->finished() || follower->progress() > 0.9f);
        EXPECT_TRUE(Active("HUD/MissionFailedPanel"));
        EXPECT_EQ(TextAt("HUD/MissionFailedPanel/Window/Reason"), "Target Escape");
    }
}

// -- Civilians --------------------------------------------------------------------------------------

TEST_F(Missions, AShotAtACivilianFailsTheMissionTwoSecondsLater) {
    LoadMission(2);
    StartGameplay();
    eng::GameObject* civilian = nullptr;
    eng::Collider* torso = nullptr;
    // Civilians walk about, so the test runs frames until one has its torso in open view, for at
    // most 30 s. The predicate stores the figure and its collider for the shot that follows.
    ASSERT_TRUE(StepUntil(
        [&] {
            for (eng::GameObject* c : eng::GameObject::FindGameObjectsWithTag("Civilian")) {
                // Child objects can carry the tag as well; only the root stands for the whole
                // person.
                if (c->root() != c) continue;
                eng::Collider* t = targets::BodyCollider(*c);
                if (t && InView(*c, t->bounds().center())) {
                    civilian = c;
                    torso = t;
                    return true;
                }
            }
            return false;
        },
        30.0));
    EXPECT_EQ(torso->gameObject().name(), "TorsoHit");
    // The aim point is taken before the call, and AimAndFire runs one frame to raise the scope, so
    // the torso may have moved by one frame's walk when the shot goes off.
    AimAndFire(torso->bounds().center());
    auto* hb = civilian->GetComponent<Hit_Body>();
    ASSERT_TRUE(StepUntil([&] { return hb->isEnemyDead; }, 1.0));
    EXPECT_TRUE(Hit_Body::civiliankillsound);
    EXPECT_TRUE(GamePlayManager::CautionBool);  // the alarm goes at once
    // Together with the next wait this pins the delay: still running at 1.9 s, failed by 2.2 s
    // after the hit.
    StepSeconds(1.9);
    EXPECT_FALSE(GamePlayManager::isMFailed);
    ASSERT_TRUE(StepUntil([] { return GamePlayManager::isMFailed; }, 0.3));
    EXPECT_TRUE(Active("HUD/MissionFailedPanel"));
    EXPECT_EQ(TextAt("HUD/MissionFailedPanel/Window/Reason"), "Civilain Killed");
    // A civilian must not count towards the kills that win the mission.
    EXPECT_EQ(LevelsAndName::CurrentEnemyKill, 0);
}

// -- The kill camera --------------------------------------------------------------------------------

TEST_F(Missions, TheDecidingKillRidesTheKillCameraAndHandsTheScopeBackAtNormalTime) {
    LoadMission(0);
    StartGameplay();
    eng::GameObject* lookout = Find("M0_Lookout");
    eng::Collider* head = targets::HeadCollider(*lookout);
    ASSERT_NE(head, nullptr);
    EXPECT_EQ(head->gameObject().name(), "HeadHit");
    // The head must be in open view first, so that a miss later points to the shot and not to
    // cover.
    ASSERT_TRUE(InView(*lookout, head->bounds().center()));
    AimAndFire(head->bounds().center());
    // Taken before the kill camera takes over, so the same camera can be checked when it is
    // switched off and when it comes back.
    eng::Camera* scope = view().ViewCamera();

    // One frame after the shot the kill camera must exist, be the enabled one of the two, and have
    // slowed the game to under a twentieth of its speed.
    Step();
    eng::GameObject* killCam = eng::GameObject::FindWithTag("myActionCam");
    ASSERT_NE(killCam, nullptr);
    EXPECT_LT(eng::Time::timeScale(), 0.05f);
    EXPECT_FALSE(scope->enabled());
    EXPECT_TRUE(killCam->GetComponent<eng::Camera>()->enabled());

    // The waits follow the order of events: the hit is counted during the ride, then the kill
    // camera goes away, and only then does the mission end.
    ASSERT_TRUE(StepUntil([] { return GamePlayManager::HeadShotsCounter == 1; }, 20.0));
    ASSERT_TRUE(StepUntil([] { return eng::GameObject::FindWithTag("myActionCam") == nullptr; }, 20.0));
    // Both time values have to come back. A leftover slow scale would stretch the wait for the
    // panel below, and a leftover physics step would change how the rest of the mission runs.
    EXPECT_FLOAT_EQ(eng::Time::timeScale(), 1.0f);
    EXPECT_FLOAT_EQ(eng::Time::fixedDeltaTime(), 0.03f);
    EXPECT_TRUE(scope->enabled());
    EXPECT_TRUE(Gun::Zooming);
    // Four seconds leave room for the three between the kill and the panel.
    ASSERT_TRUE(StepUntil([] { return GamePlayManager::isMCleared; }, 4.0));
    EXPECT_TRUE(Active("HUD/MissionCompletePanel"));
    EXPECT_EQ(TextAt(std::string(kWindow) + "Row0/Value"), "500");
}

}  // namespace

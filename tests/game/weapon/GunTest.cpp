// The rifles and the weapon holder: selection, the firing cycle and ammunition, refused shots, the
// bullet choice, zoom, sound pitch and the overlay.
#include <gtest/gtest.h>

#include <cmath>

#include "engine/anim/Animator.h"
#include "engine/anim/SplineFollower.h"
#include "engine/audio/AudioSource.h"
#include "engine/backends/null/NullMixer.h"
#include "engine/runtime/PlayerPrefs.h"
#include "engine/ui/UISystem.h"
#include "game/core/SavedKeys.h"
#include "game/mission/LevelsAndName.h"
#include "tests/game/weapon/WeaponTestScene.h"

namespace weapon_test {
namespace {

// The tests play a scene with six rifles and work them through the same controls the player has,
// then read the rifle's state, the spawned copies, the camera and the recorded sounds. In the
// checks below gunState is 0 when ready, 1 while cooling down, 2 during the bolt and 3 while
// reloading; WaitReady runs frames until a shot is possible again. Rifle fields and saved settings
// must be given before the scene loads, since the rifles start from them. Shots are counted by the
// copies named Normal and by the mixer's play records, which this helper searches for the shot
// clip by name.
int ShotSounds(eng::Host& host) {
    int n = 0;
    for (const eng::PlayRecord& p : host.nullMixer()->Plays())
        if (p.clip.find("rifle_shot") != std::string::npos) ++n;
    return n;
}

// Shoots over the backstop, away from every figure.
void AimAtTheWall(FPSController& view) { view.SetView(0, 20); }

class GunTest : public WeaponFixture {};

TEST_F(GunTest, StartSelectsTheSavedRifleAndTheDialHoldsItUntilTheMissionStarts) {
    // Must be saved before the scene loads, as the holder picks its rifle while starting.
    eng::PlayerPrefs::SetInt(SavedKeys::LastId, 3);
    LoadScene();
    EXPECT_EQ(GunHanddle::gunnumber, 3);
    EXPECT_EQ(Holder().Current(), &Rifle(3));
    EXPECT_EQ(Holder().GunIndex, 3);
    for (int i = 0; i < 6; ++i) {
        // Exactly one of the six rifles is active, both as an object and by its own flag.
        EXPECT_EQ(Rifle(i).gameObject().activeSelf(), i == 3) << i;
        EXPECT_EQ(Rifle(i).Active, i == 3) << i;
    }
    EXPECT_EQ(Dial().zoom.Get(), &Rifle(3));
    EXPECT_FALSE(Rifle(3).enabled());  // the dial keeps the cycle off until the mission starts
    EXPECT_EQ(Rifle(3).NormalCamera.Get(), &ViewCamera());
    EXPECT_FLOAT_EQ(Rifle(3).fovTemp, 60.0f);
    // Selected rifles start a unit below their rest pose.
    EXPECT_NEAR(Rifle(3).transform().localPosition().y, Rifle(3).positionTemp.y - 1.0f, 1e-5f);

    StartMission();
    EXPECT_TRUE(Rifle(3).enabled());
    StepSeconds(3.0);
    // The tolerance leaves room for the sway, which need not rest exactly on the pose.
    EXPECT_NEAR(Rifle(3).transform().localPosition().y, Rifle(3).positionTemp.y, 0.03f);  // swayed back up
}

TEST_F(GunTest, SavedIndexOutsideTheListLeavesEveryRifleInactive) {
    // The list holds indices 0 to 5, so 6 is the first one past its end.
    for (int saved : {6, -1, 99}) {
        Fresh();
        eng::PlayerPrefs::SetInt(SavedKeys::LastId, saved);
        Play();
        EXPECT_EQ(Holder().Current(), nullptr) << saved;
        for (int i = 0; i < 6; ++i) EXPECT_FALSE(Rifle(i).gameObject().activeSelf()) << saved << " rifle " << i;
        EXPECT_EQ(Dial().zoom.Get(), nullptr) << saved;
        // Shooting, zooming and turning the dial must all cope with there being no current rifle:
        // no bullet, no zoom, no change of the field of view.
        Controls().ShootbtnClick();
        Controls().ZoombtnClick();
        Dial().Turn(1);
        Step(3);
        EXPECT_FALSE(Gun::Zooming) << saved;
        EXPECT_EQ(CountCopies("Normal"), 0) << saved;
        EXPECT_FLOAT_EQ(ViewCamera().fieldOfView, 60.0f) << saved;
    }
}

TEST_F(GunTest, ThirtyShotsThenAnAutomaticReloadThatSpendsNoSpareCartridges) {
    // The default rifle: bolt action, cool-down 0.8 s, magazine 30, infinite ammunition.
    SceneOptions o;
    o.rifleFields = R"("ClipSize": 30, "Clip": 30, "AmmoPack": 90, "CooldownTime": 0.8, "SemiAuto": false,
                       "InfinityAmmo": true, "FireRate": 0.2)";
    Play(o);
    Gun& gun = Rifle(0);
    AimAtTheWall(View());
    int bolts = 0, reloadAfterShot = 0;
    // Stops at the first reload, so a reload that comes too early shows as a wrong shot number
    // below rather than as a long run of failures.
    for (int shot = 1; shot <= 30 && reloadAfterShot == 0; ++shot) {
        ASSERT_TRUE(WaitReady()) << "shot " << shot;
        Controls().ShootbtnClick();
        ASSERT_EQ(gun.gunState, 1) << "shot " << shot;
        EXPECT_EQ(gun.AmmoIn, 0);
        if (shot == 1) {
            // Just short of the 0.8 s cool-down; checked for the first shot alone to keep the run
            // short.
            StepSeconds(0.75);
            EXPECT_EQ(gun.gunState, 1);  // still cooling down
        }
        ASSERT_TRUE(StepUntil([&] { return gun.gunState >= 2; }, 2.0)) << "shot " << shot;
        // State 2 means the bolt follows the shot; the other possibility here is 3, the reload,
        // which also ends the loop.
        if (gun.gunState == 2) ++bolts;
        else reloadAfterShot = shot;
    }
    EXPECT_EQ(bolts, 29);
    EXPECT_EQ(reloadAfterShot, 30);
    ASSERT_TRUE(WaitReady());
    EXPECT_EQ(gun.Clip, 29);  // refilled to 30, one chambered by the bolt
    EXPECT_EQ(gun.AmmoIn, 1);
    // With infinite ammunition the refill leaves the spare cartridges at their starting 90.
    EXPECT_EQ(gun.AmmoPack, 90);
    EXPECT_EQ(ShotSounds(host()), 30);
}

TEST_F(GunTest, ReloadSpendsSpareCartridgesWithoutInfiniteAmmunition) {
    struct Case {
        int pack;
        int clipAfter;  // after the reload and the bolt that follows it
        int packAfter;
    };
    // With 12 spare the magazine takes 5, leaving 7, and the bolt then chambers one of the 5,
    // leaving 4. With 3 spare it takes all 3, leaving 0, and 2 remain after the bolt.
    for (const Case& c : {Case{12, 4, 7}, Case{3, 2, 0}}) {
        Fresh();
        SceneOptions o;
        o.rifleFields = R"("ClipSize": 5, "Clip": 0, "AmmoIn": 0, "InfinityAmmo": false, "AmmoPack": )" +
                        std::to_string(c.pack);
        Play(o);
        ASSERT_TRUE(WaitReady()) << c.pack;
        EXPECT_EQ(Rifle(0).Clip, c.clipAfter) << c.pack;
        EXPECT_EQ(Rifle(0).AmmoPack, c.packAfter) << c.pack;
    }
}

TEST_F(GunTest, RifleWithoutSpareCartridgesOrReloadClipStaysWaitingForAReload) {
    // Two ways for a reload never to finish: no cartridges to load, or a reload animation whose
    // clip does not exist.
    for (const char* fields : {R"("Clip": 0, "AmmoIn": 0, "AmmoPack": 0)",
                                     R"("Clip": 0, "AmmoIn": 0, "ReloadPose": "NoSuchClip")"}) {
        Fresh();
        SceneOptions o;
        o.rifleFields = fields;
        Play(o);
        StepSeconds(3.0);
        // The rifle stays in the reload state instead of becoming ready with an empty magazine.
        EXPECT_EQ(Rifle(0).gunState, 3) << fields;
        AimAtTheWall(View());
        Controls().ShootbtnClick();
        EXPECT_EQ(CountCopies("Normal"), 0) << fields;
    }
}

TEST_F(GunTest, ShotsAreRefusedWithinTheFireRateWhilePausedAndWhileNotReady) {
    SceneOptions o;
    o.rifleFields = R"("SemiAuto": true, "FireRate": 0.5, "ClipSize": 10, "Clip": 10)";
    Play(o);
    Gun& gun = Rifle(0);
    FPSController& view = View();
    AimAtTheWall(view);
    // Tries one shot and demands that its effects agree: bullet, recoil and sound come together or
    // not at all. The recoil is zeroed first, so that what remains of an earlier kick is not taken
    // for a new one.
    auto tryShot = [&] {
        view.stunY = 0;
        const int before = CountCopies("Normal");
        const int sounds = ShotSounds(host());
        Controls().ShootbtnClick();
        const bool fired = CountCopies("Normal") > before;
        EXPECT_EQ(view.stunY != 0, fired);
        EXPECT_EQ(ShotSounds(host()) > sounds, fired);
        return fired;
    };
    EXPECT_TRUE(tryShot());
    // 0.3 s is inside the interval of 0.5 s. A second 0.3 s brings the total to 0.6 s, so the next
    // refusal is due to the pause and not to the fire rate.
    StepSeconds(0.3);
    EXPECT_FALSE(tryShot());  // within the fire rate
    StepSeconds(0.3);
    Manager().pauseFun();
    Step();
    EXPECT_FALSE(tryShot());  // paused
    // The same call ends the pause. The shot that then succeeds also shows that the refused tries
    // did not restart the fire interval.
    Manager().pauseFun();
    Step();
    EXPECT_TRUE(tryShot());
    StepSeconds(0.6);
    gun.gunState = 1;
    // Starts the cool-down now, so it has not run out when the shot is tried.
    gun.cooldowntime = static_cast<float>(eng::Time::time());
    EXPECT_FALSE(tryShot());  // not ready
    gun.gunState = 0;
    // The state says ready and the fire interval has passed, so the empty chamber is the one
    // reason left to refuse.
    gun.AmmoIn = 0;
    EXPECT_FALSE(tryShot());  // empty chamber
}

TEST_F(GunTest, SemiAutomaticChamberRefillsAtOnceAndEjectsACaseEveryShot) {
    SceneOptions o;
    o.rifleFields = R"("SemiAuto": true, "FireRate": 0.35, "ClipSize": 2, "Clip": 2)";
    Play(o);
    Gun& gun = Rifle(0);
    AimAtTheWall(View());
    for (int shot = 1; shot <= 3; ++shot) {
        // The interval must be strictly over before the next shot is accepted.
        ASSERT_TRUE(StepUntil([&] { return eng::Time::time() > gun.timefire + gun.FireRate; }, 1.0));
        Controls().ShootbtnClick();
        // The case appears with the click itself, before any frame runs, because no bolt has to be
        // worked.
        EXPECT_EQ(CountCopies("Shell"), shot) << shot;
    }
    EXPECT_EQ(gun.Clip, 0);
    // Shots one and two each refill the chamber from the magazine of 2; after the third nothing is
    // left, so the rifle goes straight to the reload.
    EXPECT_EQ(gun.gunState, 3);  // the third shot found the magazine empty
    ASSERT_TRUE(WaitReady());
    EXPECT_EQ(gun.Clip, 2);
}

TEST_F(GunTest, BoltEjectsOneCaseAndKicksTheCameraWhileZoomed) {
    Play();
    Gun& gun = Rifle(0);
    AimAtTheWall(View());
    Controls().ZoombtnClick();
    Controls().ShootbtnClick();
    ASSERT_TRUE(StepUntil([&] { return gun.gunState == 2; }, 2.0));
    // The kick is set in the frame the bolt starts, and the wait stops at that frame, so the value
    // is still exact.
    EXPECT_EQ(View().localCameraRotationOffset, (eng::Vector3{0, 0, 20}));
    ASSERT_TRUE(StepUntil([&] { return gun.boltout; }, 2.0));
    EXPECT_EQ(CountCopies("Shell"), 1);
    // The second kick replaces what is left of the first. Were it added, z would not be exactly
    // -5.
    EXPECT_EQ(View().localCameraRotationOffset, (eng::Vector3{0, 0, -5}));
    ASSERT_TRUE(WaitReady());
    // Finishing the bolt must not eject a second case.
    EXPECT_EQ(CountCopies("Shell"), 1);
    StepSeconds(5.5);
    EXPECT_EQ(CountCopies("Shell"), 0);  // cases are removed after 5 s
}

TEST_F(GunTest, OrdinaryBulletStartsAtTheCameraAlongItsForwardAndIsRemovedAfterItsLifetime) {
    SceneOptions o;
    o.rifleFields = R"("LifeTimeBullet": 2)";
    Play(o);
    Face("Crate");
    Controls().ShootbtnClick();
    Gun& gun = Rifle(0);
    // The rifle keeps the result of its own aiming ray, which should name the same object the view
    // was turned to.
    ASSERT_NE(gun.hit1.collider, nullptr);
    EXPECT_EQ(gun.hit1.collider->gameObject().name(), "Crate");
    eng::GameObject* b = gun.bullet.Get();
    ASSERT_NE(b, nullptr);
    EXPECT_EQ(b->name(), "Normal");
    const eng::Transform& cam = ViewCamera().transform();
    // Compared before any frame runs, since the bullet would otherwise have left its starting
    // point.
    EXPECT_LT(glm::length(b->transform().position() - cam.position()), 1e-4f);
    EXPECT_GT(glm::dot(b->transform().forward(), cam.forward()), 0.99999f);
    StepSeconds(2.1);
    // After 2.1 s the 2 s lifetime is over, and the rifle's reference to the removed bullet reads
    // as null.
    EXPECT_EQ(gun.bullet.Get(), nullptr);
}

TEST_F(GunTest, SpreadTiltsEachBulletWithinItsThousandths) {
    SceneOptions o;
    // The spread is in thousandths: 50 means up to 0.05 on an axis of the direction.
    o.rifleFields = R"("BulletNum": 4, "Spread": 50)";
    Play(o);
    AimAtTheWall(View());
    Controls().ShootbtnClick();
    const eng::Vector3 fwd = ViewCamera().transform().forward();
    int copies = 0, tilted = 0;
    engine().activeScene().ForEach([&](eng::GameObject* g) {
        // Counts the root objects alone; spawned bullets have no parent, so anything of that name
        // further down the tree is left out.
        if (g->name() != "Normal" || g->parent()) return;
        ++copies;
        const eng::Vector3 d = g->transform().forward();
        // Each axis moves by at most 0.05 before normalising: within about 5 degrees.
        EXPECT_GT(glm::dot(d, fwd), std::cos(5.0f * eng::math::kDeg2Rad));
        if (glm::dot(d, fwd) < 0.99999f) ++tilted;
    });
    EXPECT_EQ(copies, 4);
    // The tilt is random and may come out near zero for a bullet, so one visibly tilted copy is
    // enough.
    EXPECT_GT(tilted, 0);
}

// A row of the bullet choice table. A null aimAt stands for a shot at the wall, away from the
// figures.
struct ChoiceCase {
    const char* name;
    const char* aimAt;
    int kills;       // TotalNoOfEnemyKill; no kill counted yet
    bool cinematic;  // the cinematic template spawned at the muzzle, the figure frozen
};

// The cinematic bullet needs three things together: the shot would complete the mission, the
// target is an enemy and not a civilian, and the part is a head or a body not hit before. The
// false rows each break one of them.
const ChoiceCase kChoiceCases[] = {
    {"head, last kill", "Target/Head", 1, true},
    {"head, two left", "Target/Head", 2, false},
    {"body, last kill, not hit before", "Target/Body", 1, true},
    {"body, last kill, hit before", "Wounded/Body", 1, false},
    {"civilian root with a head tag", "Civilian/Head", 1, false},
    {"untagged", "Crate", 1, false},
    {"ground", nullptr, 1, false},
};

TEST_F(GunTest, BulletChoice) {
    for (const ChoiceCase& c : kChoiceCases) {
        Fresh();
        SceneOptions o;
        o.kills = c.kills;
        Play(o);
        eng::GameObject* target = Find(c.aimAt ? c.aimAt : "Backstop");
        if (c.aimAt) Face(c.aimAt);
        else AimAtTheWall(View());
        // The mover and the animator sit on the figure's root, while the aim is at a child of it.
        target = target->root();
        Controls().ShootbtnClick();
        Gun& gun = Rifle(0);
        eng::GameObject* b = gun.bullet.Get();
        ASSERT_NE(b, nullptr) << c.name;
        EXPECT_EQ(b->name(), c.cinematic ? "Cinematic" : "Normal") << c.name;
        // The cinematic bullet starts at the muzzle, the ordinary one at the camera. No frame has
        // run since the click, so both are still at their start.
        const eng::Vector3 start = c.cinematic ? gun.BulletTransform->position() : ViewCamera().transform().position();
        EXPECT_LT(glm::length(b->transform().position() - start), 1e-4f) << c.name;
        EXPECT_EQ(Gun::enemyDeathConform, c.cinematic) << c.name;
        EXPECT_EQ(Find("Player/AssaultRifle01/Body/Muzzle/MuzzleFlash")->activeSelf(), c.cinematic) << c.name;
        // Targets such as the crate need not have a mover or an animator, so these checks apply
        // where one exists.
        if (auto* mover = target->GetComponent<eng::SplineFollower>()) {
            EXPECT_EQ(mover->IsPaused(), c.cinematic) << c.name;
        }
        if (auto* animator = target->GetComponent<eng::Animator>()) {
            EXPECT_EQ(animator->enabled(), !c.cinematic) << c.name;
        }
    }
}

TEST_F(GunTest, ShotAfterACinematicShotIsOrdinaryAgain) {
    SceneOptions o;
    o.kills = 1;
    o.extraObjects = R"({ "name": "KillCam", "tag": "myActionCam", "components": [ { "type": "WeaponTest_myActionCam" } ] })";
    Play(o);
    Face("Target/Head");
    Controls().ShootbtnClick();
    ASSERT_EQ(Rifle(0).bullet->name(), "Cinematic");
    EXPECT_EQ(Get<FakeActionCam>("KillCam")->enemy.Get(), Find("Target/Head"));  // told what it will see
    ASSERT_TRUE(WaitReady());
    Face("Crate");
    Controls().ShootbtnClick();
    ASSERT_NE(Rifle(0).bullet.Get(), nullptr);
    EXPECT_EQ(Rifle(0).bullet->name(), "Normal");
    // The camera is told about the target of an ordinary shot too, so it does not keep pointing at
    // the earlier head.
    EXPECT_EQ(Get<FakeActionCam>("KillCam")->enemy.Get(), Find("Crate"));
}

TEST_F(GunTest, MissionCompletingShotCountsRemainingKillsUnsigned) {
    struct Case {
        int kills, counted;
        bool completing;
    };
    // Remaining kills of 1 or 0 count as completing: 3 - 2 = 1 and 3 - 3 = 0. With 4 counted the
    // difference would be -1, which as an unsigned number is huge, so the answer is no.
    for (const Case& c : {Case{3, 1, false}, Case{3, 2, true}, Case{3, 3, true}, Case{3, 4, false}}) {
        Fresh();
        SceneOptions o;
        o.kills = c.kills;
        LoadScene(o);
        // Set after loading, so that the scene's start cannot overwrite it.
        LevelsAndName::CurrentEnemyKill = c.counted;
        EXPECT_EQ(Gun::ShotCompletesMission(), c.completing) << c.counted;
    }
}

TEST_F(GunTest, WithoutACinematicTemplateTheLastShotIsOrdinary) {
    SceneOptions o;
    o.kills = 1;
    // Everything else favours the cinematic bullet, a head and one kill left, so the missing
    // template alone decides. The death flag must stay off as well.
    o.cinematicTemplate = false;
    Play(o);
    Face("Target/Head");
    Controls().ShootbtnClick();
    ASSERT_NE(Rifle(0).bullet.Get(), nullptr);
    EXPECT_EQ(Rifle(0).bullet->name(), "Normal");
    EXPECT_FALSE(Gun::enemyDeathConform);
}

TEST_F(GunTest, ZoomStepsStopAtBothEndsAndDriveTheFieldOfView) {
    Play();
    Gun& gun = Rifle(0);  // 30, 20, 14, 10
    FPSInputController& controls = Controls();
    controls.ZoombtnClick();
    EXPECT_TRUE(Gun::Zooming);
    EXPECT_FALSE(Find("Objective")->activeSelf());  // the mission objective hides behind the scope
    // Six steps through a list of four: the index stops at 3, the last entry, and does not wrap
    // round.
    for (int i = 0; i < 6; ++i) Holder().ZoomAdjust(1);
    EXPECT_EQ(gun.IndexZoom, 3);
    Step();
    // A tenth of the way per frame.
    const float before = ViewCamera().fieldOfView;
    Step();
    // For example, from 55 towards 10 a frame takes off 4.5 and gives 50.5.
    EXPECT_NEAR(ViewCamera().fieldOfView, before + (10.0f - before) * 0.1f, 1e-3f);
    StepSeconds(2.0);
    EXPECT_NEAR(ViewCamera().fieldOfView, 10.0f, 0.01f);
    // The multiplier is the current field of view step times 0.016, so 0.16 at 10; a stronger zoom
    // turns the view more slowly.
    EXPECT_NEAR(View().sensitivityXMult, 10.0f * 0.016f, 1e-5f);  // zoomed sensitivity follows the step
    for (int i = 0; i < 6; ++i) Holder().ZoomAdjust(-1);
    EXPECT_EQ(gun.IndexZoom, 0);
    controls.ZoombtnClick();
    EXPECT_FALSE(Gun::Zooming);
    EXPECT_TRUE(Find("Objective")->activeSelf());
    StepSeconds(2.0);
    EXPECT_NEAR(ViewCamera().fieldOfView, 60.0f, 0.01f);
    // Leaving the zoom brings back the rifle's normal multiplier.
    EXPECT_FLOAT_EQ(View().sensitivityXMult, gun.MouseSensitive);
}

TEST_F(GunTest, EmptyZoomListLeavesTheFieldOfViewWhileZoomed) {
    SceneOptions o;
    o.rifleFields = R"("ZoomFOVLists": [])";
    Play(o);
    Controls().ZoombtnClick();
    // With no entries there is no valid step, so the index has to stay at 0 rather than move to 1.
    Holder().ZoomAdjust(1);
    EXPECT_EQ(Rifle(0).IndexZoom, 0);
    StepSeconds(1.0);
    EXPECT_FLOAT_EQ(ViewCamera().fieldOfView, 60.0f);
}

TEST_F(GunTest, SwitchingResetsZoomAndKeepsEachMagazine) {
    Play();
    Controls().ZoombtnClick();
    Holder().ZoomAdjust(1);
    StepSeconds(1.0);
    // A value to recognise this rifle's magazine by when it is selected again at the end.
    Rifle(0).Clip = 2;
    Controls().GunSwitchbtnClick();
    EXPECT_EQ(Holder().Current(), &Rifle(1));
    EXPECT_FALSE(Gun::Zooming);
    EXPECT_EQ(Rifle(1).IndexZoom, 0);
    // No frame has run since the switch, so the field of view is put back at once instead of
    // easing out as it does when the zoom is closed.
    EXPECT_FLOAT_EQ(ViewCamera().fieldOfView, 60.0f);
    EXPECT_FALSE(Rifle(0).gameObject().activeSelf());
    // From rifle 1, five more presses go through 2, 3, 4 and 5 and then back to 0.
    for (int i = 0; i < 5; ++i) Controls().GunSwitchbtnClick();  // wraps round to the first
    EXPECT_EQ(Holder().Current(), &Rifle(0));
    // One bindable name for both forms: with an index it selects that rifle, without one the next.
    ASSERT_TRUE(Holder().CallMethod("SwitchGun", 4));
    EXPECT_EQ(Holder().Current(), &Rifle(4));
    ASSERT_TRUE(Holder().CallMethod("SwitchGun"));
    EXPECT_EQ(Holder().Current(), &Rifle(5));
    Holder().SwitchGun(0);
    // Switching deactivates a rifle but leaves its magazine as it was; the zoom step is the part
    // that is reset.
    EXPECT_EQ(Rifle(0).Clip, 2);
    EXPECT_EQ(Rifle(0).IndexZoom, 0);
}

TEST_F(GunTest, SwitchingDoesNothingWhileTheViewCameraIsDisabled) {
    Play();
    // With the view camera off the call must change nothing at all: neither the selection nor the
    // active object.
    ViewCamera().SetEnabled(false);
    Holder().SwitchGun(2);
    EXPECT_EQ(Holder().Current(), &Rifle(0));
    EXPECT_TRUE(Rifle(0).gameObject().activeSelf());
}

TEST_F(GunTest, SoundPitchFollowsSlowMotionDownToHalf) {
    Play();
    // The pitch equals the time scale down to 0.5 and stays there, so 0.3 and 0.01 both give 0.5.
    const std::pair<float, float> cases[] = {{1.0f, 1.0f}, {0.7f, 0.7f}, {0.5f, 0.5f}, {0.3f, 0.5f}, {0.01f, 0.5f}};
    for (auto [scale, pitch] : cases) {
        eng::Time::SetTimeScale(scale);
        Step();
        EXPECT_FLOAT_EQ(Rifle(0).audiosource->pitch, pitch) << scale;
    }
    // The time scale is global and would slow down whatever runs next.
    eng::Time::SetTimeScale(1.0f);
}

TEST_F(GunTest, VolumeFollowsTheSavedSoundSettingOneSecondAfterStart) {
    Play();
    // Written after the rifle has started, so the old volume is still expected here and the new
    // one must be picked up later.
    eng::PlayerPrefs::SetFloat(SavedKeys::Sound, 0.25f);
    EXPECT_FLOAT_EQ(Rifle(0).audiosource->volume, 1.0f);
    StepSeconds(1.1);
    EXPECT_FLOAT_EQ(Rifle(0).audiosource->volume, 0.25f);
}

TEST_F(GunTest, OverlayDrawsTheScopeOffCentreOrTheTranslucentCrosshair) {
    Play();
    Step();
    // Keeps the textured draws of the last overlay and drops the other kinds, such as text, so
    // that images can be counted.
    auto images = [] {
        std::vector<eng::Draw2D> out;
        for (const eng::Draw2D& d : eng::UISystem::LastOverlayCommands())
            if (d.kind == eng::EDraw2DKind::Texture) out.push_back(d);
        return out;
    };
    const Gun& gun = Rifle(0);
    std::vector<eng::Draw2D> unzoomed = images();
    ASSERT_EQ(unzoomed.size(), 1u);
    const float w = static_cast<float>(gun.CrosshairImg->width), h = static_cast<float>(gun.CrosshairImg->height);
    // The screen is 1920 by 1080, so the crosshair is centred on 960, 540 at the size of its
    // texture.
    EXPECT_EQ(unzoomed[0].rect, (eng::Rect{960 - w / 2, 540 - h / 2, w, h}));
    EXPECT_FLOAT_EQ(unzoomed[0].color.a, 0.8f);

    Controls().ZoombtnClick();
    Step();
    // The scope is a square of 1.8 screen heights, 1944 pixels, which is wider than the screen.
    const float side = 1080 * 1.8f;  // 16:9 is below the 1.9 aspect
    EXPECT_FLOAT_EQ(gun.scopeSize, side);
    bool scope = false;
    // Looks for the scope by its rectangle, since other images may be drawn with it. Its centre is
    // at 0.505 of the width, 969.6, so the left edge lies at -2.4.
    for (const eng::Draw2D& d : images())
        if (d.rect == eng::Rect{1920 * 0.505f - side / 2, 540 - side / 2, side, side}) {
            scope = true;
            EXPECT_FLOAT_EQ(d.color.a, 1.0f);
        }
    EXPECT_TRUE(scope);

    Manager().pauseFun();
    // The commands read are those of the last drawn frame, so a frame has to pass before the pause
    // shows in them.
    Step();
    EXPECT_TRUE(images().empty());  // neither the scope, the crosshair nor the dial while paused
}

}  // namespace
}  // namespace weapon_test

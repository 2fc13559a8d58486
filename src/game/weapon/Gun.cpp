/*
 * Runs a rifle's firing cycle, its scope and its sway. The state in gunState is 0 for ready, 1 for
 * cooling down after a shot, 2 for working the bolt, 3 for needing a reload and 4 for reloading;
 * Shoot starts the cycle and StepCycle moves it on each frame. A shot casts a ray from the camera
 * into hit1, from which ChooseBullet picks the ordinary or the cinematic prefab before
 * SpawnBullets creates it. Zooming is static, so all rifles share one scope state, while only an
 * active rifle steps its cycle and writes the view's sensitivity.
 */
#include "game/weapon/Gun.h"

#include <algorithm>
#include <cmath>
#include <limits>

#include "engine/anim/Animator.h"
#include "engine/anim/SplineFollower.h"
#include "engine/runtime/PlayerPrefs.h"
#include "engine/ui/GUI.h"
#include "engine/ui/Screen.h"
#include "game/core/SavedKeys.h"
#include "game/mission/GamePlayManager.h"
#include "game/mission/LevelsAndName.h"
#include "game/targets/Hit_Body.h"
#include "game/weapon/Crosshair.h"
#include "game/weapon/FPSController.h"
#include "game/weapon/WeaponLiterals.h"
#include "game/weapon/WeaponPeers.h"

ENG_REGISTER(Gun);

bool Gun::Zooming = false;
bool Gun::enemyDeathConform = false;
ENG_STATIC_RESET([] {
    Gun::Zooming = false;
    Gun::enemyDeathConform = false;
});

namespace {

using namespace WeaponLiterals;

constexpr float kLowerBy = 1.0f;             // a selected rifle starts this far below its rest pose
constexpr float kNarrowScope = 1.8f;         // scope side per screen height below the aspect 1.9
constexpr float kWideScope = 2.2f;
constexpr float kWideAspect = 1.9f;
constexpr float kScopeCentreX = 0.505f;      // horizontal centre of the scope picture
constexpr float kClipDone = 0.9f;            // a bolt or reload clip past this is finished
constexpr float kStateFade = 0.5f;           // cross-fade into the bolt and reload clips
constexpr float kIdleFade = 0.3f;            // cross-fade back to the idle clip
constexpr float kZoomFollow = 0.1f;          // share of the way the field of view moves per frame
constexpr float kZoomSensitivity = 0.16f / 10.0f;
constexpr float kMinPitch = 0.5f;            // lowest sound pitch in slow motion
constexpr float kSpreadUnit = 0.001f;
constexpr float kCaseForce = 2.0f;
constexpr float kCaseTorque = 10.0f;
constexpr float kCaseLifetime = 5.0f;
constexpr eng::Vector3 kBoltStartKick{0, 0, 20};
constexpr float kBoltStartStun = 0.2f;
constexpr eng::Vector3 kCaseKick{0, 0, -5};
constexpr float kCaseStun = 0.1f;
constexpr float kVolDelay = 1.0f;

// Bullets is assigned from Bullets1 or Bullets2, so its kind is found by comparing path and object
// handle. If both slots hold the same prefab, it counts as ordinary.
bool SamePrefab(const eng::Prefab& a, const eng::Prefab& b) {
    return a.path == b.path && a.object.GetHandle() == b.object.GetHandle();
}

/// The body-hit rule: the root's Hit_Body has counted no hit yet. A component that only reports
/// the type name (a scripted stand-in) is read through its listed "totalHit"; a root without
/// either gets the ordinary bullet.
bool TargetNotHitBefore(eng::GameObject& root) {
    if (const Hit_Body* body = root.GetComponent<Hit_Body>()) return body->totalHit == 0;
    eng::Component* hitBody = root.GetComponentByName(HitBodyType);
    if (!hitBody) return false;
    return weapon::ReadIntField(*hitBody, TotalHitField, 1) == 0;
}

bool CinematicTag(const eng::GameObject& go) {
    return go.CompareTag(EnemyTag) || go.CompareTag(EnemyHeadTag) || go.CompareTag(BossHeadTag) ||
           go.CompareTag(BossBodyTag);
}

}  // namespace

std::function<bool(eng::GameObject&)>& Gun::CinematicBodyHitHook() {
    static std::function<bool(eng::GameObject&)> hook = TargetNotHitBefore;
    return hook;
}

void Gun::Describe(eng::Schema& s) {
    s.Field("BulletTransform", BulletTransform);
    s.Field("Bullets1", Bullets1);
    s.Field("Bullets2", Bullets2);
    s.Field("muzzleFlash", muzzleFlash);
    s.Field("LifeTimeBullet", LifeTimeBullet);
    s.Field("Shell", Shell);
    s.Field("ShellSpawn", ShellSpawn);
    s.Field("NormalCamera", NormalCamera);
    s.Field("FireRate", FireRate);
    s.Field("KickPower", KickPower);
    s.Field("ZoomFOVLists", ZoomFOVLists);
    s.Field("CooldownTime", CooldownTime);
    s.Field("BoltTime", BoltTime);
    s.Field("CrosshairImg", CrosshairImg);
    s.Field("CrosshairZoom", CrosshairZoom);
    s.Field("HideGunWhileZooming", HideGunWhileZooming);
    s.Field("SoundGunFire", SoundGunFire);
    s.Field("SoundBoltStart", SoundBoltStart);
    s.Field("SoundBoltEnd", SoundBoltEnd);
    s.Field("SoundReloadStart", SoundReloadStart);
    s.Field("SoundReloadEnd", SoundReloadEnd);
    s.Field("MouseSensitive", MouseSensitive);
    s.Field("MouseSensitiveZoom", MouseSensitiveZoom);
    s.Field("SemiAuto", SemiAuto);
    s.Field("InfinityAmmo", InfinityAmmo);
    s.Field("BulletNum", BulletNum);
    s.Field("Spread", Spread);
    s.Field("ClipSize", ClipSize);
    s.Field("AmmoPackMax", AmmoPackMax);
    s.Field("IdlePose", IdlePose);
    s.Field("ShootPose", ShootPose);
    s.Field("ReloadPose", ReloadPose);
    s.Field("BoltPose", BoltPose);
    s.Field("Active", Active);
    s.Field("AmmoIn", AmmoIn);
    s.Field("Clip", Clip);
    s.Field("AmmoPack", AmmoPack);
    s.Field("gunState", gunState);
    s.Field("IndexZoom", IndexZoom);
    s.Field("timefire", timefire);
    s.Field("cooldowntime", cooldowntime);
    s.Field("boltout", boltout);
    s.Field("fovTemp", fovTemp);
    s.Field("scopeSize", scopeSize);
    s.Field("rotationTemp", rotationTemp);
    s.Field("positionTemp", positionTemp);
    s.Field("Bullets", Bullets);
    s.Field("bullet", bullet);
    s.Field("audiosource", audiosource);
    s.Field("audioGO", audioGO);
    s.Field("additionalcamera", additionalcamera);
    s.Field("FPSmotor", FPSmotor);
    s.Static("Zooming", Zooming);
    // Listed as a field, not a read-only static: the mission run clears it by name when a
    // walking target starts (it has no header of this layer).
    s.Field("enemyDeathConform", enemyDeathConform);
    s.Method("Shoot", &Gun::Shoot);
    s.Method("Zoom", &Gun::Zoom);
    s.Method("ZoomDelta", &Gun::ZoomDelta);
    s.Method("Reload", &Gun::Reload);
    s.Method("SetActive", &Gun::SetActive);
    s.Method("Vol", &Gun::Vol);
}

void Gun::TakeRestPose() {
    // Awake and SetActive both lower the rifle after calling this, and either may come first. A
    // second capture would take the lowered position for the rest pose.
    if (mRestTaken) return;
    mRestTaken = true;
    rotationTemp = transform().localRotation();
    positionTemp = transform().localPosition();
}

void Gun::Awake() {
    TakeRestPose();
    // Only the starting position is lowered; FixedUpdate then eases the rifle up towards
    // positionTemp, which shows as raising it.
    transform().SetLocalPosition(positionTemp - eng::math::Up() * kLowerBy);
    const float W = static_cast<float>(eng::Screen::width());
    const float H = static_cast<float>(eng::Screen::height());
    // A 1920x1080 screen has aspect 1.78 and gets 1.8 * 1080 = 1944 pixels; 2400x1080 has 2.22 and
    // gets 2376. The height test keeps a zero height out of the division.
    scopeSize = H * (H > 0 && W / H < kWideAspect ? kNarrowScope : kWideScope);
}

void Gun::Start() {
    enemyDeathConform = false;
    Bullets = Bullets1;
    if (eng::GameObject* bg = eng::GameObject::Find(MusicObject))
        if (auto* src = bg->GetComponent<eng::AudioSource>()) audioGO = src;
    if (eng::GameObject* ev = eng::GameObject::Find(EventCameraObject))
        if (auto* cam = ev->GetComponent<eng::Camera>()) additionalcamera = cam;
    // The method is looked up by this string, so it has to match the method's name.
    Invoke("Vol", kVolDelay);
    if (eng::Animation* a = Anim()) {
        // States 2 and 4 end on clip progress, so the clips have to advance even while the rifle
        // is not visible; otherwise the cycle would wait.
        a->animateWhenOffScreen = true;
        a->cullingType = eng::EAnimationCulling::AlwaysAnimate;
    }
    if (eng::GameObject* root = gameObject().root()) FPSmotor = root->GetComponentInChildren<FPSController>(true);
    Zooming = false;
    audiosource = GetComponent<eng::AudioSource>();
    // The chamber starts with at most one round: 5 becomes 1, while 0 stays 0 and makes the first
    // ready frame work the bolt.
    if (AmmoIn >= 2) AmmoIn = 1;
    // The unzoomed field of view is taken from the camera only when no positive value is set
    // already.
    if (fovTemp <= 0.0f && NormalCamera) fovTemp = NormalCamera->fieldOfView;
}

eng::Animation* Gun::Anim() const { return GetComponent<eng::Animation>(); }

float Gun::ClipProgress(const std::string& clip) const {
    eng::Animation* a = Anim();
    const eng::AnimationState* state = a ? a->State(clip) : nullptr;
    // A rifle without the clip counts it as played through, so the cycle does not hang on it.
    return state ? state->normalizedTime() : std::numeric_limits<float>::infinity();
}

bool Gun::ShotCompletesMission() {
    GamePlayManager* manager = GamePlayManager::Static.Get();
    const LevelsAndName* mission = manager ? manager->CurrentMission() : nullptr;
    if (!mission) return false;
    // The count is taken before this shot can score. With 5 kills needed, 4 made leaves 1, which
    // is the last shot; 6 made gives -1, which becomes a huge unsigned number and fails the test.
    const int remaining = mission->TotalNoOfEnemyKill - LevelsAndName::CurrentEnemyKill;
    // Unsigned on purpose: a negative remaining count (more kills than needed) is not the last shot.
    return static_cast<unsigned>(remaining) <= 1u;
}

void Gun::PlayOwn(const eng::Asset<eng::AudioClip>& clip) {
    eng::AudioSource* src = audiosource.Get();
    if (src && clip && src->isActiveAndEnabled()) src->PlayOneShot(clip);
}

void Gun::Shoot() {
    if (!Active || GamePlayManager::isMFailed || GamePlayManager::isMCleared || GamePlayManager::isPaused) return;
    // With FireRate 0.5, a shot at 10.0 blocks the next one up to and including 10.5. The sum is
    // done in double, like the clock.
    if (!(eng::Time::time() > static_cast<double>(timefire) + FireRate)) return;
    // A shot needs the ready state and a chambered round, so pulling the trigger during cooldown,
    // bolt or reload has no effect and is not remembered.
    if (gunState != 0 || AmmoIn < 1) return;

    // This only stores the recoil. The pivot turns at the next ApplyLook, so the ray and the
    // bullets below still use the aim from before the kick.
    if (FPSController* view = FPSmotor.Get()) view->stunY = KickPower;
    PlayOwn(SoundGunFire);

    // hit1 outlives the call, so it is cleared first; after a miss, or without a camera, the
    // previous target would otherwise be taken as hit again.
    hit1.Reset();
    if (eng::Camera* cam = NormalCamera.Get()) {
        const eng::Transform& ct = cam->transform();
        eng::Physics::Raycast(ct.position(), ct.forward(), hit1, eng::kInfiniteDistance, eng::kDefaultRaycastLayers);
    }
    ChooseBullet();
    SpawnBullets();

    // Allows state 2 to throw one case for this shot.
    boltout = false;
    if (eng::Animation* a = Anim()) {
        a->Stop();
        a->Play(ShootPose);
    }
    // One moment feeds two checks: timefire holds back the next Shoot, and cooldowntime times the
    // way out of state 1.
    timefire = cooldowntime = static_cast<float>(eng::Time::time());

    // A semi-automatic rifle skips states 1 and 2. The case leaves at once and the next round
    // comes straight from the magazine, so Clip 3 becomes 2 with AmmoIn still 1. An empty magazine
    // leads to state 3.
    if (SemiAuto) {
        EjectCase();
        if (Clip <= 0) {
            gunState = 3;
        } else {
            AmmoIn = 1;
            --Clip;
        }
    } else {
        // The chamber is now empty, so when the cooldown returns to state 0, StepCycle finds
        // AmmoIn below 1 and works the bolt.
        gunState = 1;
        --AmmoIn;
    }
}

void Gun::ChooseBullet() {
    // Every shot is ordinary unless this hit is the cinematic kill. Keeping the previous shot's
    // cinematic template instead would fire no bullet at all at most tags, and a civilian is
    // never frozen.
    Bullets = Bullets1;
    eng::GameObject* hitObject = hit1.collider ? &hit1.collider->gameObject() : nullptr;
    if (!hitObject) return;
    // The civilian tag is checked on the root, so it covers every part of the figure. The enemy
    // tags below are checked on the hit part itself, since they tell head from body.
    eng::GameObject* root = hitObject->root();
    if (root->CompareTag(CivilianTag)) return;
    // Must come before FreezeTarget: without a cinematic prefab the target would be stopped
    // although only an ordinary bullet flies.
    if (Bullets2.empty()) return;
    if (hitObject->CompareTag(EnemyHeadTag)) {
        // A head hit only has to complete the mission; a body hit further down must also be the
        // first on that target.
        if (ShotCompletesMission()) {
            Bullets = Bullets2;
            FreezeTarget(*root);
        }
    } else if (hitObject->CompareTag(EnemyTag)) {
        if (ShotCompletesMission() && TargetNotHitBefore(*root)) {
            FreezeTarget(*root);
            Bullets = Bullets2;
        }
    }
}

void Gun::FreezeTarget(eng::GameObject& root) {
    // Stops the target's path and its animation, so it stays in place and in pose while the
    // cinematic bullet is on its way.
    enemyDeathConform = true;
    if (auto* mover = root.GetComponent<eng::SplineFollower>()) mover->Pause();
    if (auto* animator = root.GetComponent<eng::Animator>()) animator->SetEnabled(false);
}

void Gun::SpawnBullets() {
    eng::Camera* cam = NormalCamera.Get();
    if (!cam || Bullets.empty()) return;
    const eng::Transform& ct = cam->transform();
    const bool ordinary = SamePrefab(Bullets, Bullets1);
    eng::GameObject* hitObject = hit1.collider ? &hit1.collider->gameObject() : nullptr;
    for (int i = 0; i < BulletNum; ++i) {
        if (eng::AudioSource* music = audioGO.Get()) {
            music->mute = false;
            music->volume = eng::PlayerPrefs::GetFloat(SavedKeys::Music);
        }
        if (!ordinary)
            if (eng::GameObject* flash = muzzleFlash.Get()) flash->SetActive(true);

        eng::GameObject* spawned = nullptr;
        if (ordinary) {
            // Ordinary bullets start at the camera and are created on a miss too, so they leave
            // along the line of sight.
            spawned = eng::Instantiate(Bullets, ct.position(), ct.rotation());
        } else if (hitObject && CinematicTag(*hitObject)) {
            // The cinematic bullet starts at BulletTransform when that is set, and otherwise at
            // the camera.
            const eng::Vector3 at = BulletTransform ? BulletTransform->position() : ct.position();
            spawned = eng::Instantiate(Bullets, at, ct.rotation());
        }
        if (!spawned) continue;
        bullet = spawned;

        const float a = static_cast<float>(eng::Random::Range(-Spread, Spread));
        const float b = static_cast<float>(eng::Random::Range(-Spread, Spread));
        const float c = static_cast<float>(eng::Random::Range(-Spread, Spread));
        // Each axis is shifted by up to Spread * 0.001 on a forward vector of length 1. Spread 10
        // gives at most 0.01, about 0.6 degrees per axis.
        spawned->transform().SetForward(ct.forward() + eng::Vector3{a, b, c} * kSpreadUnit);

        // The action camera is reached by tag and type name and is told which object the ray hit;
        // that is null after a miss.
        if (eng::GameObject* camObject = eng::GameObject::FindWithTag(ActionCamTag))
            if (eng::Component* actionCam = camObject->GetComponentByName(ActionCamType))
                eng::WriteObjectField(*actionCam, ActionCamEnemyField, hitObject);

        eng::Destroy(spawned, LifeTimeBullet);
    }
}

void Gun::EjectCase() {
    eng::Transform* at = ShellSpawn.Get();
    // A rifle without a case prefab or an ejection point simply throws no case.
    if (Shell.empty() || !at) return;
    eng::GameObject* shell = eng::Instantiate(Shell, at->position(), at->rotation());
    if (!shell) return;
    if (auto* body = shell->GetComponent<eng::Rigidbody>()) {
        // Pushes the case out along the right axis of the ejection point; the random torque makes
        // each one tumble differently.
        body->AddForce(at->right() * kCaseForce);
        body->AddTorque(eng::math::EulerAngles(eng::Random::rotation()) * kCaseTorque);
    }
    eng::Destroy(shell, kCaseLifetime);
}

void Gun::Update() {
    eng::Animation* a = Anim();
    // StepCycle uses the animation without checking it again, so this test has to stay ahead of
    // the call.
    if (!a || !Active) return;
    FPSController* view = FPSmotor.Get();
    eng::Camera* cam = NormalCamera.Get();
    if (HideGunWhileZooming && view && cam && cam->enabled()) view->HideGun(!Zooming);
    StepCycle();
    StepZoomView();
    // Sound drops with slow motion but not below half pitch: time scale 0.7 gives 0.7, and 0.2
    // gives 0.5.
    if (eng::AudioSource* src = audiosource.Get()) src->pitch = std::max(eng::Time::timeScale(), kMinPitch);
}

void Gun::StepCycle() {
    eng::Animation* a = Anim();
    FPSController* view = FPSmotor.Get();
    switch (gunState) {
        case 0:
            if (AmmoIn < 1) {
                if (Clip > 0) {
                    // State 2 is timed by this clip's progress, so the clip has to begin afresh
                    // for each shot.
                    a->Stop(BoltPose);
                    a->CrossFade(BoltPose, kStateFade);
                    gunState = 2;
                    if (Zooming && view) {
                        view->localCameraRotationOffset = kBoltStartKick;
                        view->stunY = kBoltStartStun;
                    }
                    PlayOwn(SoundBoltStart);
                    // The round leaves the magazine as the bolt starts, and AmmoIn becomes 1 only
                    // when the bolt clip is done. Clip 4 becomes 3 here.
                    --Clip;
                }
                // The magazine's last cartridge went into the bolt: reload straight away.
                if (Clip <= 0) gunState = 3;
            }
            break;
        case 1:
            if (eng::Time::time() >= static_cast<double>(cooldowntime) + CooldownTime) gunState = 0;
            break;
        case 2: {
            const float t = ClipProgress(BoltPose);
            // Progress stays above BoltTime for many frames, so boltout keeps the case to one per
            // cycle. BoltTime is a share of the clip, not seconds.
            if (t > BoltTime && !Shell.empty() && ShellSpawn && !boltout) {
                EjectCase();
                boltout = true;
                if (Zooming && view) {
                    view->localCameraRotationOffset = kCaseKick;
                    view->stunY = kCaseStun;
                }
            }
            if (t > kClipDone) {
                gunState = 0;
                AmmoIn = 1;
                a->CrossFade(IdlePose, kIdleFade);
                PlayOwn(SoundBoltEnd);
            }
            break;
        }
        case 3:
            // State 3 is left only with a reload clip and at least one spare round. Until then the
            // rifle stays here, and both Shoot and Reload refuse because the state is not 0.
            if (a->HasClip(ReloadPose) && AmmoPack >= 1) {
                a->Stop(ReloadPose);
                a->CrossFade(ReloadPose, kStateFade);
                gunState = 4;
                Zooming = false;
                PlayOwn(SoundReloadStart);
            }
            break;
        case 4:
            if (ClipProgress(ReloadPose) > kClipDone) {
                gunState = 0;
                // The magazine count is replaced, not topped up. With ClipSize 5, a reserve of 12
                // gives Clip 5 and leaves 7; a reserve of 3 gives Clip 3 and leaves 0. With
                // InfinityAmmo the reserve is not reduced.
                if (InfinityAmmo) {
                    Clip = ClipSize;
                } else if (AmmoPack < ClipSize) {
                    Clip = AmmoPack;
                    AmmoPack = 0;
                } else {
                    Clip = ClipSize;
                    AmmoPack -= ClipSize;
                }
                if (Clip > 0) {
                    a->CrossFade(IdlePose, kIdleFade);
                    PlayOwn(SoundReloadEnd);
                }
            }
            break;
        default: break;
    }
}

void Gun::StepZoomView() {
    if (FPSController* view = FPSmotor.Get()) {
        // The zoomed multiplier is recomputed further down, so a new zoom step affects the look
        // speed one frame later.
        const float mult = Zooming ? MouseSensitiveZoom : MouseSensitive;
        view->sensitivityXMult = mult;
        view->sensitivityYMult = mult;
    }
    eng::Camera* cam = NormalCamera.Get();
    if (!cam) return;
    if (!Zooming) {
        // Each frame closes a tenth of the gap: from 60 towards 20 the field of view goes to 56,
        // then 52.4.
        cam->fieldOfView += (fovTemp - cam->fieldOfView) * kZoomFollow;
    } else if (!ZoomFOVLists.empty()) {
        // IndexZoom is a described field and can hold any number, so it is limited before use. The
        // list must not be empty here, or the upper bound would be -1, below the lower one.
        IndexZoom = std::clamp(IndexZoom, 0, static_cast<int>(ZoomFOVLists.size()) - 1);
        const float target = ZoomFOVLists[static_cast<size_t>(IndexZoom)];
        // A narrower view turns more slowly: target 20 with MouseSensitive 1 gives 0.32. This
        // replaces whatever value MouseSensitiveZoom was configured with.
        MouseSensitiveZoom = target * (MouseSensitive * kZoomSensitivity);
        cam->fieldOfView += (target - cam->fieldOfView) * kZoomFollow;
    }
}

void Gun::FixedUpdate() {
    FPSController* view = FPSmotor.Get();
    if (!view || !Active) return;
    eng::CharacterMotor* motor = view->motor.Get();
    if (!motor) return;
    // Half the motor's speed is compared, so the stronger sway above 2 needs a velocity over 4.
    // Values from 1 to 2 keep the defaults set below.
    const float speed = std::clamp(glm::length(motor->velocity) * 0.5f, 0.0f, 10.0f);
    float amplitude = 0.1f, frequency = 1.0f;
    if (speed > 2.0f) {
        amplitude = 0.2f;
        frequency = 1.4f;
    } else if (speed < 1.0f) {
        amplitude = 0.05f;
        frequency = 0.0f;
    }
    const float t = static_cast<float>(eng::Time::time());
    const float dt = eng::Time::deltaTime();
    const eng::Vector3 target = positionTemp + eng::Vector3{std::sin(t * 5.0f * frequency) * 0.2f * amplitude,
                                                            std::cos(t * 10.0f * frequency) * 0.3f * amplitude, 0.0f};
    eng::Transform& tr = transform();
    // The same step brings a lowered rifle up after selection. The cap at 1 prevents overshooting
    // when dt exceeds a quarter second.
    tr.SetLocalPosition(eng::math::Lerp(tr.localPosition(), target, std::min(1.0f, dt * 4.0f)));
    // The view's turn in the last frame offsets the rifle's pitch and yaw, and sideways move input
    // rolls it by up to 7 degrees per unit. Without turning or input it settles back on its rest
    // rotation.
    const eng::Vector3 angles = eng::math::EulerAngles(rotationTemp) +
                                eng::Vector3{view->rotationDif.x, view->rotationDif.y, view->direction.x * 7.0f};
    tr.SetLocalRotation(eng::math::Slerp(tr.localRotation(), eng::math::Euler(angles), dt * 3.0f));
}

void Gun::OnGUI() {
    if (!Active || GamePlayManager::isPaused || GamePlayManager::isMFailed) return;
    eng::Camera* cam = NormalCamera.Get();
    if (!cam || !cam->isActiveAndEnabled()) return;
    const float W = static_cast<float>(eng::Screen::width());
    const float H = static_cast<float>(eng::Screen::height());
    if (Zooming) {
        // The scope is a square larger than the screen height. At 1920x1080 with size 1944 its
        // left edge is 969.6 - 972 = -2.4 and its top is 540 - 972 = -432, so the overhang is cut
        // off.
        if (CrosshairZoom)
            eng::GUI::DrawTexture({W * kScopeCentreX - scopeSize / 2, H / 2 - scopeSize / 2, scopeSize, scopeSize},
                                  CrosshairZoom);
    } else {
        Crosshair::DrawCentred(CrosshairImg);
    }
    // Rendered after the crosshair calls, and only while that camera is active and enabled.
    if (eng::Camera* extra = additionalcamera.Get())
        if (extra->isActiveAndEnabled()) extra->Render();
}

void Gun::Zoom() {
    Zooming = !Zooming;
    // The objective display is hidden while the scope is up and comes back when it is lowered.
    if (GamePlayManager* manager = GamePlayManager::Static.Get())
        if (eng::GameObject* objective = manager->missionObjective.Get()) objective->SetActive(!Zooming);
}

void Gun::ZoomDelta(int plus) {
    if (!Active) return;
    // Converted to int before subtracting, so an empty list gives -1 and no step up. With three
    // entries the index stays within 0 to 2.
    const int last = static_cast<int>(ZoomFOVLists.size()) - 1;
    // Any value below 1, including 0, steps down; the size of the value does not matter.
    if (plus >= 1) {
        if (IndexZoom < last) ++IndexZoom;
    } else if (IndexZoom > 0) {
        --IndexZoom;
    }
}

void Gun::Reload() {
    // Accepted only in the ready state, so a running bolt or reload is not cut short.
    if (gunState == 0) gunState = 3;
}

void Gun::SetActive(bool active) {
    // Has to precede the lowering below, because this can be the first call on a rifle that has
    // not woken up yet.
    TakeRestPose();
    Active = active;
    gameObject().SetActive(active);
    Zooming = false;
    IndexZoom = 0;
    transform().SetLocalPosition(positionTemp - eng::math::Up() * kLowerBy);
    // fovTemp can still be 0 before Start has run; writing it then would give the camera a field
    // of view of 0.
    if (eng::Camera* cam = NormalCamera.Get())
        if (fovTemp > 0.0f) cam->fieldOfView = fovTemp;
}

void Gun::Vol() {
    if (eng::AudioSource* src = audiosource.Get()) src->volume = eng::PlayerPrefs::GetFloat(SavedKeys::Sound);
}

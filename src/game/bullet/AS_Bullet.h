#pragma once
// AS_Bullet: the player's bullet. A physics body launched toward the point the rifle aimed at,
// which does not rely on physics collisions: after every frame it ray-casts the stretch it flew
// since the previous frame, sorts what the ray met by distance from where it was created, and
// hands each hit, in that order, to the hit receiver (AS_BulletHiter) on the collider.
//
// Life of a bullet:
//   creation   initialPosition; a preset of the scene's action camera, told about the shot
//   start      (for the cinematic bullet: when the kill camera enables the component) aim at the
//              rifle's last aim point, read the flight volume, schedule the launch (qwer) and the
//              end after LifeTime s
//   each frame runningmMagnitude = distance flown (0.2 when not positive; not while paused)
//   after it   face along the velocity; the stretch test (RayShoot); the look-ahead
//              (RunningDetectTarget) until something is hit
// It ends after the stretch test that delivers a hit with DestroyWhenHit, reaches HitCountMax, or
// meets a tag of DestroyerTag; after LifeTime; or when a head or body receiver removes it.
//
// Every collider a stretch meets while the caution state is off raises the alarm 1 s later
// (GamePlayManager::delayCaution; never in mission index 3) and pauses the path follower of its
// root: a bullet that merely passes a walker or a wall alarms the mission.
//
// Collaborators: Gun (hit1, the aim point), GamePlayManager (isPaused, CautionBool, levelIndex,
// delayCaution), AS_ActionCamera / AS_ActionPreset (the camera preset's steps). Literals:
// BulletLiterals.h.
#include <string>
#include <vector>

#include "engine/audio/AudioSource.h"
#include "engine/physics/Physics.h"
#include "engine/runtime/Runtime.h"
#include "game/bullet/BulletLiterals.h"

class AS_ActionPreset;
class AS_BulletHiter;

/// One recorded hit of a stretch, for sorting: its index in the ray's hit list, its distance from
/// the bullet's initialPosition, and the collider's name.
struct casthit {
    int index = 0;
    float distance = 0.0f;
    std::string name;
};

class AS_Bullet : public eng::Behaviour {
    ENG_COMPONENT(AS_Bullet)
public:
    // -- configuration --
    eng::Prefab ParticleHitEnemy;          ///< impact effect on colliders tagged "Enemy" (attached)
    eng::Prefab ParticleHit;               ///< impact effect on objects without a hit receiver
    int Damage = 10;                       ///< damage handed to ragdoll characters; head hits triple it
    float ForceShoot = 1500.0f;            ///< launch speed, m/s
    int LifeTime = 3;                      ///< s from start until the bullet removes itself
    int HitForce = 3000;                   ///< force into a hit body along the flight; damage impulse
    int HitCountMax = 10;                  ///< hits processed in the bullet's life at most
    bool DestroyWhenHit = true;            ///< end after the stretch test of the first hit
    float FirstRaylength = 20.0f;          ///< configured, unused
    float RunningRaylength = 40.0f;        ///< length of the look-ahead ray, m
    float DetectorLength = 2000.0f;        ///< configured, unused
    std::vector<std::string> IgnoreTag{BulletLiterals::PlayerTag};     ///< tags it passes through
    std::vector<std::string> DestroyerTag{BulletLiterals::SceneTag};   ///< tags that end it
    eng::Prefab lineRenderer;              ///< optional trace of each tested stretch (a LineRenderer)

    // -- state --
    eng::Vector3 initialPosition{0.0f};    ///< where the bullet was created
    eng::Vector3 initialVelocity{0.0f};
    eng::Vector3 initialDirection{0.0f};
    eng::Vector3 hitPosition{0.0f};        ///< aim point taken from the rifle (world origin when fresh)
    eng::Vector3 latestPosition{0.0f};     ///< position at the end of the previous frame
    float runningmMagnitude = 0.0f;        ///< m flown in the last frame; 0.2 when not positive
    std::vector<eng::Ref<eng::Collider>> hittedList;  ///< every collider already counted
    int hitcount = 0;
    bool hited = false;                    ///< at least one hit was processed
    bool detected = false;                 ///< something was detected ahead or hit
    bool destroyed = false;                ///< the bullet ends after the current stretch test
    eng::Ref<AS_ActionPreset> actionPreset;   ///< the camera preset of this bullet, or none
    eng::Ref<eng::GameObject> action;         ///< the object "AS_ActionCamera", if any
    eng::Ref<eng::AudioSource> audiosource;   ///< flight sound
    /// The last look-ahead result. Its point stays valid; its collider and transform pointers only
    /// during the frame it was cast in.
    eng::RaycastHit hitcam;

    static constexpr int32_t ignoreWalkThru = BulletLiterals::IgnoreWalkThru;
    static constexpr float kMinStretch = 2.0f;        ///< a stretch is at least this long, m
    static constexpr float kStillMagnitude = 0.2f;    ///< runningmMagnitude when nothing moved
    static constexpr float kLaunchDelay = 0.00002f;   ///< s from start to the launch step
    static constexpr float kEffectLifetime = 7.0f;    ///< s an impact effect lives
    static constexpr float kTraceLifetime = 10.0f;    ///< s a trace copy lives

    void Describe(eng::Schema& s) override;
    void Awake() override;
    void Start() override;
    void Update() override;
    void LateUpdate() override;

    // -- operations --
    /// False when `tag` is one of IgnoreTag.
    bool tagCheck(const std::string& tag) const;
    /// True when `tag` is one of DestroyerTag.
    bool tagDestroyerCheck(const std::string& tag) const;
    /// False when `ob` was counted before; otherwise counts it and returns true.
    bool hitedCheck(eng::Collider* ob);
    /// The stretch test: ray-casts the stretch flown in the last frame and delivers its hits in
    /// order of distance from initialPosition. True when at least one hit was delivered.
    bool RayShoot(bool first);
    /// The look-ahead: tells the preset what the bullet is about to hit.
    void RunningDetectTarget();
    /// The launch step: the body takes initialVelocity and the bullet faces along it.
    void qwer();

private:
    void AlarmOnStretch(const eng::RaycastHit& hit);
    void Deliver(const eng::RaycastHit& hit, eng::Vector3 direction);
    eng::GameObject* SpawnEffect(const eng::Prefab& effect, const eng::RaycastHit& hit, eng::GameObject* parent);
    void DrawTrace(eng::Vector3 from, eng::Vector3 to, float length, eng::Vector3 direction);
};

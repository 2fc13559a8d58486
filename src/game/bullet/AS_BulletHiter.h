#pragma once
// AS_BulletHiter: the base of every hit receiver. A receiver sits on a collider's object; the
// bullet (AS_Bullet) hands it each hit on that collider. The shared dispatch counts the hit,
// leaves the scene's blood decal (GamePlayManager::DecayFX) and reports to the figure's target
// logic (hitScript, a Hit_Body) by the tag of the receiver's own object:
//   "EnemyHead", "BossHead"                 HeadShotFun
//   "Enemy", "BossBody", "Lv6Officer"       BodyShotFun
//   root tagged "Civilian"                  CivilianKilled
//   "Biker"                                 bikerDeath of the testIK on the root
// Subclasses: Hit_Head (head colliders; damages a Status first), Hit_Normal (body colliders),
// Hit_Body (the figure's own logic, on its root), Hit_Car (vehicles).
#include "engine/physics/Physics.h"
#include "engine/runtime/Runtime.h"

class AS_Bullet;
class Hit_Body;

class AS_BulletHiter : public eng::Behaviour {
    ENG_COMPONENT(AS_BulletHiter)
public:
    eng::Prefab ParticleHit;               ///< this receiver's impact effect
    eng::Ref<eng::GameObject> RootObject;  ///< the character it belongs to; its own root when unset
    float DecayDuration = 10.0f;           ///< s the blood decal spawned on each hit lives
    int i = 0;                             ///< hits received
    eng::Ref<Hit_Body> hitScript;          ///< the target logic it reports to

    void Describe(eng::Schema& s) override;
    /// Creation: RootObject defaults to the receiver's root object.
    void Awake() override;
    /// Start: hitScript = the Hit_Body on the root object.
    void Start() override;

    /// One hit of `bullet` on this receiver's collider; the base runs the shared dispatch.
    virtual void OnHit(const eng::RaycastHit& hit, AS_Bullet& bullet);

protected:
    /// RootObject, or the receiver's own root when that is unset.
    eng::GameObject& Root() const;
    /// Removes the first active object tagged "Bullet" (normally the bullet that hit).
    static void DestroyOneBullet();
    void DescribeBase(eng::Schema& s);
};

/// A head collider's receiver: damages a ragdoll character's Status (3 x the bullet's damage),
/// then the shared dispatch, then ends the bullet. Its hitScript comes from the scene.
class Hit_Head : public AS_BulletHiter {
    ENG_COMPONENT(Hit_Head)
public:
    void Describe(eng::Schema& s) override;
    /// Does nothing: hitScript is scene configuration.
    void Start() override;
    void OnHit(const eng::RaycastHit& hit, AS_Bullet& bullet) override;
};

/// A body collider's receiver: the shared dispatch, then ends the bullet.
class Hit_Normal : public AS_BulletHiter {
    ENG_COMPONENT(Hit_Normal)
public:
    void Describe(eng::Schema& s) override;
    void OnHit(const eng::RaycastHit& hit, AS_Bullet& bullet) override;
};

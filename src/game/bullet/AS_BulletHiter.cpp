/*
 * Turns one bullet impact into its effects: the hit is counted, a timed decal is spawned, and the
 * figure's Hit_Body is told through a method chosen by tag. Awake and Start resolve the object
 * references that OnHit later reads, and OnHit skips whatever is still unset. Hit_Head and
 * Hit_Normal wrap the shared OnHit and remove a bullet only afterwards, because that code still
 * reads the bullet's transform.
 */
#include "game/bullet/AS_BulletHiter.h"

#include "game/bullet/AS_Bullet.h"
#include "game/bullet/BulletLiterals.h"
#include "game/mission/GamePlayManager.h"
#include "game/targets/Hit_Body.h"
#include "game/targets/Status.h"

ENG_REGISTER(AS_BulletHiter);
ENG_REGISTER(Hit_Head);
ENG_REGISTER(Hit_Normal);

namespace {

using namespace BulletLiterals;

constexpr int kHeadDamageFactor = 3;
constexpr float kDecalDownTilt = 0.5f;  // the decal faces the flight direction tilted this far down

}  // namespace

// [SECTION] AS_BulletHiter

void AS_BulletHiter::DescribeBase(eng::Schema& s) {
    s.Field("ParticleHit", ParticleHit, eng::kOptional);  // a missing effect leaves the hit without it
    s.Field("RootObject", RootObject);
    s.Field("DecayDuration", DecayDuration);
    s.Field("i", i);
    s.Field("hitScript", hitScript);
}

void AS_BulletHiter::Describe(eng::Schema& s) { DescribeBase(s); }

void AS_BulletHiter::Awake() {
    if (!RootObject) RootObject = gameObject().root();
}

void AS_BulletHiter::Start() {
    // Replaces any hitScript loaded from the scene, and searches the object's own root even when
    // RootObject names another object.
    if (eng::GameObject* root = gameObject().root()) hitScript = root->GetComponent<Hit_Body>();
}

eng::GameObject& AS_BulletHiter::Root() const {
    if (eng::GameObject* r = RootObject.Get()) return *r;
    return *gameObject().root();
}

void AS_BulletHiter::DestroyOneBullet() {
    if (eng::GameObject* bullet = eng::GameObject::FindWithTag(BulletTag)) eng::Destroy(bullet);
}

void AS_BulletHiter::OnHit(const eng::RaycastHit& hit, AS_Bullet& bullet) {
    // Counted before the tag tests, so a hit on a receiver with no matching tag counts too.
    ++i;

    if (GamePlayManager* manager = GamePlayManager::Static.Get()) {
        if (!manager->DecayFX.empty()) {
            // Level flight gives a facing about 27 degrees below the horizon, since the downward
            // part is half the forward one.
            const eng::Vector3 facing = bullet.transform().forward() - eng::math::Up() * kDecalDownTilt;
            if (eng::GameObject* decal =
                    eng::Instantiate(manager->DecayFX, hit.point, eng::math::LookRotation(facing)))
                eng::Destroy(decal, DecayDuration);
        }
    }

    // Each test on its own: a receiver tagged "EnemyHead" on a civilian root reports both.
    Hit_Body* target = hitScript.Get();
    const eng::GameObject& self = gameObject();
    eng::GameObject& root = Root();
    if (self.CompareTag(EnemyHeadTag)) {
        if (target) target->HeadShotFun();
    } else if (self.CompareTag(EnemyTag)) {
        if (target) target->BodyShotFun();
    }
    if (root.CompareTag(CivilianTag) && target) target->CivilianKilled();
    if (self.CompareTag(BossHeadTag) && target) target->HeadShotFun();
    if (self.CompareTag(BossBodyTag) && target) target->BodyShotFun();
    if (self.CompareTag(OfficerTag) && target) target->BodyShotFun();
    // This report needs no hitScript: the component is found by its registered name, and a root
    // without it is skipped.
    if (self.CompareTag(BikerTag))
        if (eng::Component* biker = root.GetComponentByName(BikerType)) biker->CallMethod(BikerDeathOperation);
}

// [SECTION] Hit_Head

void Hit_Head::Describe(eng::Schema& s) { DescribeBase(s); }

// Without this empty override the base Start would overwrite the configured hitScript.
void Hit_Head::Start() {}

void Hit_Head::OnHit(const eng::RaycastHit& hit, AS_Bullet& bullet) {
    // The damage lands before the shared dispatch reports the head shot. A bullet with Damage 20
    // applies 60, pushed along its flight direction.
    if (Status* status = Root().GetComponent<Status>())
        status->ApplyDamage(kHeadDamageFactor * bullet.Damage,
                            bullet.transform().forward() * static_cast<float>(bullet.HitForce), 0);
    AS_BulletHiter::OnHit(hit, bullet);
    DestroyOneBullet();
}

// [SECTION] Hit_Normal

void Hit_Normal::Describe(eng::Schema& s) { DescribeBase(s); }

void Hit_Normal::OnHit(const eng::RaycastHit& hit, AS_Bullet& bullet) {
    AS_BulletHiter::OnHit(hit, bullet);
    DestroyOneBullet();
}

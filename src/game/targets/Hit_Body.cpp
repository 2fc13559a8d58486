/*
 * Turns hits on one figure into a death, a score and a mission event. Head and body shots share a
 * one-time path guarded by isEnemyDead: mark dead, count, stop the path, animate, then report to
 * the manager. Civilian hits take another path, which raises the alarm first and fails the mission
 * after a delay. Waking is timed separately from creation, so the figure can already be dead or
 * the alarm raised by then, and it must check for both.
 */
#include "game/targets/Hit_Body.h"

#include "game/actioncam/smoothlookAtCS.h"
#include "game/bullet/BulletLiterals.h"
#include "game/mission/GamePlayManager.h"
#include "game/mission/MissionLiterals.h"
#include "game/mission/MissionPeers.h"
#include "game/mission/MovementAnimator.h"

ENG_REGISTER(Hit_Body);

bool Hit_Body::civiliankillsound = false;
ENG_STATIC_RESET([] { Hit_Body::civiliankillsound = false; });

namespace {

using namespace BulletLiterals;

// Every mission set-up clears the flag through the mission run's named flags.
const bool kCivilianFlagBound = [] {
    // Runs during static initialisation, so the flag is bound before any mission set-up clears it
    // by name. Only the address is stored, which stays valid because the flag is static.
    mission::BindRunFlag(MissionLiterals::CivilianKilledFlag, &Hit_Body::civiliankillsound);
    return true;
}();

}  // namespace

void Hit_Body::Describe(eng::Schema& s) {
    DescribeBase(s);
    s.Static("civiliankillsound", civiliankillsound);
    s.Field("splineSpeed", splineSpeed);
    s.Field("isEnemyDead", isEnemyDead);
    s.Field("totalHit", totalHit);
    s.Field("EnemyAnim", EnemyAnim);
    s.Field("splineAnim", splineAnim);
    s.Field("audioSourceGo", audioSourceGo);
    s.Field("deathSound", deathSound);
    s.Field("fireSound", fireSound);
    s.Field("fireOnStart", fireOnStart);
    s.Field("time2On", time2On);
    s.Field("deathint", deathint);
    s.Field("aiShootingScript", aiShootingScript);
    s.Field("enemyIndicator", enemyIndicator);
    s.Method("EnableScript", &Hit_Body::EnableScript);
    s.Method("HeadShotFun", &Hit_Body::HeadShotFun);
    s.Method("BodyShotFun", &Hit_Body::BodyShotFun);
    s.Method("CivilianKilled", &Hit_Body::CivilianKilled);
    s.Method("CivilianShotFun", &Hit_Body::CivilianShotFun);
    s.Method("deathAnim", &Hit_Body::deathAnim);
}

void Hit_Body::Awake() { Invoke("EnableScript", static_cast<float>(time2On)); }

void Hit_Body::Start() {
    isEnemyDead = false;
    // Looks the component up again on the object that the reference points to, which need not be
    // this figure's own object.
    if (eng::SplineFollower* follower = splineAnim.Get()) splineAnim = follower->GetComponent<eng::SplineFollower>();
    if (eng::Animator* animator = EnemyAnim.Get()) EnemyAnim = animator->GetComponent<eng::Animator>();
    // A scene reference to the shooter's object resolves to its first component; take the shooter.
    if (eng::Component* shooter = aiShootingScript.Get())
        if (!eng::ComponentRegistry::IsA(shooter, ShooterType))
            aiShootingScript = shooter->gameObject().GetComponentByName(ShooterType);
}

// The fire sound comes before the checks, so it plays even when caution, death or a missing
// animator keeps the figure from walking.
void Hit_Body::EnableScript() {
    if (fireOnStart)
        if (eng::AudioSource* src = audioSourceGo.Get())
            if (fireSound && src->isActiveAndEnabled()) src->PlayOneShot(fireSound);
    if (GamePlayManager::CautionBool || !EnemyAnim || isEnemyDead) return;
    if (auto* walk = GetComponent<MovementAnimator>())
        if (!walk->enabled()) walk->SetEnabled(true);
    if (eng::SplineFollower* follower = splineAnim.Get()) {
        // Only a follower that was off gets splineSpeed; one already running keeps its present
        // speed.
        if (!follower->enabled()) {
            follower->SetEnabled(true);
            follower->ChangeSpeed(splineSpeed);
        }
    }
}

void Hit_Body::HeadShotFun() {
    // One bullet can reach several receivers, and this guard keeps the figure from being counted
    // twice.
    if (isEnemyDead) return;
    HideIndicator();
    // The animator must be enabled before deathAnim sets its triggers, or it would not play them.
    if (eng::Animator* animator = EnemyAnim.Get()) animator->SetEnabled(true);
    // Set before the manager is told, so a check of this figure through mission::IsEnemyDead
    // already finds it dead.
    isEnemyDead = true;
    ++GamePlayManager::HeadShotsCounter;
    if (eng::SplineFollower* follower = splineAnim.Get()) follower->Pause();
    deathAnim();
    PlayDeathClip();
    AimKillCamera();
    DisableShooter();
    if (GamePlayManager* manager = GamePlayManager::Static.Get()) manager->enemyDeathCounter();
}

// Same one-time path as a head shot, but it also raises totalHit and leaves the kill camera's
// target alone.
void Hit_Body::BodyShotFun() {
    if (isEnemyDead) return;
    HideIndicator();
    if (eng::Animator* animator = EnemyAnim.Get()) animator->SetEnabled(true);
    isEnemyDead = true;
    ++totalHit;
    ++GamePlayManager::BodyShotCounter;
    if (eng::SplineFollower* follower = splineAnim.Get()) follower->Pause();
    deathAnim();
    if (GamePlayManager* manager = GamePlayManager::Static.Get()) manager->enemyDeathCounter();
    DisableShooter();
    PlayDeathClip();
}

// Also callable by itself, through mission::PlayDeathAnim, so it marks the figure dead and hides
// the marker itself. It counts no kill and does not notify the manager.
void Hit_Body::deathAnim() {
    isEnemyDead = true;
    if (eng::Animator* animator = EnemyAnim.Get()) {
        // Tests for a shooter component on this object, not aiShootingScript; such a figure gets
        // the idle-cover trigger ahead of the death trigger.
        if (gameObject().GetComponentByName(ShooterType)) animator->SetTrigger(IdleCoverTrigger);
        animator->SetTrigger(DeathTrigger);
    }
    HideIndicator();
}

// Has no dead check, so each hit repeats the sound and alarm and schedules another failure.
// Setting isEnemyDead makes later head and body shots on the figure do nothing.
void Hit_Body::CivilianKilled() {
    isEnemyDead = true;
    civiliankillsound = true;
    PlayDeathClip();
    if (eng::Animator* animator = EnemyAnim.Get()) animator->SetTrigger(DeathTrigger);
    if (GamePlayManager* manager = GamePlayManager::Static.Get()) manager->Caution();
    Invoke("CivilianShotFun", kCivilianFailDelay);
}

void Hit_Body::CivilianShotFun() {
    // A figure without the civilian tag still raises the alarm in CivilianKilled, but does not
    // fail the mission here.
    if (!gameObject().CompareTag(CivilianTag)) return;
    // Must be set before the panel opens, since the panel reads it to choose the reason.
    civiliankillsound = true;
    if (GamePlayManager* manager = GamePlayManager::Static.Get()) manager->ShowMissionFailpanel();
}

void Hit_Body::PlayDeathClip() {
    eng::AudioSource* src = audioSourceGo.Get();
    // An empty deathSound is covered too: with deathint 0 and size 0, 0 >= 0 returns before
    // indexing.
    if (!src || deathint < 0 || deathint >= static_cast<int>(deathSound.size())) return;
    if (src->isActiveAndEnabled()) src->PlayOneShot(deathSound[static_cast<size_t>(deathint)]);
}

void Hit_Body::HideIndicator() {
    if (eng::GameObject* marker = enemyIndicator.Get()) marker->SetActive(false);
}

void Hit_Body::DisableShooter() {
    if (eng::Component* shooter = aiShootingScript.Get()) shooter->SetEnabled(false);
}

void Hit_Body::AimKillCamera() {
    eng::GameObject* camObject = eng::GameObject::FindWithTag(ActionCamTag);
    eng::GameObject* skeleton = gameObject().FindChild(SkeletonRootChild);
    // Without the tagged camera or the skeleton child, the camera keeps its previous target.
    if (!camObject || !skeleton) return;
    if (auto* lookAt = camObject->GetComponent<smoothlookAtCS>()) lookAt->target = &skeleton->transform();
}

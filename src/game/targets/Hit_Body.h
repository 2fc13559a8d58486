#pragma once
// Hit_Body: the target logic of one human figure (hostile, boss or civilian), on the figure's root
// object. The figure's head and body receivers (Hit_Head, Hit_Normal) report to it.
//
//   creation     the waking step EnableScript is scheduled after time2On s
//   EnableScript the figure starts walking (walk driver and path follower enabled), unless the
//                caution state is already on, it has no animator, or it is dead
//   HeadShotFun  one kill, counted as a head shot (HeadShotsCounter), death animation and sound;
//                the kill camera turns to the figure's "Bip001"
//   BodyShotFun  one kill, counted as a body shot (BodyShotCounter, totalHit)
//   CivilianKilled  the alarm at once (Caution) and the failure 2 s later (CivilianShotFun); it
//                repeats on every hit
// A figure has no hit points: the first head or body shot kills, later ones are ignored.
//
// civiliankillsound (static) tells the fail panel to show the civilian reason; every mission
// set-up clears it (it is bound to the mission run's flags by name).
//
// Collaborators: GamePlayManager (Caution, ShowMissionFailpanel, enemyDeathCounter, the shot
// counters), MovementAnimator (the walk driver), the kill camera's smoothlookAtCS, and the shooter
// AIshooting (reached by registered name). Literals: BulletLiterals.h.
#include <vector>

#include "engine/anim/Animator.h"
#include "engine/anim/SplineFollower.h"
#include "engine/audio/AudioSource.h"
#include "engine/runtime/Runtime.h"
#include "game/bullet/AS_BulletHiter.h"

class Hit_Body : public AS_BulletHiter {
    ENG_COMPONENT(Hit_Body)
public:
    static bool civiliankillsound;          ///< a civilian was killed in this mission run

    float splineSpeed = 0.5f;               ///< path follower speed factor given on waking
    bool isEnemyDead = false;               ///< dead: every later hit is ignored
    int totalHit = 0;                       ///< body kills counted on this figure (0 or 1)
    eng::Ref<eng::Animator> EnemyAnim;      ///< the figure's animator; required
    eng::Ref<eng::SplineFollower> splineAnim;  ///< the figure's path follower, optional
    eng::Ref<eng::AudioSource> audioSourceGo;  ///< where the figure's sounds play
    std::vector<eng::Asset<eng::AudioClip>> deathSound;
    eng::Asset<eng::AudioClip> fireSound;   ///< played on waking when fireOnStart
    bool fireOnStart = false;
    int time2On = 0;                        ///< s from creation to waking
    int deathint = 0;                       ///< index into deathSound of the death clip
    eng::Ref<eng::Component> aiShootingScript;  ///< the figure's AIshooting, optional
    eng::Ref<eng::GameObject> enemyIndicator;   ///< marker over the target; hidden on death

    static constexpr float kCivilianFailDelay = 2.0f;

    void Describe(eng::Schema& s) override;
    /// Schedules the waking step (replaces the receiver's creation step).
    void Awake() override;
    /// Alive again; re-reads the path follower and animator from their own objects (replaces the
    /// receiver's start step).
    void Start() override;

    // -- operations --
    void EnableScript();
    void HeadShotFun();
    void BodyShotFun();
    void CivilianKilled();
    void CivilianShotFun();
    void deathAnim();

private:
    void PlayDeathClip();
    void HideIndicator();
    void DisableShooter();
    void AimKillCamera();
};

/*
 * Drives the walk by setting the trigger again on each update until caution or a confirmed kill
 * stops it. Start clears both stop conditions, and an animator that is already assigned is kept.
 */
#include "game/mission/MovementAnimator.h"

#include "game/mission/GamePlayManager.h"
#include "game/mission/MissionLiterals.h"
#include "game/mission/MissionPeers.h"

ENG_REGISTER(MovementAnimator);

void MovementAnimator::Describe(eng::Schema& s) { s.Field("animator", animator); }

void MovementAnimator::Start() {
    if (!animator) animator = GetComponent<eng::Animator>();
    GamePlayManager::CautionBool = false;
    mission::ClearEnemyDeathConform();
}

void MovementAnimator::Update() {
    if (GamePlayManager::CautionBool || mission::EnemyDeathConform()) return;
    if (eng::Animator* a = animator.Get()) a->SetTrigger(MissionLiterals::WalkTrigger);
}

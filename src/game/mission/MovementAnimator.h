#pragma once
// MovementAnimator: the walk animation driver beside a moving target's path follower.
//
// When it starts it clears the caution state (GamePlayManager::CautionBool) and the current
// rifle's kill-confirmation flag (enemyDeathConform); afterwards, every frame in which neither is
// set, it sets the trigger "walk" on the figure's animator. So a driver that the caution state
// enables for the first time clears that state again when it starts, and a later Caution runs in
// full once more. It is enabled by the caution state and by the figure waking up (Hit_Body).
#include "engine/anim/Animator.h"
#include "engine/runtime/Runtime.h"

class MovementAnimator : public eng::Behaviour {
    ENG_COMPONENT(MovementAnimator)
public:
    eng::Ref<eng::Animator> animator;  ///< the figure's animator; none: the one on this object

    void Describe(eng::Schema& s) override;
    void Start() override;
    void Update() override;
};

#pragma once
// CharacterMotor: the movement state of the player rig. The player never walks, so the motor only
// holds the values other components read and write: a velocity (zero), a speed boost and the
// grounded flag.
#include "engine/runtime/Component.h"
#include "engine/runtime/Math.h"

namespace eng {

class CharacterMotor : public Behaviour {
    ENG_COMPONENT(CharacterMotor)
public:
    Vector3 velocity{0, 0, 0};  ///< units/s
    float speedBoost = 1.0f;    ///< factor on movement speed
    bool grounded = true;

    void Describe(Schema& s) override {
        s.Field("velocity", velocity);
        s.Field("speedBoost", speedBoost);
        s.Field("grounded", grounded);
    }
};

}  // namespace eng

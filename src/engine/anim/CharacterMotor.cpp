#include "engine/anim/CharacterMotor.h"

namespace eng {

ENG_REGISTER(CharacterMotor);

}  // namespace eng

#pragma once
// What the presets need from the bullet and the hit receiver they are handed: the bullet's object
// (its pose), the receiver's own object and the character it belongs to. Each is null when the
// pointer is.
#include "engine/runtime/Runtime.h"

class AS_Bullet;
class AS_BulletHiter;

namespace actioncam {

eng::GameObject* BulletObject(AS_Bullet* bullet);
eng::GameObject* TargetObject(AS_BulletHiter* target);
eng::GameObject* TargetRoot(AS_BulletHiter* target);

}  // namespace actioncam

#include "game/actioncam/PresetTargets.h"

#include "game/bullet/AS_Bullet.h"
#include "game/bullet/AS_BulletHiter.h"

namespace actioncam {

eng::GameObject* BulletObject(AS_Bullet* bullet) { return bullet ? &bullet->gameObject() : nullptr; }

eng::GameObject* TargetObject(AS_BulletHiter* target) { return target ? &target->gameObject() : nullptr; }

eng::GameObject* TargetRoot(AS_BulletHiter* target) { return target ? target->RootObject.Get() : nullptr; }

}  // namespace actioncam

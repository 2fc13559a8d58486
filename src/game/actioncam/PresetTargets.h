#pragma once
// What the presets need from the bullet and the hit receiver they are handed: the bullet's object
// (its pose), the receiver's own object and the character it belongs to. Each is null when the
// pointer is. Also the camera steps several presets take alike.
#include "engine/runtime/Runtime.h"

class AS_ActionCamera;
class AS_Bullet;
class AS_BulletHiter;

namespace actioncam {

eng::GameObject* BulletObject(AS_Bullet* bullet);
eng::GameObject* TargetObject(AS_BulletHiter* target);
eng::GameObject* TargetRoot(AS_BulletHiter* target);

/// At the shot: the camera leaves any action and stops following. Does nothing without a camera.
void LeaveAction(AS_ActionCamera* cam);

/// A point one unit to the right of `from` and `backOff` units behind it, along the bullet's
/// flight (`bullet`'s pose).
eng::Vector3 BesideAndBehind(const eng::Transform& bullet, eng::Vector3 from, float backOff);

/// At the hit, unless a hit is already being filmed: the camera follows again with nothing to
/// follow or look at, holds the action for `action` seconds and slows time to `scale` for
/// `duration`. Does nothing without a camera.
void WatchHit(AS_ActionCamera* cam, float action, float scale, float duration);

}  // namespace actioncam

#pragma once
// Which collider of a human figure is its head and which its body, for whatever aims at one: the
// script's aimAt and screenPoint steps, autoplay and the tests. Only live colliders count (enabled,
// on an active object, not triggers).
//
//   head  tagged "EnemyHead" or "BossHead", carrying a head receiver (Hit_Head), or on the rig's
//         "Head" bone or below it; the largest such collider
//   body  the largest other collider a hit counts on (tagged "Enemy", "BossBody", "Lv6Officer" or
//         "Biker"); on a figure without such tags (a civilian), the largest other collider
#include <vector>

#include "engine/physics/Collider.h"
#include "engine/runtime/GameObject.h"

namespace targets {

/// The figure's colliders that a ray can meet, in hierarchy order.
std::vector<eng::Collider*> LiveColliders(eng::GameObject& figure);
/// A tag of a target's part that a hit counts on (the head tags included).
bool IsTargetPartTag(const eng::GameObject& part);
bool IsHeadCollider(const eng::Collider& c, const eng::GameObject& figure);
/// The head or the body collider (see above); null when the figure has none.
eng::Collider* PartCollider(eng::GameObject& figure, bool head);
inline eng::Collider* HeadCollider(eng::GameObject& figure) { return PartCollider(figure, true); }
inline eng::Collider* BodyCollider(eng::GameObject& figure) { return PartCollider(figure, false); }

}  // namespace targets

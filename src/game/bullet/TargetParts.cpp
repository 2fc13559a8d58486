/*
 * Picks the collider to aim at on a figure. PartCollider gathers the live colliders, splits them
 * into head and body with IsHeadCollider, and keeps the largest of the wanted kind.
 */
#include "game/bullet/TargetParts.h"

#include "game/bullet/AS_BulletHiter.h"
#include "game/bullet/BulletLiterals.h"

namespace targets {
namespace {

namespace L = BulletLiterals;
constexpr const char* kHeadBone = "Head";  ///< the head bone of the human rig

// Product of the bounding box's sides: a measure for ranking colliders, not the shape's true
// volume.
float Volume(const eng::Collider& c) {
    const eng::Vector3 s = c.bounds().size();
    return s.x * s.y * s.z;
}

}  // namespace

std::vector<eng::Collider*> LiveColliders(eng::GameObject& figure) {
    std::vector<eng::Collider*> out;
    for (eng::Collider* c : figure.GetComponentsInChildren<eng::Collider>(false))
        if (c->isActiveAndEnabled() && !c->isTrigger) out.push_back(c);
    return out;
}

bool IsTargetPartTag(const eng::GameObject& g) {
    return g.CompareTag(L::EnemyHeadTag) || g.CompareTag(L::EnemyTag) || g.CompareTag(L::BossHeadTag) ||
           g.CompareTag(L::BossBodyTag) || g.CompareTag(L::OfficerTag) || g.CompareTag(L::BikerTag);
}

bool IsHeadCollider(const eng::Collider& c, const eng::GameObject& figure) {
    const eng::GameObject& g = c.gameObject();
    if (g.CompareTag(L::EnemyHeadTag) || g.CompareTag(L::BossHeadTag) || g.GetComponent<Hit_Head>()) return true;
    // Climbs from the collider's object and stops before the figure, so the figure's own name is
    // not tested.
    for (const eng::GameObject* a = &g; a && a != &figure; a = a->parent())
        if (a->name() == kHeadBone) return true;
    return false;
}

eng::Collider* PartCollider(eng::GameObject& figure, bool head) {
    const std::vector<eng::Collider*> live = LiveColliders(figure);
    // One tagged body collider rules out the untagged ones: a tagged torso of volume 0.3 beats an
    // untagged pack of 0.9.
    bool tagged = false;
    if (!head)
        for (eng::Collider* c : live)
            if (!IsHeadCollider(*c, figure) && IsTargetPartTag(c->gameObject())) tagged = true;
    eng::Collider* best = nullptr;
    for (eng::Collider* c : live) {
        if (IsHeadCollider(*c, figure) != head) continue;
        if (tagged && !IsTargetPartTag(c->gameObject())) continue;
        // The strict comparison keeps the earlier collider on a tie.
        if (!best || Volume(*c) > Volume(*best)) best = c;
    }
    return best;
}

}  // namespace targets

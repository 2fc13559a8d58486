/*
 * Samples points in a box, delays a callback, searches a hierarchy by name and remaps numbers,
 * keeping no state between calls.
 */
#include "game/core/OrvexHelper.h"

eng::Vector3 OrvexHelper::GetRandomPointInBoxCollider(const eng::BoxCollider& box) {
    const eng::Transform& t = box.transform();
    const eng::Vector3 scale = t.localScale();
    const eng::Vector3 centre = t.position() + scale * box.center;
    // On one axis, scale 2, box size 3 and a centre of 5 give size 6 and a range from 2 to 8.
    const eng::Vector3 size = scale * box.size;
    const eng::Vector3 lo = centre - size / 2.0f, hi = centre + size / 2.0f;
    return {eng::Random::Range(lo.x, hi.x), eng::Random::Range(lo.y, hi.y), eng::Random::Range(lo.z, hi.z)};
}

eng::Task OrvexHelper::waitThenCallback(float time, std::function<void()> callback) {
    co_await eng::Wait(time);
    // Calling an empty std::function would throw, hence the test.
    if (callback) callback();
}

eng::GameObject* Extensions::Search(eng::GameObject* root, const std::string& name) {
    if (!root) return nullptr;
    if (root->name() == name) return root;
    for (eng::GameObject* child : root->children())
        if (eng::GameObject* found = Search(child, name)) return found;
    return nullptr;
}

float Extensions::Remap(float value, float from1, float to1, float from2, float to2) {
    // from1 and to1 must differ, as their difference is the divisor.
    return (value - from1) / (to1 - from1) * (to2 - from2) + from2;
}

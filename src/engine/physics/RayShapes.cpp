#include "engine/physics/RayShapes.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <utility>

namespace eng::rayshapes {

bool RayBox(const glm::vec3& origin, const glm::vec3& dir, const glm::vec3& halfExtents, float maxT, Entry& out) {
    float tEnter = -std::numeric_limits<float>::infinity();
    float tLeave = std::numeric_limits<float>::infinity();
    int enterAxis = -1;
    for (int i = 0; i < 3; ++i) {
        const float o = origin[i], d = dir[i], h = halfExtents[i];
        if (d == 0.0f) {
            // Parallel to this slab: inside it for every t, or never.
            if (o < -h || o > h) return false;
            continue;
        }
        float t0 = (-h - o) / d;
        float t1 = (h - o) / d;
        if (t0 > t1) std::swap(t0, t1);
        if (t0 > tEnter) {
            tEnter = t0;
            enterAxis = i;
        }
        tLeave = std::min(tLeave, t1);
        if (tEnter > tLeave) return false;
    }
    // tEnter < 0 with tLeave >= 0: the origin is inside; tLeave < 0: the box is behind.
    if (enterAxis < 0 || tEnter < 0.0f || tEnter > maxT) return false;
    out.t = tEnter;
    out.normal = glm::vec3(0.0f);
    out.normal[enterAxis] = dir[enterAxis] > 0.0f ? -1.0f : 1.0f;
    return true;
}

bool RaySphere(const glm::vec3& origin, const glm::vec3& dir, float radius, float maxT, Entry& out) {
    const float b = glm::dot(origin, dir);
    const float c = glm::dot(origin, origin) - radius * radius;
    if (c < 0.0f) return false;   // starts inside
    if (b > 0.0f) return false;   // outside and pointing away
    const float disc = b * b - c;
    if (disc < 0.0f) return false;
    const float t = -b - std::sqrt(disc);
    if (t < 0.0f || t > maxT) return false;
    out.t = t;
    const glm::vec3 p = origin + dir * t;
    const float len = glm::length(p);
    out.normal = len > 0.0f ? p / len : -dir;
    return true;
}

bool RayCapsule(const glm::vec3& origin, const glm::vec3& dir, float radius, float halfSegment, int axis, float maxT,
                Entry& out) {
    const float r2 = radius * radius;
    // Inside test: distance from the origin to the core segment.
    glm::vec3 nearest(0.0f);
    nearest[axis] = std::clamp(origin[axis], -halfSegment, halfSegment);
    if (glm::dot(origin - nearest, origin - nearest) < r2) return false;

    bool found = false;
    Entry best;
    best.t = maxT;

    // Side of the cylinder: the ray projected onto the plane across the axis.
    glm::vec3 op = origin, dp = dir;
    op[axis] = 0.0f;
    dp[axis] = 0.0f;
    const float a = glm::dot(dp, dp);
    if (a > 1e-12f) {
        const float b = glm::dot(op, dp);
        const float c = glm::dot(op, op) - r2;
        const float disc = b * b - a * c;
        if (disc >= 0.0f) {
            const float t = (-b - std::sqrt(disc)) / a;
            const float along = origin[axis] + dir[axis] * t;
            if (t >= 0.0f && t <= best.t && along >= -halfSegment && along <= halfSegment) {
                const glm::vec3 n = op + dp * t;
                const float len = glm::length(n);
                best.t = t;
                best.normal = len > 0.0f ? n / len : -dir;
                found = true;
            }
        }
    }
    // End caps: the origin is outside the capsule, hence outside both spheres.
    for (float side : {-halfSegment, halfSegment}) {
        glm::vec3 c(0.0f);
        c[axis] = side;
        Entry e;
        if (RaySphere(origin - c, dir, radius, best.t, e) && (!found || e.t < best.t)) {
            best = e;
            found = true;
        }
    }
    if (found) out = best;
    return found;
}

}  // namespace eng::rayshapes

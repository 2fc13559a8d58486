#pragma once
// Exact ray tests against the collider primitives, in the primitive's own frame (centred at the
// origin, axis-aligned). The ray direction must be unit length; t is the distance along it.
// A ray that starts inside the primitive never hits it (it does not report where it leaves).
#include <glm/glm.hpp>

namespace eng::rayshapes {

/// Where a ray enters a primitive: distance and outward unit normal, both in the primitive frame.
struct Entry {
    float t = 0.0f;
    glm::vec3 normal{0.0f};
};

/// Box with the given half extents.
bool RayBox(const glm::vec3& origin, const glm::vec3& dir, const glm::vec3& halfExtents, float maxT, Entry& out);
/// Sphere of the given radius.
bool RaySphere(const glm::vec3& origin, const glm::vec3& dir, float radius, float maxT, Entry& out);
/// Capsule: the points within `radius` of the segment from -halfSegment to +halfSegment along `axis`
/// (0 = x, 1 = y, 2 = z).
bool RayCapsule(const glm::vec3& origin, const glm::vec3& dir, float radius, float halfSegment, int axis, float maxT,
                Entry& out);

}  // namespace eng::rayshapes

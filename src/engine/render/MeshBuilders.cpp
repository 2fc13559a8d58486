// Primitive meshes in the engine's left-handed, y-up space. Every face is wound clockwise as seen
// from outside, so (b - a) x (c - a) of a triangle points along its outward normal.
#include "engine/render/RenderTypes.h"

#include <glm/gtc/constants.hpp>

#include <algorithm>
#include <cmath>

namespace eng {
namespace {

uint32_t AddVertex(Mesh& m, glm::vec3 p, glm::vec3 n, glm::vec2 uv) {
    m.positions.push_back(p);
    m.normals.push_back(n);
    m.uvs.push_back(uv);
    return uint32_t(m.positions.size() - 1);
}

void AddTriangle(Mesh& m, uint32_t a, uint32_t b, uint32_t c) {
    m.indices.push_back(a);
    m.indices.push_back(b);
    m.indices.push_back(c);
}

/// A flat grid facing `normal`. `up` is the face's up as seen from the front; its right follows.
/// `size` is the extent along right and up.
void AddGrid(Mesh& m, glm::vec3 center, glm::vec3 normal, glm::vec3 up, glm::vec2 size, int nx, int ny) {
    const glm::vec3 right = glm::cross(normal, up);  // left-handed: right = normal x up for a front view
    const uint32_t base = uint32_t(m.positions.size());
    for (int j = 0; j <= ny; ++j) {
        for (int i = 0; i <= nx; ++i) {
            const glm::vec2 uv{float(i) / float(nx), float(j) / float(ny)};
            const glm::vec3 p = center + right * ((uv.x - 0.5f) * size.x) + up * ((uv.y - 0.5f) * size.y);
            AddVertex(m, p, normal, uv);
        }
    }
    const uint32_t row = uint32_t(nx + 1);
    for (int j = 0; j < ny; ++j) {
        for (int i = 0; i < nx; ++i) {
            const uint32_t bl = base + uint32_t(j) * row + uint32_t(i);
            const uint32_t br = bl + 1, tl = bl + row, tr = tl + 1;
            AddTriangle(m, bl, tl, tr);
            AddTriangle(m, bl, tr, br);
        }
    }
}

/// Point on a unit circle in xz: angle 0 faces -z and increasing angles move to the right as seen
/// from outside (towards +x first), matching the way u grows on a front-facing grid.
glm::vec3 RingDir(float angle) { return {std::sin(angle), 0.0f, -std::cos(angle)}; }

struct Ring {
    float latitude;  ///< radians, -pi/2 (bottom pole) .. pi/2 (top pole)
    float yOffset;   ///< centre of the sphere this ring belongs to
};

/// Rings of a sphere-like surface (sphere or capsule), joined bottom to top.
void AddLatheRings(Mesh& m, const std::vector<Ring>& rings, float radius, int segments, float totalHeight) {
    const uint32_t base = uint32_t(m.positions.size());
    const uint32_t row = uint32_t(segments + 1);
    for (const Ring& ring : rings) {
        const float cl = std::cos(ring.latitude), sl = std::sin(ring.latitude);
        for (int j = 0; j <= segments; ++j) {
            const float u = float(j) / float(segments);
            const glm::vec3 d = RingDir(u * glm::two_pi<float>());
            const glm::vec3 n{d.x * cl, sl, d.z * cl};
            const glm::vec3 p = n * radius + glm::vec3(0.0f, ring.yOffset, 0.0f);
            AddVertex(m, p, n, {u, p.y / totalHeight + 0.5f});
        }
    }
    const size_t last = rings.size() - 1;
    for (size_t i = 0; i < last; ++i) {
        for (int j = 0; j < segments; ++j) {
            const uint32_t bl = base + uint32_t(i) * row + uint32_t(j);
            const uint32_t br = bl + 1, tl = bl + row, tr = tl + 1;
            // Skip the triangle that collapses onto a pole.
            if (i != 0 || std::cos(rings[0].latitude) > 1e-6f) AddTriangle(m, bl, tr, br);
            if (i + 1 != last || std::cos(rings[last].latitude) > 1e-6f) AddTriangle(m, bl, tl, tr);
        }
    }
}

std::shared_ptr<Mesh> Finish(Mesh&& m, const char* name) {
    m.name = name;
    m.RecalculateBounds();
    return std::make_shared<Mesh>(std::move(m));
}

}  // namespace

std::shared_ptr<Mesh> MakeCube() {
    Mesh m;
    const glm::vec3 X{1, 0, 0}, Y{0, 1, 0}, Z{0, 0, 1};
    AddGrid(m, Z * -0.5f, -Z, Y, {1, 1}, 1, 1);  // front (seen by a camera looking along +z)
    AddGrid(m, Z * 0.5f, Z, Y, {1, 1}, 1, 1);    // back
    AddGrid(m, X * 0.5f, X, Y, {1, 1}, 1, 1);    // right
    AddGrid(m, X * -0.5f, -X, Y, {1, 1}, 1, 1);  // left
    AddGrid(m, Y * 0.5f, Y, Z, {1, 1}, 1, 1);    // top
    AddGrid(m, Y * -0.5f, -Y, -Z, {1, 1}, 1, 1); // bottom
    return Finish(std::move(m), "Cube");
}

std::shared_ptr<Mesh> MakeSphere(int segments, int rings) {
    segments = std::max(segments, 3);
    rings = std::max(rings, 2);
    std::vector<Ring> list;
    for (int i = 0; i <= rings; ++i)
        list.push_back({-glm::half_pi<float>() + glm::pi<float>() * float(i) / float(rings), 0.0f});
    Mesh m;
    AddLatheRings(m, list, 0.5f, segments, 1.0f);
    return Finish(std::move(m), "Sphere");
}

std::shared_ptr<Mesh> MakeCapsule(float radius, float height, int segments, int capRings) {
    radius = std::max(radius, 1e-4f);
    height = std::max(height, 2.0f * radius);
    segments = std::max(segments, 3);
    capRings = std::max(capRings, 1);
    const float half = height * 0.5f - radius;  // half length of the straight part
    std::vector<Ring> list;
    for (int i = 0; i <= capRings; ++i)
        list.push_back({-glm::half_pi<float>() * (1.0f - float(i) / float(capRings)), -half});
    // With no straight part the two equators coincide; keep only one of them.
    for (int i = half > 1e-6f ? 0 : 1; i <= capRings; ++i)
        list.push_back({glm::half_pi<float>() * float(i) / float(capRings), half});
    Mesh m;
    AddLatheRings(m, list, radius, segments, height);
    return Finish(std::move(m), "Capsule");
}

std::shared_ptr<Mesh> MakeCylinder(float radius, float height, int segments) {
    radius = std::max(radius, 1e-4f);
    height = std::max(height, 1e-4f);
    segments = std::max(segments, 3);
    const float h = height * 0.5f;
    Mesh m;
    // Side.
    const uint32_t side = uint32_t(m.positions.size());
    for (int k = 0; k < 2; ++k) {
        for (int j = 0; j <= segments; ++j) {
            const float u = float(j) / float(segments);
            const glm::vec3 d = RingDir(u * glm::two_pi<float>());
            AddVertex(m, d * radius + glm::vec3(0, k ? h : -h, 0), d, {u, float(k)});
        }
    }
    const uint32_t row = uint32_t(segments + 1);
    for (int j = 0; j < segments; ++j) {
        const uint32_t bl = side + uint32_t(j), br = bl + 1, tl = bl + row, tr = tl + 1;
        AddTriangle(m, bl, tl, tr);
        AddTriangle(m, bl, tr, br);
    }
    // Caps: planar uvs, as seen from outside.
    for (int k = 0; k < 2; ++k) {
        const float y = k ? h : -h;
        const glm::vec3 n{0, k ? 1.0f : -1.0f, 0};
        const uint32_t c = AddVertex(m, {0, y, 0}, n, {0.5f, 0.5f});
        const uint32_t first = uint32_t(m.positions.size());
        for (int j = 0; j <= segments; ++j) {
            const glm::vec3 d = RingDir(float(j) / float(segments) * glm::two_pi<float>());
            const glm::vec2 uv{0.5f + d.x * 0.5f, 0.5f + (k ? d.z : -d.z) * 0.5f};
            AddVertex(m, d * radius + glm::vec3(0, y, 0), n, uv);
        }
        for (int j = 0; j < segments; ++j) {
            const uint32_t a = first + uint32_t(j), b = a + 1;
            // The ring runs counter-clockwise seen from above, so the top cap takes it backwards.
            if (k) AddTriangle(m, c, b, a);
            else AddTriangle(m, c, a, b);
        }
    }
    return Finish(std::move(m), "Cylinder");
}

std::shared_ptr<Mesh> MakePlane(int subdivisions) {
    subdivisions = std::max(subdivisions, 1);
    Mesh m;
    AddGrid(m, {0, 0, 0}, {0, 1, 0}, {0, 0, 1}, {10, 10}, subdivisions, subdivisions);
    return Finish(std::move(m), "Plane");
}

std::shared_ptr<Mesh> MakeQuad() {
    Mesh m;
    AddGrid(m, {0, 0, 0}, {0, 0, -1}, {0, 1, 0}, {1, 1}, 1, 1);
    return Finish(std::move(m), "Quad");
}

}  // namespace eng

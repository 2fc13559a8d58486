/*
 * Checks the primitive mesh builders and the mesh editing calls on the CPU, without a renderer.
 * One table of cases drives the three parameterised tests, and each builds its mesh afresh: the
 * first compares attribute counts, indices and bounds, the next winding against vertex normals,
 * the last the volume of closed shapes. The latter two index positions and normals directly, so
 * read their failures after those of the first. Separate tests pin the directions of the flat
 * shapes and recalculate a hand-made triangle.
 */
#include "engine/render/RenderTypes.h"

#include <gtest/gtest.h>

#include <glm/gtc/constants.hpp>

#include <cmath>
#include <functional>

namespace eng {
namespace {

struct PrimitiveCase {
    const char* name;
    std::function<std::shared_ptr<Mesh>()> make;
    // Expected bounds, compared on each axis to within 1e-4.
    glm::vec3 min, max;
    bool closed;
    float volume;  // enclosed volume of the ideal shape (closed meshes)
};

// Adds up the signed tetrahedra spanned by the origin and each triangle. A triangle facing away
// from the origin adds volume and one facing it subtracts. For the unit cube each face contributes
// 1/6, so six faces give 1; reversed winding would give -1.
float SignedVolume(const Mesh& m) {
    float v = 0.0f;
    for (size_t i = 0; i + 2 < m.indices.size(); i += 3) {
        const glm::vec3 a = m.positions[m.indices[i]], b = m.positions[m.indices[i + 1]], c = m.positions[m.indices[i + 2]];
        v += glm::dot(a, glm::cross(b, c)) / 6.0f;
    }
    return v;
}

class PrimitiveTest : public ::testing::TestWithParam<PrimitiveCase> {};

TEST_P(PrimitiveTest, AttributesIndicesAndBoundsAgree) {
    const PrimitiveCase& c = GetParam();
    const auto mesh = c.make();
    ASSERT_TRUE(mesh);
    const size_t n = mesh->positions.size();
    ASSERT_GT(n, 0u);
    EXPECT_EQ(mesh->normals.size(), n);
    EXPECT_EQ(mesh->uvs.size(), n);
    ASSERT_EQ(mesh->indices.size() % 3, 0u);
    for (uint32_t i : mesh->indices) ASSERT_LT(i, n);
    for (const glm::vec3& nn : mesh->normals) EXPECT_NEAR(glm::length(nn), 1.0f, 1e-4f);
    // The small margin lets rounding at the edges of the 0 to 1 range pass.
    for (const glm::vec2& uv : mesh->uvs) {
        EXPECT_GE(uv.x, -1e-5f);
        EXPECT_LE(uv.x, 1.0f + 1e-5f);
        EXPECT_GE(uv.y, -1e-5f);
        EXPECT_LE(uv.y, 1.0f + 1e-5f);
    }
    // Reads the stored bounds rather than deriving them from the positions, so a builder that
    // leaves them stale fails here.
    for (int k = 0; k < 3; ++k) {
        EXPECT_NEAR(mesh->bounds.min[k], c.min[k], 1e-4f) << "axis " << k;
        EXPECT_NEAR(mesh->bounds.max[k], c.max[k], 1e-4f) << "axis " << k;
    }
}

// Clockwise winding seen from the front: the triangle's own normal agrees with its vertex normals.
TEST_P(PrimitiveTest, TrianglesFaceTheirNormals) {
    const auto mesh = GetParam().make();
    int checked = 0;
    for (size_t i = 0; i + 2 < mesh->indices.size(); i += 3) {
        const uint32_t a = mesh->indices[i], b = mesh->indices[i + 1], c = mesh->indices[i + 2];
        const glm::vec3 face = glm::cross(mesh->positions[b] - mesh->positions[a], mesh->positions[c] - mesh->positions[a]);
        // Must come before normalize, which would divide by zero for a triangle without area.
        ASSERT_GT(glm::length(face), 1e-9f) << "degenerate triangle " << i / 3;
        const glm::vec3 avg = mesh->normals[a] + mesh->normals[b] + mesh->normals[c];
        // A dot product of 0.5 allows 60 degrees, because smooth normals on curved shapes lean
        // away from the flat face.
        EXPECT_GT(glm::dot(glm::normalize(face), glm::normalize(avg)), 0.5f) << "triangle " << i / 3;
        ++checked;
    }
    // Without this, a mesh with no indices would pass.
    EXPECT_GT(checked, 0);
}

// The normal check relies on the origin lying inside each closed shape. The 5% margin on volume
// leaves room for flat facets, which only approximate a curved surface.
TEST_P(PrimitiveTest, ClosedShapesPointOutwardsAndEncloseTheirVolume) {
    const PrimitiveCase& c = GetParam();
    if (!c.closed) return;  // planes and quads enclose nothing
    const auto mesh = c.make();
    for (size_t i = 0; i < mesh->positions.size(); ++i)
        EXPECT_GT(glm::dot(mesh->normals[i], mesh->positions[i]), 0.0f) << "vertex " << i;
    // Positive only if every triangle is wound the same way (outwards).
    EXPECT_NEAR(SignedVolume(*mesh), c.volume, c.volume * 0.05f);
}

const float kPi = glm::pi<float>();

// A capsule's height includes its caps: radius 0.5 and height 2 leave a cylinder of 2 - 2 * 0.5 =
// 1, plus one full sphere. RoundCapsule has no cylinder left.
INSTANTIATE_TEST_SUITE_P(
    Primitives, PrimitiveTest,
    ::testing::Values(
        PrimitiveCase{"Cube", [] { return MakeCube(); }, {-0.5f, -0.5f, -0.5f}, {0.5f, 0.5f, 0.5f}, true, 1.0f},
        PrimitiveCase{"Sphere", [] { return MakeSphere(); }, {-0.5f, -0.5f, -0.5f}, {0.5f, 0.5f, 0.5f}, true,
                      4.0f / 3.0f * kPi * 0.125f},
        PrimitiveCase{"Capsule", [] { return MakeCapsule(0.5f, 2.0f); }, {-0.5f, -1.0f, -0.5f}, {0.5f, 1.0f, 0.5f}, true,
                      kPi * 0.25f * 1.0f + 4.0f / 3.0f * kPi * 0.125f},
        PrimitiveCase{"ThinCapsule", [] { return MakeCapsule(0.25f, 3.0f); }, {-0.25f, -1.5f, -0.25f},
                      {0.25f, 1.5f, 0.25f}, true, kPi * 0.0625f * 2.5f + 4.0f / 3.0f * kPi * 0.015625f},
        PrimitiveCase{"RoundCapsule", [] { return MakeCapsule(0.5f, 1.0f); }, {-0.5f, -0.5f, -0.5f}, {0.5f, 0.5f, 0.5f},
                      true, 4.0f / 3.0f * kPi * 0.125f},
        PrimitiveCase{"Cylinder", [] { return MakeCylinder(); }, {-0.5f, -1.0f, -0.5f}, {0.5f, 1.0f, 0.5f}, true,
                      kPi * 0.25f * 2.0f},
        PrimitiveCase{"Plane", [] { return MakePlane(); }, {-5.0f, 0.0f, -5.0f}, {5.0f, 0.0f, 5.0f}, false, 0.0f},
        PrimitiveCase{"Quad", [] { return MakeQuad(); }, {-0.5f, -0.5f, 0.0f}, {0.5f, 0.5f, 0.0f}, false, 0.0f}),
    [](const ::testing::TestParamInfo<PrimitiveCase>& info) { return std::string(info.param.name); });

TEST(FlatPrimitives, FaceTheirDocumentedDirections) {
    const auto plane = MakePlane();
    const auto quad = MakeQuad();
    for (const glm::vec3& n : plane->normals) EXPECT_EQ(n, glm::vec3(0, 1, 0));
    for (const glm::vec3& n : quad->normals) EXPECT_EQ(n, glm::vec3(0, 0, -1));
    // uv (0, 0) is the bottom-left as seen from the front: for the quad that is (-x, -y).
    for (size_t i = 0; i < quad->positions.size(); ++i) {
        EXPECT_FLOAT_EQ(quad->uvs[i].x, quad->positions[i].x + 0.5f);
        EXPECT_FLOAT_EQ(quad->uvs[i].y, quad->positions[i].y + 0.5f);
    }
}

TEST(MeshEditing, RecalculateNormalsAndBoundsFollowTheTriangles) {
    Mesh m;
    // One triangle, clockwise when seen from -z (a camera looking along +z).
    m.positions = {{0, 0, 2}, {0, 1, 2}, {1, 1, 2}};
    // The edges (0, 1, 0) and (1, 1, 0) cross to (0, 0, -1), the normal expected below.
    m.indices = {0, 1, 2};
    m.RecalculateNormals();
    m.RecalculateBounds();
    for (const glm::vec3& n : m.normals) {
        EXPECT_NEAR(n.z, -1.0f, 1e-6f);
        EXPECT_NEAR(glm::length(n), 1.0f, 1e-6f);
    }
    EXPECT_EQ(m.bounds.min, glm::vec3(0, 0, 2));
    EXPECT_EQ(m.bounds.max, glm::vec3(1, 1, 2));
    // Only a change of version is required, not a particular step.
    const uint32_t v = m.version;
    m.MarkChanged();
    EXPECT_NE(m.version, v);
}

}  // namespace
}  // namespace eng

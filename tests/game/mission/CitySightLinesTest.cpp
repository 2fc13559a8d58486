// The generated city (templates/City.json) seen from its rooftop vantage points: every mission's
// set piece and the points along its figures' paths are in clear view of the eye of the rifleman
// standing at that mission's player position, and the world origin lies inside solid geometry.
#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "engine/physics/Physics.h"
#include "engine/physics/Collider.h"
#include "tests/support/SceneFixture.h"

namespace longshot::test {
namespace {

using eng::Vector3;

// The head of the player rig sits this far above the player position.
constexpr float kEyeHeight = 1.6f;
// Foliage, glass and fences: bullets fly through them, so they do not block a sight line.
constexpr int32_t kSightMask =
    eng::Physics::DefaultRaycastLayers & ~((1 << 26) | (1 << 27) | (1 << 29));

class CitySightLines : public SceneFixture {
protected:
    void SetUp() override {
        SceneFixture::SetUp();
        LoadString(R"({"name":"CityOnly","objects":[{"instance":"templates/City.json"}]})", "city_only.json");
        Step(1);
    }
    Vector3 At(const std::string& path) {
        eng::GameObject* g = Find(path);
        EXPECT_NE(g, nullptr) << path;
        return g ? g->transform().position() : Vector3{0, 0, 0};
    }
    /// The name of what blocks the line from `eye` to `target` (empty when clear).
    std::string Blocker(Vector3 eye, Vector3 target) {
        const Vector3 d = target - eye;
        const float dist = std::sqrt(d.x * d.x + d.y * d.y + d.z * d.z);
        eng::RaycastHit hit;
        // The last half metre is the target's own footing.
        if (!eng::Physics::Raycast(eye, d / dist, hit, dist - 0.5f, kSightMask)) return "";
        return hit.collider ? hit.collider->gameObject().Path() : "?";
    }
};

TEST_F(CitySightLines, EveryMissionIsInClearViewOfItsVantagePoint) {
    auto up = [](Vector3 p, float h) { return Vector3{p.x, p.y + h, p.z}; };
    struct Row {
        const char* position;
        std::vector<Vector3> targets;
        const char* what;
        std::string hiddenBehind = "";  ///< a set piece allowed to hide part of the path
    };
    std::vector<Row> rows;
    rows.push_back({"PlayerPos_00", {up(At("City/Props/Balcony_M0"), 1.0f)}, "the balcony"});
    rows.push_back({"PlayerPos_01", {up(At("City/Props/Gate_M1"), 1.5f)}, "the gate"});
    {
        const Vector3 s = At("City/Props/Street_M2_Start"), e = At("City/Props/Street_M2_End");
        std::vector<Vector3> walk;
        for (float z = s.z; z <= e.z - 10.0f; z += 10.0f) walk.push_back({s.x, s.y + 1.3f, z});
        rows.push_back({"PlayerPos_02", walk, "the street walk"});
    }
    {
        std::vector<Vector3> loop = {up(At("City/Props/FestivalSquare/Square_M3_Center"), 1.3f)};
        for (int i = 0; i < 4; ++i) loop.push_back(up(At("City/Props/FestivalSquare/Square_M3_Loop_" + std::to_string(i)), 1.3f));
        rows.push_back({"PlayerPos_03", loop, "the square loop"});
    }
    {
        const Vector3 s = At("City/Props/Road_M4_Start"), e = At("City/Props/Road_M4_End");
        std::vector<Vector3> road;
        // The stretch of the road in front of the rooftop, where the motorcade must be seen.
        for (float x = std::max(s.x, -120.0f); x <= std::min(e.x, 120.0f); x += 10.0f) road.push_back({x, s.y + 1.2f, s.z});
        // Mission 0's balcony house stands between the rooftop and the middle of the road; the
        // motorcade is out of sight behind it for a few seconds and in view everywhere else.
        rows.push_back({"PlayerPos_04", road, "the road", "City/Buildings/BalconyHouse/"});
    }
    for (const Row& row : rows) {
        const Vector3 eye = up(At(std::string("City/PlayerPositions/") + row.position), kEyeHeight);
        ASSERT_FALSE(row.targets.empty()) << row.position;
        size_t hidden = 0;
        for (const Vector3& t : row.targets) {
            const std::string blocker = Blocker(eye, t);
            if (!row.hiddenBehind.empty() && blocker.rfind(row.hiddenBehind, 0) == 0) {
                ++hidden;
                continue;
            }
            EXPECT_EQ(blocker, "") << row.position << " cannot see " << row.what << " at (" << t.x << ", " << t.y << ", "
                                   << t.z << ")";
        }
        EXPECT_LE(hidden * 4, row.targets.size()) << row.position << ": most of " << row.what << " is hidden";
    }
}

// The check above must be able to fail: a point behind the balcony house is hidden.
TEST_F(CitySightLines, APointBehindABuildingIsReportedBlocked) {
    const Vector3 eye = At("City/PlayerPositions/PlayerPos_00") + Vector3{0, kEyeHeight, 0};
    const Vector3 balcony = At("City/Props/Balcony_M0");
    EXPECT_NE(Blocker(eye, {balcony.x, 2.0f, balcony.z + 20.0f}), "");
}

TEST_F(CitySightLines, TheWorldOriginIsInsideSolidGeometry) {
    // A ray down through the origin meets the collider that holds it.
    bool inside = false;
    for (const eng::RaycastHit& h : eng::Physics::RaycastAll({0, 200, 0}, {0, -1, 0}, 400.0f))
        if (h.point.y >= 0.0f && h.collider && h.collider->bounds().Contains({0, 0, 0})) inside = true;
    EXPECT_TRUE(inside) << "no collider contains the world origin";
}

}  // namespace
}  // namespace longshot::test

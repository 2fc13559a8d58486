#include "engine/render/RenderTypes.h"

#include <gtest/gtest.h>

#include <glm/gtc/quaternion.hpp>

namespace eng {
namespace {

constexpr int W = 400, H = 200;

glm::quat Yaw(float deg) { return glm::angleAxis(glm::radians(deg), glm::vec3(0, 1, 0)); }
glm::quat AboutX(float deg) { return glm::angleAxis(glm::radians(deg), glm::vec3(1, 0, 0)); }

struct ScreenCase {
    const char* what;
    glm::quat rotation;
    glm::vec3 world;
    // Expected sign of the offset from the screen centre (x right, y up) and depth.
    int sx, sy;
};

// The left-handed convention as the screen shows it: +x right, +y up, +z into the screen.
TEST(CameraMath, WorldPointsLandOnTheExpectedSideOfTheScreen) {
    const ScreenCase cases[] = {
        {"ahead", glm::quat(1, 0, 0, 0), {0, 0, 10}, 0, 0},
        {"right", glm::quat(1, 0, 0, 0), {2, 0, 10}, 1, 0},
        {"up", glm::quat(1, 0, 0, 0), {0, 2, 10}, 0, 1},
        {"yawed to +x, point ahead", Yaw(90), {10, 0, 0}, 0, 0},
        {"yawed to +x, +z is on the left", Yaw(90), {10, 0, 2}, -1, 0},
        {"positive rotation about +x looks down", AboutX(30), {0, -5.77f, 10}, 0, 0},
    };
    for (const ScreenCase& c : cases) {
        CameraView cam;
        cam.rotation = c.rotation;
        const glm::vec3 s = WorldToScreenPoint(cam, W, H, c.world);
        const float dx = s.x - W / 2.0f, dy = s.y - H / 2.0f;
        const auto sign = [](float v) { return v > 0.5f ? 1 : v < -0.5f ? -1 : 0; };
        EXPECT_EQ(sign(dx), c.sx) << c.what << " x=" << s.x;
        EXPECT_EQ(sign(dy), c.sy) << c.what << " y=" << s.y;
        EXPECT_GT(s.z, 0.0f) << c.what;
    }
}

TEST(CameraMath, ProjectionMatchesFieldOfViewAndAspect) {
    CameraView cam;
    cam.fovDeg = 90.0f;
    // At 45 degrees up (the top edge of a 90 degree view) and 45 * aspect-wide to the right.
    const glm::vec3 top = WorldToScreenPoint(cam, W, H, {0, 10, 10});
    EXPECT_NEAR(top.y, H, 0.01f);
    const glm::vec3 right = WorldToScreenPoint(cam, W, H, {20, 0, 10});
    EXPECT_NEAR(right.x, W, 0.01f);
    // Depth in z is the distance along the view axis.
    EXPECT_NEAR(WorldToScreenPoint(cam, W, H, {3, 1, 7}).z, 7.0f, 1e-4f);
}

TEST(CameraMath, ViewportRectPlacesTheImage) {
    CameraView cam;
    cam.viewport = {0.5f, 0.25f, 0.5f, 0.5f};
    const glm::vec4 px = ViewportPixels(cam, W, H);
    EXPECT_EQ(px, glm::vec4(200, 50, 200, 100));
    const glm::vec3 s = WorldToScreenPoint(cam, W, H, {0, 0, 5});
    EXPECT_NEAR(s.x, 300.0f, 1e-3f);
    EXPECT_NEAR(s.y, 100.0f, 1e-3f);
}

TEST(CameraMath, ScreenPointToRayInvertsWorldToScreenPoint) {
    CameraView cam;
    cam.position = {3, 2, -7};
    cam.rotation = Yaw(30) * AboutX(10);
    cam.fovDeg = 40.0f;
    cam.nearZ = 0.5f;
    const Ray3 centre = ScreenPointToRay(cam, W, H, {W / 2.0f, H / 2.0f});
    EXPECT_NEAR(glm::dot(centre.direction, cam.rotation * glm::vec3(0, 0, 1)), 1.0f, 1e-5f);
    for (glm::vec2 p : {glm::vec2(10, 20), glm::vec2(390, 190), glm::vec2(123, 77)}) {
        const Ray3 r = ScreenPointToRay(cam, W, H, p);
        EXPECT_NEAR(glm::length(r.direction), 1.0f, 1e-5f);
        // The origin lies on the near plane.
        EXPECT_NEAR(glm::dot(r.origin - cam.position, cam.rotation * glm::vec3(0, 0, 1)), cam.nearZ, 1e-3f);
        const glm::vec3 back = WorldToScreenPoint(cam, W, H, r.origin + r.direction * 25.0f);
        EXPECT_NEAR(back.x, p.x, 0.02f);
        EXPECT_NEAR(back.y, p.y, 0.02f);
    }
}

}  // namespace
}  // namespace eng

// Touch zones: layout by anchor, the inside test and the press, release, drag and stick readings.
#include <gtest/gtest.h>

#include "engine/ui/Screen.h"
#include "game/weapon/TouchScreenVal.h"
#include "tests/game/weapon/WeaponTestScene.h"
#include "tests/support/SceneFixture.h"

namespace {

using eng::Rect;
using eng::Vector2;

struct LayoutCase {
    TouchPosition position;
    Rect expected;
};

// ButtonArea (-20, -20, 200, 200) on a 1920 x 1080 screen.
const LayoutCase kLayoutCases[] = {
    {TouchPosition::Top, {0, 0, 1200, 1080}},
    {TouchPosition::Middle, {840, 420, 200, 200}},
    {TouchPosition::Bottom, {840, 860, 200, 200}},
    {TouchPosition::TopLeft, {-20, -20, 200, 200}},
    {TouchPosition::TopRight, {1700, -20, 200, 200}},
    {TouchPosition::MiddleLeft, {-20, 420, 200, 200}},
    {TouchPosition::MiddleRight, {1700, 420, 200, 200}},
    {TouchPosition::BottomLeft, {-20, 860, 200, 200}},
    {TouchPosition::BottomRight, {1700, 860, 200, 200}},
};

TEST(TouchScreenValLayout, EveryAnchorOnFullHd) {
    for (const LayoutCase& c : kLayoutCases) {
        TouchScreenVal zone;
        zone.Position = c.position;
        zone.ButtonArea = {-20, -20, 200, 200};
        zone.Layout(1920, 1080);
        EXPECT_EQ(zone.AreaTouch, c.expected) << "anchor " << static_cast<int>(c.position);
        EXPECT_EQ(zone.buttonPositionInitial,
                  (Vector2{c.expected.x + c.expected.width / 2, c.expected.y + c.expected.height / 2}));
    }
}

TEST(TouchScreenValLayout, ScreenHalvesAreWholePixels) {
    TouchScreenVal zone;
    zone.Position = TouchPosition::Middle;
    zone.ButtonArea = {0, 0, 101, 51};
    zone.Layout(1921, 1081);
    // 1921 / 2 = 960 and 1081 / 2 = 540 as whole numbers; the zone's own halves keep their fraction.
    EXPECT_FLOAT_EQ(zone.AreaTouch.x, 960.0f - 50.5f);
    EXPECT_FLOAT_EQ(zone.AreaTouch.y, 540.0f - 25.5f);
}

TEST(TouchScreenValLayout, UnknownAnchorKeepsTheRectangle) {
    TouchScreenVal zone;
    zone.AreaTouch = {1, 2, 3, 4};
    zone.Position = static_cast<TouchPosition>(9);
    zone.ButtonArea = {100, 100, 100, 100};
    zone.Layout(1920, 1080);
    EXPECT_EQ(zone.AreaTouch, (Rect{1, 2, 3, 4}));
    EXPECT_EQ(zone.buttonPositionInitial, (Vector2{2.5f, 4.0f}));
}

TEST(TouchScreenValLayout, ContainsFlipsTouchYAndIncludesEdges) {
    TouchScreenVal zone;
    zone.Position = TouchPosition::TopLeft;
    zone.ButtonArea = {100, 50, 200, 100};  // x 100..300, y 50..150 from the top
    zone.Layout(1000, 500);
    // Touch y is measured from the bottom: top-left y 50 is touch y 450.
    EXPECT_TRUE(zone.Contains({100, 450}, 500));
    EXPECT_TRUE(zone.Contains({300, 350}, 500));
    EXPECT_FALSE(zone.Contains({99, 400}, 500));
    EXPECT_FALSE(zone.Contains({200, 451}, 500));
    EXPECT_FALSE(zone.Contains({200, 349}, 500));
    EXPECT_FALSE(zone.Contains({200, 100}, 500));  // would be inside without the flip
}

/// Zones read the input of the last frame the engine ran; fingers are placed in screen pixels with
/// the origin top-left, as a device reports them.
class TouchZoneTest : public longshot::test::SceneFixture {
public:
    void SetUp() override {
        options.width = 1000;
        options.height = 500;
        SceneFixture::SetUp();
        LoadString(R"({ "name": "Touch", "objects": [] })");
    }
    static TouchScreenVal Zone(Rect area) { return TouchScreenVal(area, TouchPosition::TopLeft); }
    void Down(int id, float x, float y) {
        eng::Input::Device().TouchDown(id, x, y);
        Step();
    }
    void Move(int id, float x, float y) {
        eng::Input::Device().TouchMove(id, x, y);
        Step();
    }
    void Up(int id, float x, float y) {
        eng::Input::Device().TouchUp(id, x, y);
        Step();
    }
};

TEST_F(TouchZoneTest, PressReportsEveryFrameAFingerRestsOnTheZone) {
    TouchScreenVal fire = Zone({800, 300, 200, 200});
    Down(0, 900, 400);
    EXPECT_TRUE(fire.OnTouchPress());  // began
    EXPECT_TRUE(fire.IsPressed);
    Step();
    EXPECT_TRUE(fire.OnTouchPress());  // stationary
    Move(0, 905, 400);
    EXPECT_FALSE(fire.OnTouchPress());
    EXPECT_FALSE(fire.IsPressed);  // a moving finger clears the press
    Up(0, 905, 400);
    EXPECT_FALSE(fire.OnTouchPress());
}

TEST_F(TouchZoneTest, PressOutsideChangesNothing) {
    TouchScreenVal fire = Zone({800, 300, 200, 200});
    fire.IsPressed = true;
    Down(0, 100, 100);
    EXPECT_FALSE(fire.OnTouchPress());
    EXPECT_TRUE(fire.IsPressed);
}

TEST_F(TouchZoneTest, ReleaseReportsTheLiftOnTheZoneOnly) {
    TouchScreenVal zoom = Zone({800, 300, 200, 200});
    Down(0, 900, 400);
    EXPECT_FALSE(zoom.OnTouchRelease());
    EXPECT_FALSE(zoom.IsPressed);
    Up(0, 900, 400);
    EXPECT_TRUE(zoom.OnTouchRelease());
    Down(1, 900, 400);
    Move(1, 100, 100);
    Up(1, 100, 100);
    EXPECT_FALSE(zoom.OnTouchRelease());  // lifted outside
}

TEST_F(TouchZoneTest, DragFollowsTheFingerFromAHalfwayTrailingPoint) {
    TouchScreenVal aim = Zone({0, 0, 600, 500});
    Down(0, 100, 100);
    EXPECT_EQ(aim.OnDragDirection(true), (Vector2{0, 0}));
    EXPECT_EQ(aim.controllerPositionTemp, (Vector2{100, 100}));
    Move(0, 140, 80);
    EXPECT_EQ(aim.OnDragDirection(true), (Vector2{40, -20}));  // overlay pixels, y down
    EXPECT_EQ(aim.controllerPositionTemp, (Vector2{120, 90}));
    EXPECT_EQ(aim.buttonPosition, (Vector2{140, 80}));
    Step();  // the finger rests: the view keeps turning while the trailing point catches up
    EXPECT_EQ(aim.OnDragDirection(true), (Vector2{20, -10}));
    EXPECT_EQ(aim.OnDragDirection(true), (Vector2{10, -5}));
    // Without fixdrag the trailing point stays where the finger landed.
    EXPECT_EQ(aim.OnDragDirection(false), (Vector2{5, -2.5f}));
    EXPECT_EQ(aim.OnDragDirection(false), (Vector2{5, -2.5f}));
}

TEST_F(TouchZoneTest, TwoFingersStopTheDragButNotTheFireZone) {
    TouchScreenVal aim = Zone({0, 0, 600, 500});
    TouchScreenVal fire = Zone({800, 300, 200, 200});
    Down(0, 100, 100);
    aim.OnDragDirection(true);
    Move(0, 150, 100);
    Down(1, 900, 400);
    EXPECT_EQ(aim.OnDragDirection(true), (Vector2{0, 0}));
    EXPECT_TRUE(fire.OnTouchPress());
}

TEST_F(TouchZoneTest, FingerSlidingInTurnsFromTheLastTrailingPoint) {
    TouchScreenVal aim = Zone({0, 0, 600, 500});
    aim.controllerPositionTemp = {300, 200};  // left by an earlier drag
    Down(0, 800, 200);
    EXPECT_EQ(aim.OnDragDirection(true), (Vector2{0, 0}));  // outside
    Move(0, 500, 200);
    EXPECT_EQ(aim.OnDragDirection(true), (Vector2{200, 0}));  // no began phase inside
}

TEST_F(TouchZoneTest, StickSumsFingersWithUpPositiveAndNormalises) {
    TouchScreenVal stick = Zone({0, 0, 400, 500});
    Down(0, 100, 300);
    EXPECT_EQ(stick.OnTouchDirection(false), (Vector2{0, 0}));
    Move(0, 100, 250);  // up on the screen
    const Vector2 up = stick.OnTouchDirection(false);
    EXPECT_NEAR(up.x, 0.0f, 1e-6f);
    EXPECT_NEAR(up.y, 1.0f, 1e-6f);
    Move(0, 130, 340);
    const Vector2 d = stick.OnTouchDirection(false);  // (30, 40) down-right -> (0.6, -0.8)
    EXPECT_NEAR(d.x, 0.6f, 1e-6f);
    EXPECT_NEAR(d.y, -0.8f, 1e-6f);
}

TEST_F(TouchZoneTest, DrawClearsThePressOnLiftAndFollowsTheScreen) {
    TouchScreenVal fire(Rect{-20, -20, 200, 200}, TouchPosition::BottomRight);
    EXPECT_EQ(fire.AreaTouch, (Rect{780, 280, 200, 200}));
    fire.IsPressed = true;
    Down(0, 900, 400);
    Up(0, 900, 400);
    eng::Screen::SetResolution(1920, 1080);
    fire.UpdateState();
    EXPECT_FALSE(fire.IsPressed);
    EXPECT_EQ(fire.AreaTouch, (Rect{1700, 860, 200, 200}));
}

}  // namespace

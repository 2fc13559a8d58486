// Anchored rectangles on a scaled canvas: where they land on screen, how pivots, stretch anchors,
// parents and local scale / rotation place them, and that drawing and hit testing agree.
#include <cmath>

#include "tests/engine/ui/UiTestUtil.h"

namespace longshot::test {
namespace {

using eng::Rect;
using eng::Vector2;

// The expected numbers are rounded to three decimals, so the tolerance of 0.01 pixels absorbs that
// rounding along with float error.
void ExpectRect(const Rect& got, const Rect& want, const std::string& what) {
    constexpr float kTol = 0.01f;
    EXPECT_NEAR(got.x, want.x, kTol) << what;
    EXPECT_NEAR(got.y, want.y, kTol) << what;
    EXPECT_NEAR(got.width, want.width, kTol) << what;
    EXPECT_NEAR(got.height, want.height, kTol) << what;
}

// Makes the scaler component for a 1920x1080 reference. A match of 0 follows the width ratio, 1
// the height ratio, and values between blend the two.
std::string Scaler(float match) {
    return R"({"type": "CanvasScaler", "uiScaleMode": "ScaleWithScreenSize", "referenceResolution": [1920, 1080], )"
           R"("matchWidthOrHeight": )" + std::to_string(match) + "}";
}

// Builds one object with a RectTransform and an Image. The extra text lands directly before
// "components", so it must end with a comma; children is the inside of a JSON array, without
// brackets.
std::string Anchored(const std::string& name, Vector2 aMin, Vector2 aMax, Vector2 pivot, Vector2 pos, Vector2 size,
                     const std::string& extra = "", const std::string& children = "") {
    const auto v = [](Vector2 p) { return "[" + std::to_string(p.x) + ", " + std::to_string(p.y) + "]"; };
    return R"({"name": ")" + name + R"(", )" + extra + R"("components": [{"type": "RectTransform", "anchorMin": )" +
           v(aMin) + R"(, "anchorMax": )" + v(aMax) + R"(, "pivot": )" + v(pivot) + R"(, "anchoredPosition": )" + v(pos) +
           R"(, "sizeDelta": )" + v(size) + R"(}, {"type": "Image"}], "children": [)" + children + "]}";
}

// One row of the table: the screen and match that decide the scale, the transform in canvas units,
// and the resulting rectangle. Positions count upwards from the anchor, while the expected
// rectangle counts downwards from the top.
struct LayoutCase {
    const char* what;
    int width, height;
    float match;
    Vector2 anchorMin, anchorMax, pivot, position, size;
    Rect expected;  // screen pixels, origin top-left
};

// Reference resolution 1920x1080. Scales: 1280x720 -> 2/3 for any match; 2400x1080 -> 1.25
// (match 0), 1 (match 1), sqrt(1.25) = 1.118034 (match 0.5, the geometric mean of the ratios);
// 800x600 -> 0.416667 (match 0), sqrt(0.416667 * 0.555556) = 0.481125 (match 0.5).
const LayoutCase kCases[] = {
    {"bottom-right corner, 1280x720", 1280, 720, 0.5f, {1, 0}, {1, 0}, {1, 0}, {-20, 20}, {200, 200},
     {1133.333f, 573.333f, 133.333f, 133.333f}},
    {"bottom-right corner, 1920x1080", 1920, 1080, 0.5f, {1, 0}, {1, 0}, {1, 0}, {-20, 20}, {200, 200},
     {1700, 860, 200, 200}},
    {"bottom-right corner, 2400x1080, match 0.5", 2400, 1080, 0.5f, {1, 0}, {1, 0}, {1, 0}, {-20, 20}, {200, 200},
     {2154.033f, 834.033f, 223.607f, 223.607f}},
    {"bottom-right corner, 2400x1080, match width", 2400, 1080, 0.0f, {1, 0}, {1, 0}, {1, 0}, {-20, 20}, {200, 200},
     {2125, 805, 250, 250}},
    {"bottom-right corner, 2400x1080, match height", 2400, 1080, 1.0f, {1, 0}, {1, 0}, {1, 0}, {-20, 20}, {200, 200},
     {2180, 860, 200, 200}},
    {"bottom-right corner, 800x600, match 0.5", 800, 600, 0.5f, {1, 0}, {1, 0}, {1, 0}, {-20, 20}, {200, 200},
     {694.152f, 494.152f, 96.225f, 96.225f}},
    {"bottom-right corner, 800x600, match width", 800, 600, 0.0f, {1, 0}, {1, 0}, {1, 0}, {-20, 20}, {200, 200},
     {708.333f, 508.333f, 83.333f, 83.333f}},
    {"bottom-right anchor, centre pivot at (-20, -20), 1920x1080", 1920, 1080, 0.5f, {1, 0}, {1, 0}, {0.5f, 0.5f},
     {-20, -20}, {200, 200}, {1800, 1000, 200, 200}},
    {"bottom-right anchor, centre pivot at (-20, -20), 1280x720", 1280, 720, 0.5f, {1, 0}, {1, 0}, {0.5f, 0.5f},
     {-20, -20}, {200, 200}, {1200, 666.667f, 133.333f, 133.333f}},
    {"top-right corner, pivot top-right at (-20, -20), 2400x1080", 2400, 1080, 0.5f, {1, 1}, {1, 1}, {1, 1}, {-20, -20},
     {200, 200}, {2154.033f, 22.361f, 223.607f, 223.607f}},
    {"centred, 800x600", 800, 600, 0.5f, {0.5f, 0.5f}, {0.5f, 0.5f}, {0.5f, 0.5f}, {0, 0}, {200, 100},
     {351.887f, 275.944f, 96.225f, 48.113f}},
    {"stretch with 20-unit margins, 1280x720", 1280, 720, 0.5f, {0, 0}, {1, 1}, {0.5f, 0.5f}, {0, 0}, {-40, -40},
     {13.333f, 13.333f, 1253.333f, 693.333f}},
    {"top bar stretched across, 2400x1080", 2400, 1080, 0.5f, {0, 1}, {1, 1}, {0.5f, 1}, {0, 0}, {0, 100},
     {0, 0, 2400, 111.803f}},
    {"left column stretched down, offset right, 800x600", 800, 600, 0.0f, {0, 0}, {0, 1}, {0, 0.5f}, {30, 0},
     {120, -60}, {12.5f, 12.5f, 50, 575}},
};

class LayoutTable : public UiTest {};

// Takes the first row as an example: at 1280x720 the scale is 2/3, so the size of 200 becomes
// 133.333 and the margin of 20 becomes 13.333. The left edge is 1280 - 13.333 - 133.333 =
// 1133.333, and the top edge 720 - 13.333 - 133.333 = 573.333.
TEST_F(LayoutTable, AnchorsPivotsAndScalerPlaceTheRectangle) {
    for (const LayoutCase& c : kCases) {
        eng::Screen::SetResolution(c.width, c.height);
        LoadString(CanvasScene(Anchored("Button", c.anchorMin, c.anchorMax, c.pivot, c.position, c.size), Scaler(c.match)));
        Step(1);
        ASSERT_EQ(Ui().size(), 1u) << c.what;
        ExpectRect(Ui()[0].rect, c.expected, c.what);
        // With no local scale or rotation the rectangle alone describes the placement, and the
        // transform must stay the identity.
        EXPECT_TRUE(eng::IsIdentity(Ui()[0].transform)) << c.what;
        // The component's own answer has to agree with what was drawn.
        ExpectRect(Get<eng::RectTransform>("Canvas/Button")->ScreenRect(), c.expected, c.what);

        // Hit testing sees the same rectangle: just inside each corner hits, just outside misses.
        const Rect& r = c.expected;
        const float h = static_cast<float>(c.height);
        // Expected rectangles measure y from the top but RaycastAt measures it from the bottom, so
        // y is flipped with the height of the current case.
        const auto hit = [&](float x, float y) { return eng::EventSystem::RaycastAt({x, h - y}) != nullptr; };
        EXPECT_TRUE(hit(r.x + 0.5f, r.y + 0.5f)) << c.what;
        EXPECT_TRUE(hit(r.x + r.width - 0.5f, r.y + r.height - 0.5f)) << c.what;
        // The two misses lie half a pixel left of the rectangle and half a pixel below it.
        EXPECT_FALSE(hit(r.x - 0.5f, r.y + r.height * 0.5f)) << c.what;
        EXPECT_FALSE(hit(r.x + r.width * 0.5f, r.y + r.height + 0.5f)) << c.what;
    }
}

// The scene is loaded once and not touched again, so the second rectangle can come only from a
// layout that picks up the new size on the next step.
TEST_F(LayoutTable, TheScreenSizeIsReadEveryFrame) {
    eng::Screen::SetResolution(1920, 1080);
    LoadString(CanvasScene(Anchored("Button", {1, 0}, {1, 0}, {1, 0}, {-20, 20}, {200, 200}), Scaler(0.5f)));
    Step(1);
    ExpectRect(Ui()[0].rect, {1700, 860, 200, 200}, "before the resize");
    // The resize arrives through the input device here instead of Screen::SetResolution, and the
    // Screen getters must report it afterwards.
    eng::InputDevice::ScreenSize(1280, 720);
    Step(1);
    ExpectRect(Ui()[0].rect, {1133.333f, 573.333f, 133.333f, 133.333f}, "after the resize");
    EXPECT_EQ(eng::Screen::width(), 1280);
    EXPECT_EQ(eng::Screen::height(), 720);
}

// With a constant factor of 2, the offset of 10 becomes 20 and 100x50 becomes 200x100, so the top
// is 720 - 20 - 100 = 600. Without a scaler units are pixels, and the top is 720 - 10 - 50 = 660.
TEST_F(LayoutTable, ConstantPixelSizeAndNoScaler) {
    eng::Screen::SetResolution(1280, 720);
    const std::string button = Anchored("Button", {0, 0}, {0, 0}, {0, 0}, {10, 10}, {100, 50});
    LoadString(CanvasScene(button, R"({"type": "CanvasScaler", "uiScaleMode": "ConstantPixelSize", "scaleFactor": 2})"));
    Step(1);
    ExpectRect(Ui()[0].rect, {20, 600, 200, 100}, "constant scale 2");
    LoadString(CanvasScene(button));
    Step(1);
    ExpectRect(Ui()[0].rect, {10, 660, 100, 50}, "no scaler");
}

// Fixes the screen at the reference resolution, which makes the scale 1, so canvas units can be
// read as pixels in these tests.
class ParentLayout : public UiTest {
protected:
    void SetUp() override {
        UiTest::SetUp();
        eng::Screen::SetResolution(1920, 1080);
    }
};

// The centred 400x300 panel starts at ((1920 - 400) / 2, (1080 - 300) / 2) = (760, 390). The child
// hangs from the panel's top-left corner, 10 right and 10 down, which puts it at (770, 400).
TEST_F(ParentLayout, ChildAnchorsToItsParentsRectangle) {
    const std::string child = Anchored("Child", {0, 1}, {0, 1}, {0, 1}, {10, -10}, {50, 50});
    LoadString(CanvasScene(Anchored("Panel", {0.5f, 0.5f}, {0.5f, 0.5f}, {0.5f, 0.5f}, {0, 0}, {400, 300}, "", child),
                           Scaler(0.5f)));
    Step(1);
    ExpectRect(Get<eng::RectTransform>("Canvas/Panel")->ScreenRect(), {760, 390, 400, 300}, "panel");
    ExpectRect(Get<eng::RectTransform>("Canvas/Panel/Child")->ScreenRect(), {770, 400, 50, 50}, "child");
    // Moving the parent moves the child (anchored position is live).
    Get<eng::RectTransform>("Canvas/Panel")->anchoredPosition = {100, 0};
    // ScreenRect is read after a step, so the child is checked once layout has seen the move of
    // 100 to the right.
    Step(1);
    ExpectRect(Get<eng::RectTransform>("Canvas/Panel/Child")->ScreenRect(), {870, 400, 50, 50}, "child after move");
    // rect() is relative to the pivot and computed on demand.
    const Rect local = Get<eng::RectTransform>("Canvas/Panel")->rect();
    // The pivot is the middle of the panel, so the local rectangle starts at minus half its size
    // and the move above does not show in it.
    ExpectRect(local, {-200, -150, 400, 300}, "local rect");
}

// The pivot sits at the screen centre, (960, 540). Doubling about it keeps the left and bottom
// edges in place and pushes the others out, from 1060 to 1160 on the right and from 440 to 340 at
// the top.
TEST_F(ParentLayout, LocalScaleAppliesAboutThePivotToDrawingAndHits) {
    LoadString(CanvasScene(Anchored("Box", {0.5f, 0.5f}, {0.5f, 0.5f}, {0, 0}, {0, 0}, {100, 100},
                                    R"("transform": {"scale": [2, 2, 1]}, )"),
                           Scaler(0.5f)));
    Step(1);
    ASSERT_EQ(Ui().size(), 1u);
    const eng::Draw2D& d = Ui()[0];
    // The command keeps the unscaled rectangle; its transform scales it about the pivot, which is
    // the rectangle's bottom-left corner (910, 590 on screen).
    ExpectRect(d.rect, {960, 440, 100, 100}, "unscaled rect");
    // Applies the command's transform to two opposite corners, which is how the unscaled rectangle
    // ends up at its final place.
    const Vector2 tl = eng::Affine2DApply(d.transform, {d.rect.x, d.rect.y});
    const Vector2 br = eng::Affine2DApply(d.transform, {d.rect.x + d.rect.width, d.rect.y + d.rect.height});
    EXPECT_NEAR(tl.x, 960, 0.01f);
    EXPECT_NEAR(tl.y, 340, 0.01f);
    EXPECT_NEAR(br.x, 1160, 0.01f);
    EXPECT_NEAR(br.y, 540, 0.01f);
    ExpectRect(Get<eng::RectTransform>("Canvas/Box")->ScreenRect(), {960, 340, 200, 200}, "scaled bounds");
    // A point only inside the scaled rectangle hits it.
    EXPECT_NE(eng::EventSystem::RaycastAt({1150, 1080 - 350}), nullptr);
    // The scaled box ends at x 1160, so 1170 misses. The point at 1150 hits although the unscaled
    // box ends at 1060, which shows that hit testing uses the scale.
    EXPECT_EQ(eng::EventSystem::RaycastAt({1170, 1080 - 350}), nullptr);
}

// A quarter turn swaps the panel's sides, so 200x100 around (960, 540) becomes 100x200 starting at
// (910, 440). The middle of its right edge moves from (1060, 540) to (960, 440), and the 10x10
// marker centred there starts at (955, 435).
TEST_F(ParentLayout, RotationTurnsCounterClockwiseAndCarriesChildren) {
    // A 200x100 panel at the centre turned 90 degrees about z; a marker sits on its right edge.
    const std::string marker = Anchored("Marker", {1, 0.5f}, {1, 0.5f}, {0.5f, 0.5f}, {0, 0}, {10, 10});
    LoadString(CanvasScene(Anchored("Panel", {0.5f, 0.5f}, {0.5f, 0.5f}, {0.5f, 0.5f}, {0, 0}, {200, 100},
                                    R"("transform": {"rotation": [0, 0, 90]}, )", marker),
                           Scaler(0.5f)));
    Step(1);
    ExpectRect(Get<eng::RectTransform>("Canvas/Panel")->ScreenRect(), {910, 440, 100, 200}, "turned panel");
    // The right edge turns up (counter-clockwise on screen): the marker ends above the centre.
    ExpectRect(Get<eng::RectTransform>("Canvas/Panel/Marker")->ScreenRect(), {955, 435, 10, 10}, "marker");
    // The marker is returned here, so a child is hit where it is shown after its parent's turn,
    // not at its unturned place.
    EXPECT_EQ(eng::EventSystem::RaycastAt({960, 1080 - 440}), Find("Canvas/Panel/Marker"));
    // The unturned panel reached from 860 to 1060 across, the turned one from 910 to 1010, so x
    // 1050 now misses.
    EXPECT_EQ(eng::EventSystem::RaycastAt({1050, 1080 - 540}), nullptr);  // was inside before the turn
}

// Group has no RectTransform, yet it must not break the chain: Inner stretches over the rectangle
// Group takes from Panel.
TEST_F(ParentLayout, ObjectsWithoutRectTransformFillTheirParent) {
    // Anchors from 0 to 1 with a zero size delta mean exactly the parent's size.
    const std::string inner = Anchored("Inner", {0, 0}, {1, 1}, {0.5f, 0.5f}, {0, 0}, {0, 0});
    LoadString(CanvasScene(Anchored("Panel", {0, 0}, {0, 0}, {0, 0}, {100, 100}, {300, 200}, "",
                                    R"({"name": "Group", "children": [)" + inner + "]}"),
                           Scaler(0.5f)));
    Step(1);
    // Panel's bottom edge is 100 above the screen's bottom and it is 200 tall, so the top is 1080
    // - 100 - 200 = 780.
    ExpectRect(Get<eng::RectTransform>("Canvas/Panel/Group/Inner")->ScreenRect(), {100, 780, 300, 200}, "inner");
}

}  // namespace
}  // namespace longshot::test

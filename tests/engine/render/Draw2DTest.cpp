/*
 * Checks the 2D drawing path from geometry to vertices. The affine helpers are tested first, then
 * the fill polygons on a unit rect, and last AppendDraw2D, which turns one command into textured
 * triangles and returns the texture they need. Fill shapes are judged by area and by sample points
 * rather than by exact vertices, so a fan may start anywhere or wind either way. Coordinates have
 * y pointing down throughout. The text test needs the default font to load and stops early without
 * it.
 */
#include "engine/render/Font.h"
#include "engine/render/Geometry2D.h"
#include "engine/render/RenderTypes.h"

#include <gtest/gtest.h>

#include <cmath>
#include <vector>

namespace eng {
namespace {

// Compares each axis on its own, so the tolerance bounds a square around b, not a circle.
void ExpectNear(glm::vec2 a, glm::vec2 b, float tol = 1e-4f) {
    EXPECT_NEAR(a.x, b.x, tol);
    EXPECT_NEAR(a.y, b.y, tol);
}

TEST(Affine2D, RotationTurnsClockwiseOnScreenAboutThePivot) {
    const glm::vec2 pivot{100, 50};
    const Affine2D r = Affine2DRotateAround(pivot, 90.0f);
    ExpectNear(Affine2DApply(r, pivot), pivot);
    // y points down: a quarter turn clockwise takes "right of the pivot" to "below the pivot".
    ExpectNear(Affine2DApply(r, pivot + glm::vec2(10, 0)), pivot + glm::vec2(0, 10));
    // A negative angle turns the other way: the point right of the pivot ends up above it, at a
    // smaller y.
    ExpectNear(Affine2DApply(Affine2DRotateAround(pivot, -90.0f), pivot + glm::vec2(10, 0)), pivot + glm::vec2(0, -10));
}

TEST(Affine2D, ThenAppliesInOrderAndInverseUndoes) {
    const Affine2D t = Affine2DTranslate({10, 0});
    const Affine2D r = Affine2DRotateAround({0, 0}, 90.0f);
    // Translate first, then rotate: (1, 0) -> (11, 0) -> (0, 11).
    ExpectNear(Affine2DApply(Affine2DThen(t, r), {1, 0}), {0, 11});
    // Rotate first, then translate: (1, 0) -> (0, 1) -> (10, 1).
    ExpectNear(Affine2DApply(Affine2DThen(r, t), {1, 0}), {10, 1});
    // Uneven scale, rotation and translation are mixed so that an inverse that undoes the steps in
    // the wrong order fails. For example (0, 0) scales to (-5, -10), turns to (10, -5) and moves
    // to (20, -5).
    const Affine2D m = Affine2DThen(Affine2DThen(Affine2DScaleAround({5, 5}, {2, 3}), r), t);
    for (glm::vec2 p : {glm::vec2(0, 0), glm::vec2(-3, 7), glm::vec2(40, -2)})
        ExpectNear(Affine2DApply(Affine2DInverse(m), Affine2DApply(m, p)), p);
    // The offset from the pivot is scaled, not the point: (1, 1) becomes (2, 3), which gives (7,
    // 8).
    ExpectNear(Affine2DApply(Affine2DScaleAround({5, 5}, {2, 3}), {6, 6}), {7, 8});
}

// --- Fills -----------------------------------------------------------------------------------

float FanArea(const std::vector<glm::vec2>& fan) {
    float a = 0.0f;
    // Writing the test as i + 1 < size keeps an empty fan out of the loop; size() - 1 would wrap
    // around, as size_t is unsigned.
    for (size_t i = 1; i + 1 < fan.size(); ++i) {
        const glm::vec2 u = fan[i] - fan[0], v = fan[i + 1] - fan[0];
        // The absolute value is taken per triangle, so winding does not matter. Overlapping
        // triangles count twice and push the sum above the expected area.
        a += std::fabs(u.x * v.y - u.y * v.x) * 0.5f;
    }
    return a;
}

// Tests p against the three edges of each triangle; p is inside when the signs do not disagree,
// whichever way the triangle winds.
bool InFan(const std::vector<glm::vec2>& fan, glm::vec2 p) {
    const auto side = [](glm::vec2 a, glm::vec2 b, glm::vec2 c) { return (b.x - a.x) * (c.y - a.y) - (b.y - a.y) * (c.x - a.x); };
    for (size_t i = 1; i + 1 < fan.size(); ++i) {
        const float d1 = side(fan[0], fan[i], p), d2 = side(fan[i], fan[i + 1], p), d3 = side(fan[i + 1], fan[0], p);
        const bool neg = d1 < 0 || d2 < 0 || d3 < 0, pos = d1 > 0 || d2 > 0 || d3 > 0;
        // A zero counts as inside, so edges belong to the fan. A triangle collapsed onto a line
        // also contains the points on that line, which is why the empty cases probe the starting
        // edge: a zero-width strip left there would be caught.
        if (!(neg && pos)) return true;
    }
    return false;
}

// The area catches a wrong amount, and the sample points catch the right amount in the wrong
// place.
struct FillCase {
    const char* what;
    EFillMethod method;
    EFillOrigin origin;
    bool clockwise;
    // May lie outside 0 to 1; area then holds the result expected after clamping.
    float amount;
    float area;
    std::vector<glm::vec2> inside, outside;  // unit rect, y down
};

TEST(ImageFill, CoversTheRightPartOfTheRect) {
    // Radial amounts are fractions of the turn, and they equal the covered area only at multiples
    // of an eighth. An eighth from the top is the triangle (0.5, 0.5), (0.5, 0), (1, 0), with area
    // 0.125. A sixteenth would cover about 0.052, not 0.0625, so a new case with such an amount
    // needs its own area.
    const FillCase cases[] = {
        {"none ignores the amount", EFillMethod::None, EFillOrigin::Bottom, true, 0.2f, 1.0f, {{0.9f, 0.9f}}, {}},
        {"horizontal from the left", EFillMethod::Horizontal, EFillOrigin::Left, true, 0.3f, 0.3f, {{0.1f, 0.5f}}, {{0.5f, 0.5f}}},
        {"horizontal from the right", EFillMethod::Horizontal, EFillOrigin::Right, true, 0.3f, 0.3f, {{0.9f, 0.5f}}, {{0.5f, 0.5f}}},
        {"vertical from the bottom", EFillMethod::Vertical, EFillOrigin::Bottom, true, 0.25f, 0.25f, {{0.5f, 0.9f}}, {{0.5f, 0.5f}, {0.5f, 0.1f}}},
        {"vertical from the top", EFillMethod::Vertical, EFillOrigin::Top, true, 0.25f, 0.25f, {{0.5f, 0.1f}}, {{0.5f, 0.9f}}},
        {"radial from the top, clockwise, a quarter", EFillMethod::Radial360, EFillOrigin::Top, true, 0.25f, 0.25f,
         {{0.75f, 0.25f}}, {{0.25f, 0.25f}, {0.75f, 0.75f}, {0.25f, 0.75f}}},
        {"radial from the top, counter-clockwise, a quarter", EFillMethod::Radial360, EFillOrigin::Top, false, 0.25f, 0.25f,
         {{0.25f, 0.25f}}, {{0.75f, 0.25f}, {0.75f, 0.75f}}},
        {"radial from the top, an eighth", EFillMethod::Radial360, EFillOrigin::Top, true, 0.125f, 0.125f,
         {{0.6f, 0.1f}}, {{0.9f, 0.4f}, {0.4f, 0.1f}}},
        {"radial from the top, three quarters", EFillMethod::Radial360, EFillOrigin::Top, true, 0.75f, 0.75f,
         {{0.75f, 0.25f}, {0.75f, 0.75f}, {0.25f, 0.75f}}, {{0.25f, 0.25f}}},
        {"radial from the right, half", EFillMethod::Radial360, EFillOrigin::Right, true, 0.5f, 0.5f,
         {{0.5f, 0.8f}}, {{0.5f, 0.2f}}},
        {"radial from the bottom, clockwise goes left first", EFillMethod::Radial360, EFillOrigin::Bottom, true, 0.25f, 0.25f,
         {{0.25f, 0.75f}}, {{0.75f, 0.75f}}},
        {"amount above 1 is full", EFillMethod::Radial360, EFillOrigin::Top, true, 3.0f, 1.0f, {{0.1f, 0.1f}, {0.9f, 0.9f}}, {}},
        {"amount below 0 is empty", EFillMethod::Horizontal, EFillOrigin::Left, true, -1.0f, 0.0f, {}, {{0.0f, 0.5f}}},
        {"zero is empty", EFillMethod::Radial360, EFillOrigin::Top, true, 0.0f, 0.0f, {}, {{0.5f, 0.1f}}},
    };
    for (const FillCase& c : cases) {
        const std::vector<glm::vec2> fan = FillFan(c.method, c.origin, c.clockwise, c.amount);
        EXPECT_NEAR(FanArea(fan), c.area, 1e-4f) << c.what;
        for (glm::vec2 p : c.inside) EXPECT_TRUE(InFan(fan, p)) << c.what << " at " << p.x << "," << p.y;
        for (glm::vec2 p : c.outside) EXPECT_FALSE(InFan(fan, p)) << c.what << " at " << p.x << "," << p.y;
    }
}

// --- Commands to triangles ---------------------------------------------------------------------

TEST(AppendDraw2D, RectCornersAreTransformedThenScaled) {
    // The rect is x, y, width, height, so it spans x 10 to 40 and y 20 to 60 before the turn.
    Draw2D d = Draw2D::Solid({10, 20, 30, 40}, Color::White());
    d.transform = Affine2DRotateAround({10, 20}, 90.0f);
    std::vector<Vertex2D> v;
    EXPECT_EQ(AppendDraw2D(d, 5.0f, v), nullptr);
    // Two separate triangles with no shared vertices.
    ASSERT_EQ(v.size(), 6u);
    glm::vec2 mn{1e9f}, mx{-1e9f};
    for (const Vertex2D& x : v) {
        mn = glm::min(mn, x.pos);
        mx = glm::max(mx, x.pos);
    }
    // Turned a quarter clockwise about its top-left corner: it now spans x in [-30, 10], y in [20, 50].
    ExpectNear(mn, glm::vec2(-30, 20) * 5.0f, 1e-3f);
    // The far corner (40, 60) is (30, 40) from the pivot, turns to (-40, 30) and lands on (-30,
    // 50). Scaling comes after that, giving (-150, 250); scaling before the transform would leave
    // the pivot in the wrong units.
    ExpectNear(mx, glm::vec2(10, 50) * 5.0f, 1e-3f);
}

TEST(AppendDraw2D, TintIsClampedAndUvsFollowTheFill) {
    auto tex = Texture::Create("t", 4, 4);
    Draw2D d = Draw2D::Image({0, 0, 100, 10}, tex, Color(255, 0.5f, -3, 1));
    // Selects the right half of the texture, so a fill that ignored the uv rect would produce u
    // values below 0.5.
    d.uv = {0.5f, 0.0f, 0.5f, 1.0f};
    d.fill = EFillMethod::Horizontal;
    d.fillAmount = 0.5f;
    std::vector<Vertex2D> v;
    EXPECT_EQ(AppendDraw2D(d, 1.0f, v), tex.get());
    // Without this the loop below would pass on an empty list.
    ASSERT_FALSE(v.empty());
    for (const Vertex2D& x : v) {
        EXPECT_EQ(x.color, glm::vec4(1.0f, 0.5f, 0.0f, 1.0f));
        // Half of the 100 wide rect ends at x = 50. No origin is set, so this also pins the
        // default to filling from the left.
        EXPECT_LE(x.pos.x, 50.0f + 1e-4f);
        // Half the rect shows the left half of the uv rect: u in [0.5, 0.75].
        EXPECT_GE(x.uv.x, 0.5f - 1e-6f);
        EXPECT_LE(x.uv.x, 0.75f + 1e-6f);
    }
}

TEST(AppendDraw2D, InvisibleOrEmptyCommandsAddNothing) {
    // Shared by all the calls: AppendDraw2D adds to the list, so one check after three commands
    // covers them together.
    std::vector<Vertex2D> v;
    AppendDraw2D(Draw2D::Solid({0, 0, 10, 10}, Color(1, 1, 1, 0)), 1.0f, v);
    Draw2D empty = Draw2D::Solid({0, 0, 10, 10}, Color::White());
    empty.fill = EFillMethod::Radial360;
    empty.fillAmount = 0.0f;
    AppendDraw2D(empty, 1.0f, v);
    AppendDraw2D(Draw2D::Label({0, 0, 10, 10}, "", 12, Color::White()), 1.0f, v);
    EXPECT_TRUE(v.empty());
    // A texture command without a texture draws as a plain rectangle.
    EXPECT_EQ(AppendDraw2D(Draw2D::Image({0, 0, 10, 10}, nullptr), 1.0f, v), nullptr);
    EXPECT_EQ(v.size(), 6u);
}

TEST(AppendDraw2D, TextUsesTheFontAtlasAndScalesWithTheCapture) {
    const Font* font = GetFont(0);
    ASSERT_NE(font, nullptr) << "DejaVuSans.ttf is missing (assets/fonts or the system font folder)";
    const Draw2D d = Draw2D::Label({10, 10, 200, 50}, "Score 42", 20, Color::White());
    std::vector<Vertex2D> one, five;
    EXPECT_EQ(AppendDraw2D(d, 1.0f, one), font->Atlas().get());
    AppendDraw2D(d, 5.0f, five);
    // "Score 42" has eight characters, but the space adds no quad.
    ASSERT_EQ(one.size(), 7u * 6u);  // a quad per visible glyph
    // Equal sizes let the loop below pair vertices by index.
    ASSERT_EQ(five.size(), one.size());
    for (size_t i = 0; i < one.size(); ++i) {
        // Glyph boxes come from different baked sizes and whole-pixel pens: a pixel or so apart.
        EXPECT_NEAR(five[i].pos.x / 5.0f, one[i].pos.x, 1.5f);
        EXPECT_NEAR(five[i].pos.y / 5.0f, one[i].pos.y, 1.5f);
    }
}

}  // namespace
}  // namespace eng

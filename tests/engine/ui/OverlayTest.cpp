// The immediate-mode overlay: what each GUI call appends, the matrix and colour state, and the
// reset between components.
#include "tests/engine/ui/UiTestUtil.h"

namespace longshot::test {
namespace {

using eng::GUI;
using eng::GUIUtility;
using eng::Rect;
using eng::Vector2;

// Rotated points carry floating-point rounding, so they are compared within 1e-3 rather than
// exactly. Both checks are non-fatal: a wrong x still lets y be reported, and `what` tells which
// point failed.
void ExpectPoint(Vector2 got, Vector2 want, const std::string& what) {
    EXPECT_NEAR(got.x, want.x, 1e-3f) << what;
    EXPECT_NEAR(got.y, want.y, 1e-3f) << what;
}

// Neither component draws until a test stores a function under its key, so a test that scripts
// only "scope" gets no commands from "dial". Scripts have to be stored after SetUp, because the
// base SetUp empties the script table.
class OverlayPass : public UiTest {
protected:
    void SetUp() override {
        UiTest::SetUp();
        // Two overlay components, called in this order every frame.
        LoadString(R"({"objects": [{"name": "Dial", "components": [{"type": "GuiScript", "key": "dial"}]},
                                   {"name": "Scope", "components": [{"type": "GuiScript", "key": "scope"}]}]})");
    }
    std::shared_ptr<eng::Texture> tex = eng::Texture::Create("t", 32, 16);
};

TEST_F(OverlayPass, DrawTextureAppendsOneCommandPerCallEachFrame) {
    GuiScript::Scripts()["scope"] = [&] { GUI::DrawTexture(Rect{10, 20, 30, 40}, tex); };
    Step(1);
    ASSERT_EQ(Overlay().size(), 1u);
    // Refers into the last frame's list, so it is read before the next Step replaces that list.
    const eng::Draw2D& d = Overlay()[0];
    EXPECT_EQ(d.kind, eng::EDraw2DKind::Texture);
    EXPECT_EQ(d.rect, (Rect{10, 20, 30, 40}));
    EXPECT_EQ(d.uv, (Rect{0, 0, 1, 1}));
    EXPECT_EQ(d.texture, tex);
    EXPECT_EQ(d.color, eng::Color::White());
    EXPECT_TRUE(eng::IsIdentity(d.transform));
    // One pass per frame: the next frame's list replaces this one.
    Step(1);
    EXPECT_EQ(Overlay().size(), 1u);
    // Raw pointers and asset fields draw the same texture; null draws nothing.
    eng::Asset<eng::Texture> asset{"t", tex};
    // Storing under the same key replaces the first script, so only these three calls run in the
    // next frame.
    GuiScript::Scripts()["scope"] = [&] {
        GUI::DrawTexture(Rect{0, 0, 1, 1}, tex.get());
        GUI::DrawTexture(Rect{0, 0, 1, 1}, asset);
        GUI::DrawTexture(Rect{0, 0, 1, 1}, std::shared_ptr<eng::Texture>());
    };
    Step(1);
    ASSERT_EQ(Overlay().size(), 2u);
    EXPECT_EQ(Overlay()[0].texture.get(), tex.get());
    EXPECT_EQ(Overlay()[1].texture, tex);
}

TEST_F(OverlayPass, RotateAroundPivotTurnsFollowingDrawsClockwise) {
    eng::Affine2D seen;
    GuiScript::Scripts()["dial"] = [&] {
        GUIUtility::RotateAroundPivot(90.0f, {100, 100});
        // Taken after the first turn only. The matrix changes again before the script ends, so
        // matching this value against the first command shows that a command keeps the matrix as
        // it was when the draw was called.
        seen = GUI::matrix;
        GUI::DrawTexture(Rect{90, 90, 20, 20}, tex);
        GUIUtility::RotateAroundPivot(90.0f, {100, 100});  // composes: 180 in total
        GUI::DrawTexture(Rect{90, 90, 20, 20}, tex);
    };
    Step(1);
    ASSERT_EQ(Overlay().size(), 2u);
    // The rectangle stays as it was passed in; the turn is held in the transform alone. The point
    // (110, 100) lies (10, 0) from the pivot: one turn makes that (0, 10), giving (100, 110), and
    // two make it (-10, 0), giving (90, 100).
    EXPECT_EQ(Overlay()[0].rect, (Rect{90, 90, 20, 20}));
    EXPECT_EQ(Overlay()[0].transform, seen);
    // Screen y points down: a point right of the pivot goes below it.
    ExpectPoint(eng::Affine2DApply(Overlay()[0].transform, {110, 100}), {100, 110}, "90 degrees");
    ExpectPoint(eng::Affine2DApply(Overlay()[0].transform, {100, 100}), {100, 100}, "pivot stays");
    ExpectPoint(eng::Affine2DApply(Overlay()[1].transform, {110, 100}), {90, 100}, "180 degrees");
}

TEST_F(OverlayPass, MatrixAndColourResetBeforeEachComponent) {
    std::vector<eng::Affine2D> matrixAtStart;
    std::vector<eng::Color> colorAtStart;
    const auto record = [&] {
        matrixAtStart.push_back(GUI::matrix);
        colorAtStart.push_back(GUI::color);
    };
    GuiScript::Scripts()["dial"] = [&] {
        // Sampled before the script changes anything, so the entry shows the state the component
        // was handed.
        record();
        GUI::color = eng::Color{1, 1, 1, 0.8f};
        GUIUtility::RotateAroundPivot(45.0f, {640, 360});
        GUI::DrawTexture(Rect{600, 320, 80, 80}, tex);
    };
    GuiScript::Scripts()["scope"] = [&] {
        record();
        GUI::DrawTexture(Rect{0, 0, 1296, 1296}, tex);
    };
    // The samples arrive as dial, scope, dial, scope. Entries 1 and 3 are taken right after dial
    // has changed both matrix and colour, so they are the ones that would show its state carried
    // over.
    Step(2);
    ASSERT_EQ(matrixAtStart.size(), 4u);  // two components, two frames
    for (size_t i = 0; i < matrixAtStart.size(); ++i) {
        EXPECT_TRUE(eng::IsIdentity(matrixAtStart[i])) << i;
        EXPECT_EQ(colorAtStart[i], eng::Color::White()) << i;
    }
    ASSERT_EQ(Overlay().size(), 2u);
    EXPECT_FALSE(eng::IsIdentity(Overlay()[0].transform));
    EXPECT_FLOAT_EQ(Overlay()[0].color.a, 0.8f);
    EXPECT_TRUE(eng::IsIdentity(Overlay()[1].transform));
    EXPECT_EQ(Overlay()[1].color, eng::Color::White());
    // Nothing leaks out of the pass either.
    EXPECT_TRUE(eng::IsIdentity(GUI::matrix));
    EXPECT_EQ(GUI::color, eng::Color::White());
}

TEST_F(OverlayPass, ColourTintsDrawsUntilReset) {
    GuiScript::Scripts()["scope"] = [&] {
        GUI::color = eng::Color{1, 1, 1, 0.8f};
        // The colour argument is multiplied with GUI::color, not used in its place: (1, 0, 0, 1)
        // times (1, 1, 1, 0.8) gives (1, 0, 0, 0.8).
        GUI::DrawTexture(Rect{0, 0, 10, 10}, tex, eng::EScaleMode::StretchToFill, eng::Color{1, 0, 0, 1});
        GUI::color = eng::Color::White();
        GUI::DrawTexture(Rect{0, 0, 10, 10}, tex);
    };
    Step(1);
    ASSERT_EQ(Overlay().size(), 2u);
    EXPECT_EQ(Overlay()[0].color, (eng::Color{1, 0, 0, 0.8f}));
    EXPECT_EQ(Overlay()[1].color, eng::Color::White());
}

TEST_F(OverlayPass, ScaleModesFitOrCropTheTexture) {
    struct Case {
        int w, h;
        eng::EScaleMode mode;
        Rect rect, uv;
    };
    // Worked for the 200x100 texture in a 100x100 square: fitting scales by 0.5 to 100x50 and
    // splits the spare 50 into 25 above and below. Cropping fills the height at scale 1, so only
    // 100 of 200 texels across are visible, which is uv width 0.5 starting at 0.25. The 100x200
    // cases swap the axes.
    const Case cases[] = {
        {200, 100, eng::EScaleMode::StretchToFill, {0, 0, 100, 100}, {0, 0, 1, 1}},
        {200, 100, eng::EScaleMode::ScaleToFit, {0, 25, 100, 50}, {0, 0, 1, 1}},
        {200, 100, eng::EScaleMode::ScaleAndCrop, {0, 0, 100, 100}, {0.25f, 0, 0.5f, 1}},
        {100, 200, eng::EScaleMode::ScaleToFit, {25, 0, 50, 100}, {0, 0, 1, 1}},
        {100, 200, eng::EScaleMode::ScaleAndCrop, {0, 0, 100, 100}, {0, 0.25f, 1, 0.5f}},
    };
    for (const Case& c : cases) {
        auto t = eng::Texture::Create("t", c.w, c.h);
        // The script captures `t` and `c` by reference, so it may only run within this iteration.
        // The next iteration stores a new script before it steps.
        GuiScript::Scripts()["scope"] = [&] { GUI::DrawTexture(Rect{0, 0, 100, 100}, t, c.mode); };
        Step(1);
        ASSERT_EQ(Overlay().size(), 1u);
        EXPECT_EQ(Overlay()[0].rect, c.rect) << c.w << "x" << c.h << " mode " << static_cast<int>(c.mode);
        EXPECT_EQ(Overlay()[0].uv, c.uv) << c.w << "x" << c.h << " mode " << static_cast<int>(c.mode);
    }
}

TEST_F(OverlayPass, TextCallsProduceLabelsAndPanels) {
    std::string returned;
    GuiScript::Scripts()["scope"] = [&] {
        GUI::color = eng::Color{1, 1, 0, 1};
        GUI::Label(Rect{5, 5, 200, 30}, "Zoom 4x", 18.0f);
        GUI::color = eng::Color::White();
        returned = GUI::TextArea(Rect{20, 20, 300, 170}, "Drag: aim\nTap: fire");
    };
    Step(1);
    // One command from the label and two from the text area, whose background rectangle comes
    // before its text.
    ASSERT_EQ(Overlay().size(), 3u);
    const eng::Draw2D& label = Overlay()[0];
    EXPECT_EQ(label.kind, eng::EDraw2DKind::Text);
    EXPECT_EQ(label.text, "Zoom 4x");
    EXPECT_FLOAT_EQ(label.fontSize, 18.0f);
    EXPECT_EQ(label.color, (eng::Color{1, 1, 0, 1}));
    EXPECT_EQ(Overlay()[1].kind, eng::EDraw2DKind::SolidRect);
    EXPECT_EQ(Overlay()[1].rect, (Rect{20, 20, 300, 170}));
    const eng::Draw2D& area = Overlay()[2];
    EXPECT_EQ(area.text, "Drag: aim\nTap: fire");
    EXPECT_EQ(area.alignment, eng::ETextAnchor::UpperLeft);
    EXPECT_TRUE(area.wrap);
    // The text may be inset but must stay within the panel horizontally, which spans x 20 to 20 +
    // 300 = 320.
    EXPECT_GE(area.rect.x, 20.0f);
    EXPECT_LE(area.rect.x + area.rect.width, 320.0f);
    EXPECT_EQ(returned, "Drag: aim\nTap: fire");
}

TEST_F(OverlayPass, CallsOutsideThePassDrawNothing) {
    GuiScript::Scripts()["scope"] = [&] { GUI::DrawTexture(Rect{0, 0, 10, 10}, tex); };
    Step(1);
    // The pass has ended with Step, so these two calls must leave the list at the script's single
    // command. They are expected to produce one log message between them, not one each.
    GUI::DrawTexture(Rect{0, 0, 10, 10}, tex);
    GUI::Label(Rect{0, 0, 10, 10}, "x");
    EXPECT_EQ(Overlay().size(), 1u);
    EXPECT_EQ(log().Count("only possible inside OnGUI"), 1);
    EXPECT_FALSE(GUI::InOverlayPass());
}

TEST_F(OverlayPass, CollectUiHandsBothListsToTheRenderer) {
    // Replaces the scene from SetUp, so that one frame fills both lists: the script feeds the
    // overlay and the box feeds the canvas list.
    LoadString(R"({"objects": [{"name": "Scope", "components": [{"type": "GuiScript", "key": "scope"}]},
        {"name": "Canvas", "components": [{"type": "Canvas"}], "children": [)" + Box("Fire", 0, 0, 50, 50) + "]}]}");
    GuiScript::Scripts()["scope"] = [&] { GUI::DrawTexture(Rect{0, 0, 1296, 1296}, tex); };
    Step(1);
    eng::FrameDesc frame;
    eng::UISystem::CollectUi(frame);
    ASSERT_EQ(frame.overlay.size(), 1u);
    ASSERT_EQ(frame.ui.size(), 1u);
    EXPECT_EQ(frame.overlay[0].texture, tex);
    // The box sits at the canvas's bottom-left corner, while command rectangles count y from the
    // top: 720 - 50 = 670.
    EXPECT_EQ(frame.ui[0].rect, (Rect{0, 670, 50, 50}));
}

}  // namespace
}  // namespace longshot::test

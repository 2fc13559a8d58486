// Images and texts as drawn: fill amounts, colours, canvas-group alpha, sprites and text commands.
#include <cmath>
#include <limits>

#include "engine/render/Font.h"
#include "tests/engine/ui/UiTestUtil.h"

namespace longshot::test {
namespace {

using eng::Color;

// Compares channel by channel with a small tolerance, since colours are floats that may have been
// scaled or multiplied; the label tells which colour failed.
void ExpectColor(const Color& got, const Color& want, const std::string& what) {
    EXPECT_NEAR(got.r, want.r, 1e-5f) << what;
    EXPECT_NEAR(got.g, want.g, 1e-5f) << what;
    EXPECT_NEAR(got.b, want.b, 1e-5f) << what;
    EXPECT_NEAR(got.a, want.a, 1e-5f) << what;
}

// Covers the three ways an amount can arrive: from the document, through the setter and through a
// call by name. In each, values outside 0 to 1 end at the nearer bound.
TEST_F(UiTest, FillAmountIsClampedOnSetAndOnLoad) {
    LoadString(CanvasScene(Box("Low", 0, 0, 10, 10, R"({"type": "Image", "fillAmount": -0.5})") + ", " +
                           Box("High", 0, 0, 10, 10, R"({"type": "Image", "fillAmount": 2})")));
    EXPECT_EQ(Get<eng::Image>("Canvas/Low")->fillAmount(), 0.0f);
    EXPECT_EQ(Get<eng::Image>("Canvas/High")->fillAmount(), 1.0f);

    struct Case {
        float set, want;
    };
    // NaN has its own row because comparisons with it are false, so a simple range check can let
    // it through; here it must become 0. It also comes last, leaving the image at 0 for the call
    // by name below.
    const Case cases[] = {{-0.5f, 0.0f}, {2.0f, 1.0f}, {0.25f, 0.25f}, {0.0f, 0.0f},
                          {1.0f, 1.0f},  {std::numeric_limits<float>::quiet_NaN(), 0.0f}};
    eng::Image* img = Get<eng::Image>("Canvas/Low");
    for (const Case& c : cases) {
        img->SetFillAmount(c.set);
        EXPECT_EQ(img->fillAmount(), c.want) << "set " << c.set;
    }
    // The bindable operation clamps too (buttons and scripts call it by name).
    ASSERT_TRUE(img->CallMethod("SetFillAmount", 3.5));
    // The table left the amount at 0, so reading 1 shows that the named call really took effect
    // and was clamped from 3.5.
    EXPECT_EQ(img->fillAmount(), 1.0f);
}

// Checks that the names and numbers in the scene text turn into the right enums on the draw
// command, along with direction and amount.
TEST_F(UiTest, FilledImagesCarryTheirFillToTheDraw) {
    struct Case {
        const char* method;
        int origin;
        eng::EFillMethod drawMethod;
        eng::EFillOrigin drawOrigin;
    };
    // The same origin number means a different edge for each method: 1 is Right for Horizontal but
    // Top for Vertical, and Radial360 uses 2 for Top. The pairs therefore have to be tested
    // together.
    const Case cases[] = {
        {"Horizontal", 0, eng::EFillMethod::Horizontal, eng::EFillOrigin::Left},
        {"Horizontal", 1, eng::EFillMethod::Horizontal, eng::EFillOrigin::Right},
        {"Vertical", 0, eng::EFillMethod::Vertical, eng::EFillOrigin::Bottom},
        {"Vertical", 1, eng::EFillMethod::Vertical, eng::EFillOrigin::Top},
        {"Radial360", 1, eng::EFillMethod::Radial360, eng::EFillOrigin::Right},
        {"Radial360", 2, eng::EFillMethod::Radial360, eng::EFillOrigin::Top},
        {"Radial360", 3, eng::EFillMethod::Radial360, eng::EFillOrigin::Left},
    };
    for (const Case& c : cases) {
        LoadString(CanvasScene(Box("Bar", 0, 0, 100, 10,
                                   std::string(R"({"type": "Image", "imageType": "Filled", "fillMethod": ")") + c.method +
                                       R"(", "fillOrigin": )" + std::to_string(c.origin) +
                                       R"(, "fillClockwise": false, "fillAmount": 0.3})")));
        Step(1);
        // Stops the test here if nothing was drawn, since the checks below index the first
        // command.
        ASSERT_EQ(Ui().size(), 1u) << c.method;
        EXPECT_EQ(Ui()[0].fill, c.drawMethod) << c.method << " " << c.origin;
        EXPECT_EQ(Ui()[0].fillOrigin, c.drawOrigin) << c.method << " " << c.origin;
        EXPECT_FALSE(Ui()[0].fillClockwise);
        EXPECT_FLOAT_EQ(Ui()[0].fillAmount, 0.3f);
    }
    // A simple image draws whole whatever its amount says.
    LoadString(CanvasScene(Box("Plain", 0, 0, 100, 10, R"({"type": "Image", "fillAmount": 0.3})")));
    Step(1);
    // Without "imageType": "Filled" the amount of 0.3 has no effect on the draw.
    EXPECT_EQ(Ui()[0].fill, eng::EFillMethod::None);
}

// Clamping belongs to drawing, not to loading: 255 and 128 both reach the draw command as 1, while
// the component still holds the numbers as written.
TEST_F(UiTest, ColoursAreClampedWhenDrawnAndKeptAsWritten) {
    LoadString(CanvasScene(Box("Loud", 0, 0, 10, 10, R"({"type": "Image", "color": [255, 0, 128, 255]})")));
    Step(1);
    ExpectColor(Ui()[0].color, {1, 0, 1, 1}, "clamped");
    EXPECT_EQ(Get<eng::Image>("Canvas/Loud")->color, (Color{255, 0, 128, 255}));
}

// Canvas
//  Fade (group 0.5, own image)
//   Half (image alpha 0.8)
//   Inner (group 0.4)
//    Deep (image)
//   Free (group 0.9, ignores parents)
//    Alone (image)
//   Off (disabled group 0.1)
//    Through (image)
//   Loud (image with 255 channels)
class GroupAlpha : public UiTest {
protected:
    // Builds the tree sketched above from the inside out and steps one frame, so the tests start
    // with draw commands already present.
    void SetUp() override {
        UiTest::SetUp();
        // Wraps the given fields in a CanvasGroup component; the caller supplies the text without
        // braces.
        const auto group = [](const std::string& fields) { return R"({"type": "CanvasGroup", )" + fields + "}"; };
        const std::string children =
            Box("Half", 0, 0, 10, 10, R"({"type": "Image", "color": [1, 1, 1, 0.8]})") + ", " +
            Box("Inner", 0, 0, 10, 10, group(R"("alpha": 0.4)"), Box("Deep", 0, 0, 10, 10)) + ", " +
            Box("Free", 0, 0, 10, 10, group(R"("alpha": 0.9, "ignoreParentGroups": true)"), Box("Alone", 0, 0, 10, 10)) +
            ", " +
            R"({"name": "Off", "components": [{"type": "CanvasGroup", "enabled": false, "alpha": 0.1}], "children": [)" +
            Box("Through", 0, 0, 10, 10) + "]}, " +
            Box("Loud", 0, 0, 10, 10, R"({"type": "Image", "color": [255, 255, 255, 255]})");
        // Fade carries both an image and the group, which shows that a group also affects graphics
        // on its own object.
        LoadString(CanvasScene(Box("Fade", 0, 0, 10, 10, R"({"type": "Image"}, )" + group(R"("alpha": 0.5)"), children)));
        Step(1);
    }
    // Lists alphas in draw order, which follows the hierarchy. Tests address objects by position,
    // so adding or moving a graphic in the tree shifts their indices.
    std::vector<float> Alphas() const {
        std::vector<float> out;
        for (const eng::Draw2D& d : Ui()) out.push_back(d.color.a);
        return out;
    }
};

// Deep gets 0.5 * 0.4 = 0.2 and Half gets 0.8 * 0.5 = 0.4. Alone restarts at its own 0.9, and
// Through passes over the disabled group to get 0.5. Loud is 0.5 because its alpha of 255 is
// clamped before the group is applied; clamping afterwards would give 1.
TEST_F(GroupAlpha, AlphaMultipliesDownTheHierarchy) {
    const std::vector<float> want = {0.5f, 0.4f, 0.2f, 0.9f, 0.5f, 0.5f};
    const std::vector<float> got = Alphas();
    // Inner, Free and Off have no image of their own, so nine objects below the canvas give six
    // draws.
    ASSERT_EQ(got.size(), want.size());
    const char* names[] = {"Fade", "Half", "Deep", "Alone", "Through", "Loud"};
    for (size_t i = 0; i < want.size(); ++i) EXPECT_NEAR(got[i], want[i], 1e-5f) << names[i];
}

TEST_F(GroupAlpha, AChangedAlphaShowsNextFrame) {
    Get<eng::CanvasGroup>("Canvas/Fade")->alpha = 0.0f;
    // Writing alpha only changes the field; the draw commands are rebuilt by the next step.
    // Graphics at alpha 0 still issue commands, so the list keeps its six entries.
    Step(1);
    // Everything below the faded group vanishes except the one that ignores its parents.
    EXPECT_EQ(Alphas(), (std::vector<float>{0, 0, 0, 0.9f, 0, 0}));
    Get<eng::CanvasGroup>("Canvas/Fade")->alpha = 1.0f;
    Get<eng::CanvasGroup>("Canvas/Fade/Inner")->alpha = 2.0f;  // clamped to 1
    Step(1);
    // Index 2 is Deep, now under groups of 1 and 2. The second counts as 1, so the product stays
    // at 1.
    const std::vector<float> got = Alphas();
    EXPECT_NEAR(got[2], 1.0f, 1e-6f);
}

// Hides graphics at three levels in turn: the component, the object, then the whole canvas. Each
// step builds on the one before, leaving three, one and no commands.
TEST_F(UiTest, HiddenGraphicsAreNotDrawn) {
    LoadString(CanvasScene(Box("A", 0, 0, 10, 10) + ", " + Box("B", 0, 0, 10, 10) + ", " + Box("C", 0, 0, 10, 10)));
    Step(1);
    EXPECT_EQ(Ui().size(), 3u);
    Get<eng::Image>("Canvas/A")->SetEnabled(false);
    Find("Canvas/B")->SetActive(false);
    Step(1);
    EXPECT_EQ(Ui().size(), 1u);
    Get<eng::Canvas>("Canvas")->SetEnabled(false);
    Step(1);
    EXPECT_TRUE(Ui().empty());
}

// A parent is drawn before its children, and a whole subtree before the next sibling, so later
// items cover earlier ones. The red channel serves as a tag to recognise each box.
TEST_F(UiTest, DrawOrderFollowsTheHierarchy) {
    const auto colored = [](const char* rgb) { return std::string(R"({"type": "Image", "color": )") + rgb + "}"; };
    LoadString(CanvasScene(Box("P", 0, 0, 10, 10, colored("[0.1, 0, 0, 1]"), Box("P1", 0, 0, 5, 5, colored("[0.2, 0, 0, 1]"))) +
                           ", " + Box("Q", 0, 0, 10, 10, colored("[0.3, 0, 0, 1]"))));
    Step(1);
    ASSERT_EQ(Ui().size(), 3u);
    EXPECT_FLOAT_EQ(Ui()[0].color.r, 0.1f);
    EXPECT_FLOAT_EQ(Ui()[1].color.r, 0.2f);
    EXPECT_FLOAT_EQ(Ui()[2].color.r, 0.3f);
}

// Compares three images: one with a sprite from the document, one given a texture in code and kept
// at its aspect, and one without a sprite, which becomes a solid rectangle.
TEST_F(UiTest, SpritesAndPreserveAspect) {
    LoadString(CanvasScene(Box("Icon", 100, 100, 100, 100, R"({"type": "Image", "sprite": "textures/button_fire.png"})") +
                           ", " + Box("Fit", 300, 100, 100, 100, R"({"type": "Image", "preserveAspect": true})") + ", " +
                           Box("Solid", 500, 100, 100, 100)));
    eng::Image* icon = Get<eng::Image>("Canvas/Icon");
    ASSERT_TRUE(icon->sprite);
    EXPECT_EQ(icon->sprite.path, "textures/button_fire.png");
    // A 200x100 texture kept at its aspect in a 100x100 box with a centre pivot: 100x50, centred.
    auto wide = eng::Texture::Create("wide", 200, 100);
    Get<eng::Image>("Canvas/Fit")->SetSprite(wide);
    Get<eng::RectTransform>("Canvas/Fit")->pivot = {0.5f, 0.5f};
    Get<eng::RectTransform>("Canvas/Fit")->anchoredPosition = {350, 150};
    Step(1);
    ASSERT_EQ(Ui().size(), 3u);
    EXPECT_EQ(Ui()[0].kind, eng::EDraw2DKind::Texture);
    EXPECT_EQ(Ui()[0].texture, icon->sprite.ptr);
    EXPECT_EQ(Ui()[1].texture, wide);
    // The box spans y 100 to 200 from the bottom. A height of 50 centred in it spans 125 to 175,
    // and its top edge measured from the top of a 720 pixel screen is 720 - 175.
    EXPECT_EQ(Ui()[1].rect, (eng::Rect{300, 720 - 175, 100, 50}));
    EXPECT_EQ(Ui()[2].kind, eng::EDraw2DKind::SolidRect);
    EXPECT_EQ(Ui()[2].texture, nullptr);
    // SetNativeSize takes the sprite's pixel size.
    Get<eng::Image>("Canvas/Fit")->SetNativeSize();
    EXPECT_EQ(Get<eng::RectTransform>("Canvas/Fit")->sizeDelta, (eng::Vector2{200, 100}));
}

// LoadString must go through, leaving the sprite reference empty and the file name in the log.
TEST_F(UiTest, AMissingSpriteIsAWarningNotAFailedLoad) {
    LoadString(CanvasScene(Box("Icon", 0, 0, 10, 10, R"({"type": "Image", "sprite": "textures/no_such.png"})")));
    EXPECT_FALSE(Get<eng::Image>("Canvas/Icon")->sprite);
    EXPECT_GE(log().Count("no_such.png"), 1);
}

// At scale 0.5 the font size 40 becomes 20 and the 400x100 box at (100, 100) becomes 200x50 at
// (50, 50). Its top edge is 100 pixels above the bottom, hence 540 - 100.
TEST_F(UiTest, TextDrawsScaledWithItsSettings) {
    eng::Screen::SetResolution(960, 540);  // half the reference: scale 0.5
    const std::string text = R"({"type": "Text", "text": "Score 10", "fontSize": 40, "bold": true,
        "alignment": "MiddleCenter", "color": [0, 255, 0, 1]})";
    LoadString(CanvasScene(Box("Score", 100, 100, 400, 100, text),
                           R"({"type": "CanvasScaler", "referenceResolution": [1920, 1080]})"));
    Step(1);
    ASSERT_EQ(Ui().size(), 1u);
    const eng::Draw2D& d = Ui()[0];
    EXPECT_EQ(d.kind, eng::EDraw2DKind::Text);
    EXPECT_EQ(d.text, "Score 10");
    EXPECT_FLOAT_EQ(d.fontSize, 20.0f);
    // The bold setting shows up as font index 1 on the command.
    EXPECT_EQ(d.font, 1);
    EXPECT_EQ(d.alignment, eng::ETextAnchor::MiddleCenter);
    EXPECT_EQ(d.rect, (eng::Rect{50, 540 - 100, 200, 50}));
    ExpectColor(d.color, {0, 1, 0, 1}, "text colour");
    // Scripts print a text component as its text.
    EXPECT_EQ(Get<eng::Text>("Canvas/Score")->PrintValue(), "Score 10");
    Get<eng::Text>("Canvas/Score")->SetEnabled(false);
    Step(1);
    EXPECT_TRUE(Ui().empty());
}

// Text with several lines becomes one draw command per line, each already placed vertically. The
// expected positions come from the font's own metrics, so the test does not depend on fixed pixel
// values.
TEST_F(UiTest, LineSpacingPlacesEachLine) {
    const eng::Font* font = eng::GetFont(0);
    ASSERT_NE(font, nullptr) << "the test needs assets/fonts";
    // This is a raw string, so \n reaches the JSON parser as an escape and becomes a line break
    // there.
    const std::string text = R"({"type": "Text", "text": "one\ntwo\nthree", "fontSize": 20, "lineSpacing": 2,
        "alignment": "LowerRight"})";
    LoadString(CanvasScene(Box("Lines", 0, 0, 400, 300, text)));
    Step(1);
    ASSERT_EQ(Ui().size(), 3u);
    const float lineHeight = font->LineHeight(20.0f);
    // The block of three lines (two gaps of twice the line height) sits at the bottom.
    const float top = 720.0f - (2 * 2 * lineHeight + lineHeight);
    const char* lines[] = {"one", "two", "three"};
    for (int i = 0; i < 3; ++i) {
        EXPECT_EQ(Ui()[i].text, lines[i]);
        EXPECT_NEAR(Ui()[i].rect.y, top + 2 * lineHeight * i, 1e-3f);
        // LowerRight turns into UpperRight: the vertical part has been used up in placing the
        // rectangles, and the horizontal part still has to be applied when drawing.
        EXPECT_EQ(Ui()[i].alignment, eng::ETextAnchor::UpperRight);
    }
}

}  // namespace
}  // namespace longshot::test

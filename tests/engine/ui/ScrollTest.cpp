// Scroll bars and scroll views: value clamping, handle placement, dragging, and content that
// follows drags within its bounds.
#include "tests/engine/ui/UiTestUtil.h"

namespace longshot::test {
namespace {

std::string Stretch(const std::string& name, const std::string& components, const std::string& children = "") {
    std::string comps = R"({"type": "RectTransform", "anchorMin": [0, 0], "anchorMax": [1, 1], "sizeDelta": [0, 0]})";
    if (!components.empty()) comps += ", " + components;
    return R"({"name": ")" + name + R"(", "components": [)" + comps + R"(], "children": [)" + children + "]}";
}

/// A vertical bar: screen x 100..120, y 420..620 (1280x720, canvas units are pixels).
std::string Bar(const std::string& fields) {
    const std::string scrollbar = R"({"type": "Image"}, {"type": "Scrollbar", "handleRect": "Canvas/Bar/Area/Handle", )" +
                                  fields + "}";
    return UiTest::Box("Bar", 100, 100, 20, 200, scrollbar,
                       Stretch("Area", "", Stretch("Handle", R"({"type": "Image"})")));
}

class ScrollbarTest : public UiTest {
protected:
    eng::Scrollbar* bar() { return Get<eng::Scrollbar>("Canvas/Bar"); }
    eng::Rect handle() { return Get<eng::RectTransform>("Canvas/Bar/Area/Handle")->ScreenRect(); }
};

TEST_F(ScrollbarTest, ValueAndSizeAreClampedOnLoadAndSet) {
    LoadString(CanvasScene(Bar(R"("value": 1.5, "size": -1)")));
    EXPECT_EQ(bar()->value(), 1.0f);
    EXPECT_EQ(bar()->size(), 0.0f);
    bar()->SetValue(-2.0f);
    EXPECT_EQ(bar()->value(), 0.0f);
    bar()->SetSize(3.0f);
    EXPECT_EQ(bar()->size(), 1.0f);
    bar()->numberOfSteps = 3;
    bar()->SetValue(0.4f);
    EXPECT_EQ(bar()->value(), 0.5f);
}

TEST_F(ScrollbarTest, HandleFollowsValueSizeAndDirection) {
    struct Case {
        const char* direction;
        float value;
        eng::Rect handle;  // screen pixels, origin top-left
    };
    const Case cases[] = {
        {"BottomToTop", 0.0f, {100, 570, 20, 50}},
        {"BottomToTop", 1.0f, {100, 420, 20, 50}},
        {"BottomToTop", 0.5f, {100, 495, 20, 50}},
        {"TopToBottom", 0.0f, {100, 420, 20, 50}},
        {"TopToBottom", 1.0f, {100, 570, 20, 50}},
    };
    for (const Case& c : cases) {
        LoadString(CanvasScene(Bar(std::string(R"("direction": ")") + c.direction + R"(", "size": 0.25)")));
        bar()->SetValue(c.value);
        Step(1);
        EXPECT_EQ(handle(), c.handle) << c.direction << " " << c.value;
    }
}

TEST_F(ScrollbarTest, DraggingTheHandleOrPressingTheTrackSetsTheValue) {
    LoadString(R"({"objects": [{"name": "Game", "components": [{"type": "UiReceiver"}]}, {"name": "Canvas",
        "components": [{"type": "Canvas"}], "children": [)" +
               Bar(R"("direction": "BottomToTop", "size": 0.25, "onValueChanged": [
                   {"target": "Game", "component": "UiReceiver", "method": "SetScale"}])") + "]}]}");
    Step(1);
    // Grab the handle 25 px above its bottom and move the finger up 75 px: the handle's bottom
    // reaches 75 of the 150 px it can travel.
    Press(110, 595);
    EXPECT_EQ(bar()->value(), 0.0f);
    MoveTo(110, 520);
    EXPECT_FLOAT_EQ(bar()->value(), 0.5f);
    EXPECT_FLOAT_EQ(Get<UiReceiver>("Game")->scale, 0.5f);  // the value is the call's argument
    Lift(110, 520);
    // A press on the track centres the handle under the finger (clamped at the end).
    Press(110, 430);
    EXPECT_FLOAT_EQ(bar()->value(), 1.0f);
    Lift(110, 430);
    bar()->interactable = false;
    Press(110, 600);
    EXPECT_FLOAT_EQ(bar()->value(), 1.0f);
}

// A view (screen x 100..300, y 420..620) over 600 units of content pinned to its top; the
// content's first item is a button.
class ScrollView : public UiTest {
protected:
    void SetUp() override {
        UiTest::SetUp();
        const std::string item = R"({"name": "Item", "components": [{"type": "RectTransform", "anchorMin": [0, 1],
            "anchorMax": [0, 1], "pivot": [0, 1], "sizeDelta": [200, 100]}, {"type": "Image"}, {"type": "Button",
            "onClick": [{"target": "Canvas/View", "component": "UiReceiver", "method": "Count"}]}]})";
        const std::string content = R"({"name": "Content", "components": [{"type": "RectTransform", "anchorMin": [0, 1],
            "anchorMax": [1, 1], "pivot": [0, 1], "sizeDelta": [0, 600]}], "children": [)" + item + "]}";
        const std::string view = Box("View", 100, 100, 200, 200, R"({"type": "Image"}, {"type": "UiReceiver"},
            {"type": "ScrollRect", "content": "Canvas/View/Content", "horizontal": false,
             "verticalScrollbar": "Canvas/Bar"})", content);
        LoadString(CanvasScene(view + ", " + Bar(R"("direction": "BottomToTop")")));
        Step(1);
    }
    eng::RectTransform* content() { return Get<eng::RectTransform>("Canvas/View/Content"); }
    eng::ScrollRect* scroll() { return Get<eng::ScrollRect>("Canvas/View"); }
    eng::Scrollbar* bar() { return Get<eng::Scrollbar>("Canvas/Bar"); }
};

TEST_F(ScrollView, DragsMoveTheContentWithinItsBounds) {
    EXPECT_FLOAT_EQ(scroll()->verticalNormalizedPosition(), 1.0f);
    EXPECT_NEAR(bar()->size(), 1.0f / 3.0f, 1e-5f);
    EXPECT_FLOAT_EQ(bar()->value(), 1.0f);

    Press(250, 600);
    MoveTo(260, 500);  // up 100 px; the view does not scroll sideways
    EXPECT_EQ(content()->anchoredPosition, (eng::Vector2{0, 100}));
    MoveTo(260, 100);  // up 400 more: only 300 are left before the content's end
    EXPECT_EQ(content()->anchoredPosition, (eng::Vector2{0, 400}));
    EXPECT_FLOAT_EQ(scroll()->verticalNormalizedPosition(), 0.0f);
    EXPECT_FLOAT_EQ(bar()->value(), 0.0f);
    MoveTo(260, 700);  // back down past the start
    EXPECT_EQ(content()->anchoredPosition, (eng::Vector2{0, 0}));
    Lift(260, 700);
}

TEST_F(ScrollView, TheScrollbarMovesTheContent) {
    bar()->SetValue(0.5f);
    Step(1);
    EXPECT_FLOAT_EQ(content()->anchoredPosition.y, 200.0f);
    EXPECT_FLOAT_EQ(scroll()->verticalNormalizedPosition(), 0.5f);
}

TEST_F(ScrollView, ADragThatStartsOnAButtonScrollsInsteadOfClicking) {
    Tap(150, 450);  // on the item, no movement: a click
    EXPECT_EQ(Get<UiReceiver>("Canvas/View")->calls, 1);
    Press(150, 450);
    EXPECT_TRUE(Get<eng::Button>("Canvas/View/Content/Item")->isPressed());
    MoveTo(150, 400);
    EXPECT_FALSE(Get<eng::Button>("Canvas/View/Content/Item")->isPressed());
    EXPECT_EQ(content()->anchoredPosition.y, 50.0f);
    Lift(150, 400);
    EXPECT_EQ(Get<UiReceiver>("Canvas/View")->calls, 1);
}

}  // namespace
}  // namespace longshot::test

// Pointer routing: which object a touch reaches, what pointer up and click mean, and the
// bound calls a button makes.
#include "tests/engine/ui/UiTestUtil.h"

namespace longshot::test {
namespace {

using Strings = std::vector<std::string>;

// 1280x720, no scaler: canvas units are pixels. Screen rectangles (top-left origin):
//   A   x 100..300, y 520..620        B   x 500..700, y 520..620
//   Top x 150..250, y 550..600, a later sibling over A
class PointerRouting : public UiTest {
protected:
    static constexpr const char* kProbe = R"({"type": "Image"}, {"type": "UiProbe"})";
    void SetUp() override {
        UiTest::SetUp();
        LoadString(CanvasScene(Box("A", 100, 100, 200, 100, kProbe) + ", " + Box("B", 500, 100, 200, 100, kProbe) + ", " +
                               Box("Top", 150, 120, 100, 50, kProbe)));
        Step(1);
    }
};

TEST_F(PointerRouting, ClickIsDownAndUpOverTheSameObject) {
    Tap(120, 530);
    EXPECT_EQ(Events(), (Strings{"down:A", "up:A", "click:A"}));
}

TEST_F(PointerRouting, UpGoesToThePressedObjectWithoutAClickElsewhere) {
    Press(120, 530);
    MoveTo(600, 560);
    Lift(600, 560);
    // The probe handles drags as well, so the move reaches it too; the lift over B does not.
    EXPECT_EQ(Events(), (Strings{"down:A", "drag:A", "up:A"}));
    Events().clear();
    // Lifting over nothing at all also ends the press on A.
    Press(120, 530);
    Lift(1000, 100);
    EXPECT_EQ(Events(), (Strings{"down:A", "up:A"}));
}

TEST_F(PointerRouting, TopMostTargetWins) {
    Tap(200, 575);
    EXPECT_EQ(Events(), (Strings{"down:Top", "up:Top", "click:Top"}));
}

TEST_F(PointerRouting, TargetsThatDoNotCatchRaysLetTouchesThrough) {
    // Not a raycast target, a disabled graphic, a group that does not block: each passes to A.
    const std::vector<std::function<void()>> setups = {
        [&] { Get<eng::Image>("Canvas/Top")->raycastTarget = false; },
        [&] { Get<eng::Image>("Canvas/Top")->SetEnabled(false); },
        [&] { Find("Canvas/Top")->AddComponent<eng::CanvasGroup>()->blocksRaycasts = false; },
    };
    for (size_t i = 0; i < setups.size(); ++i) {
        LoadString(CanvasScene(Box("A", 100, 100, 200, 100, kProbe) + ", " + Box("Top", 150, 120, 100, 50, kProbe)));
        setups[i]();
        Events().clear();
        Tap(200, 575);
        EXPECT_EQ(Events(), (Strings{"down:A", "up:A", "click:A"})) << "setup " << i;
    }
}

TEST_F(PointerRouting, HigherSortingOrderIsHitFirstWhateverTheSceneOrder) {
    const std::string front = R"({"name": "Front", "components": [{"type": "Canvas", "sortingOrder": 5}], "children": [)" +
                              Box("F", 100, 100, 200, 100, kProbe) + "]}";
    const std::string back = R"({"name": "Back", "components": [{"type": "Canvas", "sortingOrder": 0}], "children": [)" +
                             Box("K", 100, 100, 200, 100, R"({"type": "Image", "color": [1, 0, 0, 1]}, {"type": "UiProbe"})") + "]}";
    LoadString(R"({"objects": [)" + front + ", " + back + "]}");
    Tap(200, 575);
    EXPECT_EQ(Events(), (Strings{"down:F", "up:F", "click:F"}));
    // Drawn in the opposite order: the back (red) canvas first.
    ASSERT_EQ(Ui().size(), 2u);
    EXPECT_EQ(Ui()[0].color, eng::Color::Red());
    EXPECT_EQ(Ui()[1].color, eng::Color::White());
    EXPECT_EQ(eng::EventSystem::RaycastAt({200, 720 - 575}), Find("Front/F"));
}

TEST_F(PointerRouting, InactiveObjectsReceiveNothing) {
    Find("Canvas/A")->SetActive(false);
    Tap(120, 530);
    EXPECT_TRUE(Events().empty());
    // Switched off between down and up: neither up nor click reaches it.
    Find("Canvas/A")->SetActive(true);
    Press(120, 530);
    Find("Canvas/A")->SetActive(false);
    Lift(120, 530);
    EXPECT_EQ(Events(), (Strings{"down:A"}));
    // A parent switched off hides its children too.
    Events().clear();
    Find("Canvas")->SetActive(false);
    Tap(600, 560);
    EXPECT_TRUE(Events().empty());
}

TEST_F(PointerRouting, WorksAtTimeScaleZero) {
    eng::Time::SetTimeScale(0.0f);
    Tap(600, 560);
    EXPECT_EQ(Events(), (Strings{"down:B", "up:B", "click:B"}));
}

TEST_F(PointerRouting, CanceledTouchEndsThePressWithoutAClick) {
    Press(120, 530);
    eng::InputDevice::TouchCancel(0);
    Step(1);
    EXPECT_EQ(Events(), (Strings{"down:A", "up:A"}));
}

TEST_F(PointerRouting, EachFingerHasItsOwnPress) {
    Press(120, 530, 0);
    Press(600, 560, 1);
    Lift(600, 560, 1);
    Lift(120, 530, 0);
    EXPECT_EQ(Events(), (Strings{"down:A", "down:B", "up:B", "click:B", "up:A", "click:A"}));
}

TEST_F(PointerRouting, RawTouchesStayVisibleToTheGame) {
    Press(600, 560);
    ASSERT_EQ(eng::Input::touchCount(), 1);
    EXPECT_EQ(eng::Input::GetTouch(0).phase, eng::ETouchPhase::Began);
    EXPECT_TRUE(eng::EventSystem::IsPointerOverUI(0));
    EXPECT_FALSE(eng::EventSystem::IsPointerOverUI(1));
    Lift(600, 560);
    Press(1000, 100);
    EXPECT_EQ(eng::Input::touchCount(), 1);
    EXPECT_FALSE(eng::EventSystem::IsPointerOverUI(0));
}

TEST_F(PointerRouting, SubmitGoesToTheSelectedObject) {
    Tap(120, 530);
    EXPECT_EQ(eng::EventSystem::currentSelectedGameObject(), Find("Canvas/A"));
    Events().clear();
    eng::InputDevice::KeyDown(eng::KeyCode::Return);
    Step(1);
    eng::InputDevice::KeyUp(eng::KeyCode::Return);
    Step(1);
    EXPECT_EQ(Events(), (Strings{"submit:A"}));
    Events().clear();
    eng::EventSystem::SetSelectedGameObject(Find("Canvas/B"));
    eng::InputDevice::KeyDown(eng::KeyCode::Return);
    Step(1);
    EXPECT_EQ(Events(), (Strings{"submit:B"}));
    // A press on nothing clears the selection.
    Tap(1000, 100);
    EXPECT_EQ(eng::EventSystem::currentSelectedGameObject(), nullptr);
}

TEST_F(PointerRouting, DragsStartPastTheThresholdAndCarryTheDelta) {
    Press(120, 530);
    MoveTo(125, 530);  // 5 px: not yet a drag
    EXPECT_EQ(Events(), (Strings{"down:A"}));
    MoveTo(140, 522);
    ASSERT_EQ(Events(), (Strings{"down:A", "drag:A"}));
    const auto& drags = Get<UiProbe>("Canvas/A")->drags;
    ASSERT_EQ(drags.size(), 1u);
    EXPECT_EQ(drags[0].delta, (eng::Vector2{15, 8}));  // y up: the finger moved up the screen
    EXPECT_EQ(drags[0].pointerPress, Find("Canvas/A"));
    // Dragged by its own handler, the press may still click.
    Lift(140, 522);
    EXPECT_EQ(Events().back(), "click:A");
}

// -- events bubble to the nearest handler above the hit graphic --

TEST_F(UiTest, EventsBubbleFromAGraphicToItsHandlingParent) {
    const std::string label = Box("Label", 10, 10, 50, 20, R"({"type": "Text", "text": "Go"})");
    LoadString(CanvasScene(Box("Panel", 100, 100, 200, 100, R"({"type": "Image"}, {"type": "UiProbe"})",
                               Box("Inner", 0, 0, 200, 100, R"({"type": "Image"})", label))));
    Tap(115, 605);  // on the label, two levels below the handler
    EXPECT_EQ(Events(), (Strings{"down:Panel", "up:Panel", "click:Panel"}));
}

// -- buttons --

class ButtonTest : public UiTest {
protected:
    // Screen (top-left): Go x 100..300, y 520..620; the receiver object is outside the canvas.
    void LoadButton(const std::string& onClick, const std::string& buttonFields = "") {
        const std::string button = R"({"type": "Image", "color": [1, 1, 1, 1]}, {"type": "Button", )" + buttonFields +
                                   R"("onClick": )" + onClick + "}";
        LoadString(R"({"objects": [{"name": "Canvas", "components": [{"type": "Canvas"}], "children": [)" +
                   Box("Go", 100, 100, 200, 100, button) + R"(]}, {"name": "Game", "components": [{"type": "UiReceiver"}]}]})");
        Step(1);
    }
    UiReceiver* receiver() { return Get<UiReceiver>("Game"); }
};

TEST_F(ButtonTest, ClickCallsBoundOperationsWithAndWithoutArguments) {
    LoadButton(R"([{"target": "Game", "component": "UiReceiver", "method": "Count"},
                   {"target": "Game", "component": "UiReceiver", "method": "Add", "arg": 7},
                   {"target": "Game", "component": "UiReceiver", "method": "SetLabel", "arg": "hello"},
                   {"target": "Game", "component": "UiReceiver", "method": "SetScale", "arg": 0.25}])");
    Tap(150, 560);
    EXPECT_EQ(receiver()->calls, 1);
    EXPECT_EQ(receiver()->total, 7);
    EXPECT_EQ(receiver()->label, "hello");
    EXPECT_FLOAT_EQ(receiver()->scale, 0.25f);
    Tap(150, 560);
    EXPECT_EQ(receiver()->calls, 2);
    EXPECT_EQ(receiver()->total, 14);
}

TEST_F(ButtonTest, NoClickWhenTheFingerLiftsElsewhereOrTheButtonIsOff) {
    LoadButton(R"([{"target": "Game", "component": "UiReceiver", "method": "Count"}])");
    Press(150, 560);
    Lift(800, 560);
    EXPECT_EQ(receiver()->calls, 0);

    Get<eng::Button>("Canvas/Go")->interactable = false;
    Tap(150, 560);
    EXPECT_EQ(receiver()->calls, 0);

    Get<eng::Button>("Canvas/Go")->interactable = true;
    Find("Canvas")->AddComponent<eng::CanvasGroup>()->interactable = false;
    Tap(150, 560);
    EXPECT_EQ(receiver()->calls, 0);

    Find("Canvas")->GetComponent<eng::CanvasGroup>()->interactable = true;
    Tap(150, 560);
    EXPECT_EQ(receiver()->calls, 1);
}

TEST_F(ButtonTest, TargetsResolveWhenClicked) {
    // The call names the receiver by path; a receiver created after loading is still found,
    // and one that is gone is a warning, not a crash.
    LoadButton(R"([{"target": "Later", "component": "UiReceiver", "method": "Count"}])");
    Tap(150, 560);
    EXPECT_EQ(log().Count("bound call target \"Later\" not found"), 1);
    eng::GameObject* later = engine().CreateObject("Later");
    auto* r = later->AddComponent<UiReceiver>();
    Tap(150, 560);
    EXPECT_EQ(r->calls, 1);
}

TEST_F(ButtonTest, ProblemsWithABoundCallAreWarnings) {
    LoadButton(R"([{"target": "Game", "component": "Missing", "method": "Count"},
                   {"target": "Game", "component": "UiReceiver", "method": "Nope"},
                   {"target": "Game", "method": "Count"}])");
    Tap(150, 560);
    EXPECT_EQ(log().Count("has no component Missing"), 1);
    EXPECT_EQ(log().Count("has no operation \"Nope\""), 1);
    EXPECT_EQ(receiver()->calls, 1);  // the call without a component type reached every component
}

TEST_F(ButtonTest, RelativeTargetsStartAtTheButton) {
    const std::string button = R"({"type": "Image"}, {"type": "UiReceiver"}, {"type": "Button", "onClick": [
        {"target": ".", "component": "UiReceiver", "method": "Count"},
        {"target": "./Child", "component": "UiReceiver", "method": "Add", "arg": 2},
        {"target": "../Sibling", "component": "UiReceiver", "method": "Add", "arg": 3}]})";
    const std::string child = R"({"name": "Child", "components": [{"type": "UiReceiver"}]})";
    LoadString(CanvasScene(Box("Go", 100, 100, 200, 100, button, child) + R"(, {"name": "Sibling", "components": [{"type": "UiReceiver"}]})"));
    Tap(150, 560);
    EXPECT_EQ(Get<UiReceiver>("Canvas/Go")->calls, 1);
    EXPECT_EQ(Get<UiReceiver>("Canvas/Go/Child")->total, 2);
    EXPECT_EQ(Get<UiReceiver>("Canvas/Sibling")->total, 3);
}

TEST_F(ButtonTest, PressTintsTheTargetGraphicWithoutChangingItsColour) {
    LoadButton("[]", R"("pressedColor": [0.5, 0.5, 0.5, 1], "disabledColor": [1, 1, 1, 0.25], )");
    ASSERT_EQ(Ui().size(), 1u);
    EXPECT_EQ(Ui()[0].color, (eng::Color{1, 1, 1, 1}));
    Press(150, 560);
    EXPECT_EQ(Ui()[0].color, (eng::Color{0.5f, 0.5f, 0.5f, 1}));
    EXPECT_EQ(Get<eng::Image>("Canvas/Go")->color, (eng::Color{1, 1, 1, 1}));
    Lift(150, 560);
    EXPECT_EQ(Ui()[0].color, (eng::Color{1, 1, 1, 1}));
    Get<eng::Button>("Canvas/Go")->interactable = false;
    Step(1);
    EXPECT_EQ(Ui()[0].color, (eng::Color{1, 1, 1, 0.25f}));
}

TEST_F(ButtonTest, SubmitAndListenersClickToo) {
    LoadButton(R"([{"target": "Game", "component": "UiReceiver", "method": "Count"}])");
    int heard = 0;
    Get<eng::Button>("Canvas/Go")->AddListener([&] { ++heard; });
    eng::EventSystem::SetSelectedGameObject(Find("Canvas/Go"));
    eng::InputDevice::KeyDown(eng::KeyCode::Return);
    Step(1);
    EXPECT_EQ(receiver()->calls, 1);
    EXPECT_EQ(heard, 1);
}

}  // namespace
}  // namespace longshot::test

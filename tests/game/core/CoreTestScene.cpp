/*
 * Builds scene text for tests, drives touches and time through them, and keeps one shared log of
 * what probe objects heard. The text helpers nest strings: buttons go into a canvas, the canvas
 * into a scene. Once such a scene is loaded, a press looks up the object by path, touches its
 * centre and runs a frame, and probes append to the log as events reach them. The log is a
 * function static that outlives a single test, so the fixture empties it on both sides of each
 * one.
 */
#include "tests/game/core/CoreTestScene.h"

#include "engine/input/Input.h"
#include "engine/ui/RectTransform.h"

namespace core_test {

ENG_REGISTER(RecScreen);
ENG_REGISTER(BusListener);
ENG_REGISTER(CallCounter);

std::vector<std::string>& Heard() {
    static std::vector<std::string> heard;
    return heard;
}

std::string HeardText() {
    std::string s;
    for (const std::string& h : Heard()) s += (s.empty() ? "" : " ") + h;
    return s;
}

void BusListener::Tap::On(const OrvexSender& sender, const OrvexEventArgs&) {
    Heard().push_back(event + ":" + SenderText(sender).value_or("(nothing)"));
}

void BusListener::OnEnable() {
    for (const std::string& name : events)
        for (const auto& [eventName, event] : OrvexEvents::Events())
            if (name == eventName) {
                // Each Tap is allocated on its own because the event keeps its address: growing
                // mTaps moves the pointers, not the Taps.
                mTaps.push_back(std::make_unique<Tap>(Tap{name}));
                event->Subscribe<&Tap::On>(mTaps.back().get());
            }
}

void BusListener::OnDisable() {
    // Unsubscribing has to come before the clear, or the events would still hold addresses of
    // freed Taps.
    for (const auto& tap : mTaps)
        for (const auto& [eventName, event] : OrvexEvents::Events())
            if (tap->event == eventName) event->Unsubscribe<&Tap::On>(tap.get());
    mTaps.clear();
}

std::string Ui(const std::string& name, float x, float y, float w, float h, const std::string& components,
               const std::string& children, bool active) {
    const auto num = [](float v) { return std::to_string(v); };
    // With anchors and pivot at 0, anchoredPosition is the distance between the parent's
    // lower-left corner and the object's own.
    std::string comps = R"({"type": "RectTransform", "anchorMin": [0, 0], "anchorMax": [0, 0], "pivot": [0, 0], )"
                        R"("anchoredPosition": [)" + num(x) + ", " + num(y) + R"(], "sizeDelta": [)" + num(w) + ", " +
                        num(h) + "]}";
    if (!components.empty()) comps += ", " + components;
    return R"({"name": ")" + name + R"(", "active": )" + (active ? "true" : "false") + R"(, "components": [)" + comps +
           R"(], "children": [)" + children + "]}";
}

std::string ButtonUi(const std::string& name, float x, float y, const std::string& fields, bool active) {
    return Ui(name, x, y, 120, 60,
              R"({"type": "Image"}, {"type": "OrvexButton")" + (fields.empty() ? "" : ", " + fields) + "}", "", active);
}

std::string CanvasScene(const std::string& children, const std::string& objects) {
    return R"({"name": "CoreTest", "objects": [{"name": "Canvas", "components": [{"type": "RectTransform"},)"
           R"( {"type": "Canvas"}], "children": [)" + children + "]}" + (objects.empty() ? "" : ", " + objects) + "]}";
}

void CoreFixture::SetUp() {
    Heard().clear();
    SceneFixture::SetUp();
}

void CoreFixture::TearDown() {
    Heard().clear();
    SceneFixture::TearDown();
}

void CoreFixture::Down(const std::string& path) {
    eng::GameObject* g = Find(path);
    ASSERT_NE(g, nullptr) << path;
    auto* rt = g->GetComponent<eng::RectTransform>();
    ASSERT_NE(rt, nullptr) << path;
    const eng::Rect r = rt->LayoutRectNow();
    // Layout space is screen pixels here (no scaler); touches are given top-left.
    mX = r.x + r.width / 2.0f;
    // The layout counts y upwards and touches count it downwards. On a 720 high screen, a 60 high
    // button at y = 100 has its centre at 130 and is touched at 590.
    mY = static_cast<float>(eng::Input::screenHeight()) - (r.y + r.height / 2.0f);
    eng::InputDevice::TouchDown(0, mX, mY);
    Step(1);
}

void CoreFixture::Up() {
    eng::InputDevice::TouchUp(0, mX, mY);
    Step(1);
}

void CoreFixture::Tap(const std::string& path) {
    Down(path);
    Up();
}

void CoreFixture::StepGame(double seconds) {
    // The small allowance keeps rounding in the summed frame times from costing an extra frame.
    const double end = eng::Time::time() + seconds - 1e-9;
    // The guard ends the loop when the time scale is 0 and game time stands still.
    for (int guard = 0; eng::Time::time() < end && guard < 100000; ++guard) Step(1);
}

}  // namespace core_test

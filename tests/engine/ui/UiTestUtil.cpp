/*
 * Builds scenes, drives touches and records results for the UI tests. The scene builders join JSON
 * text, and each touch helper reports an event to the input device and then runs a frame, so its
 * effects can be checked on return. The event log and the script table are static: they are shared
 * by all instances and outlive any scene, which is why the fixture clears both around every test.
 */
#include "tests/engine/ui/UiTestUtil.h"

namespace longshot::test {

ENG_REGISTER(UiProbe);
ENG_REGISTER(UiReceiver);
ENG_REGISTER(GuiScript);

std::vector<std::string>& UiProbe::Events() {
    static std::vector<std::string> events;
    return events;
}

void UiProbe::OnPointerDown(const eng::PointerEventData&) { Events().push_back("down:" + name()); }
void UiProbe::OnPointerUp(const eng::PointerEventData&) { Events().push_back("up:" + name()); }
void UiProbe::OnPointerClick(const eng::PointerEventData&) { Events().push_back("click:" + name()); }
void UiProbe::OnSubmit(const eng::PointerEventData&) { Events().push_back("submit:" + name()); }
// Also keeps a copy of the event on this instance, so tests can check the delta and pressed object
// that the shared text log leaves out.
void UiProbe::OnDrag(const eng::PointerEventData& e) {
    Events().push_back("drag:" + name());
    drags.push_back(e);
}

void UiReceiver::Describe(eng::Schema& s) {
    s.Field("calls", calls);
    s.Field("total", total);
    s.Field("label", label);
    s.Method("Count", &UiReceiver::Count);
    s.Method("Add", &UiReceiver::Add);
    s.Method("SetLabel", &UiReceiver::SetLabel);
    s.Method("SetScale", &UiReceiver::SetScale);
}

std::map<std::string, std::function<void()>>& GuiScript::Scripts() {
    static std::map<std::string, std::function<void()>> scripts;
    return scripts;
}

void GuiScript::OnGUI() {
    // Looks the key up with find so that a component without a script adds no empty entry, and
    // tests the function because calling an empty one throws. The function runs in place in the
    // map, so a script must not replace or clear its own entry.
    auto it = Scripts().find(key);
    if (it != Scripts().end() && it->second) it->second();
}

void UiTest::SetUp() {
    SceneFixture::SetUp();
    UiProbe::Events().clear();
    GuiScript::Scripts().clear();
}

void UiTest::TearDown() {
    // Scripts often capture a test's locals by reference, and those are gone by now. They are
    // dropped before the scene is torn down so that no later callback can run them.
    GuiScript::Scripts().clear();
    UiProbe::Events().clear();
    SceneFixture::TearDown();
}

std::string UiTest::CanvasScene(const std::string& children, const std::string& canvasComponents) {
    std::string comps = R"({"type": "RectTransform"}, {"type": "Canvas"})";
    if (!canvasComponents.empty()) comps += ", " + canvasComponents;
    return R"({"name": "UiTest", "objects": [{"name": "Canvas", "components": [)" + comps + R"(], "children": [)" +
           children + "]}]}";
}

std::string UiTest::Box(const std::string& name, float x, float y, float w, float h, const std::string& components,
                        const std::string& children) {
    const auto num = [](float v) { return std::to_string(v); };
    // Anchors and pivot at zero make y count up from the canvas bottom, whereas touches count down
    // from the top. On an unscaled 720-high canvas, y 100 with height 100 covers touch y 520 to
    // 620.
    std::string rt = R"({"type": "RectTransform", "anchorMin": [0, 0], "anchorMax": [0, 0], "pivot": [0, 0], )"
                     R"("anchoredPosition": [)" + num(x) + ", " + num(y) + R"(], "sizeDelta": [)" + num(w) + ", " +
                     num(h) + "]}";
    std::string comps = rt;
    // The comma is added only when something follows, since a trailing one would be invalid JSON.
    if (!components.empty()) comps += ", " + components;
    return R"({"name": ")" + name + R"(", "components": [)" + comps + R"(], "children": [)" + children + "]}";
}

void UiTest::Press(float x, float y, int finger) {
    eng::InputDevice::TouchDown(finger, x, y);
    Step(1);
}

void UiTest::MoveTo(float x, float y, int finger) {
    eng::InputDevice::TouchMove(finger, x, y);
    Step(1);
}

void UiTest::Lift(float x, float y, int finger) {
    eng::InputDevice::TouchUp(finger, x, y);
    Step(1);
}

// Takes two frames, so down and up are handled in separate ones.
void UiTest::Tap(float x, float y, int finger) {
    Press(x, y, finger);
    Lift(x, y, finger);
}

}  // namespace longshot::test

#pragma once
// Shared pieces of the UI tests: a fixture with touch helpers and scene builders, a component
// that records the pointer events it receives, one with bindable operations for buttons, and one
// whose overlay callback runs a function chosen by the test.
#include <functional>
#include <map>
#include <string>
#include <vector>

#include "engine/input/Input.h"
#include "engine/ui/UI.h"
#include "tests/support/SceneFixture.h"

namespace longshot::test {

/// Records "event:objectName" for every pointer event it receives.
class UiProbe final : public eng::Behaviour, public eng::IPointerHandler {
    ENG_COMPONENT(UiProbe)
public:
    static std::vector<std::string>& Events();
    std::vector<eng::PointerEventData> drags;

    void OnPointerDown(const eng::PointerEventData& e) override;
    void OnPointerUp(const eng::PointerEventData& e) override;
    void OnPointerClick(const eng::PointerEventData& e) override;
    void OnSubmit(const eng::PointerEventData& e) override;
    void OnDrag(const eng::PointerEventData& e) override;
};

/// Bindable operations a button can call.
class UiReceiver final : public eng::Behaviour {
    ENG_COMPONENT(UiReceiver)
public:
    int calls = 0;
    int total = 0;
    std::string label;
    float scale = 0.0f;

    void Describe(eng::Schema& s) override;
    void Count() { ++calls; }
    void Add(int n) { total += n; }
    void SetLabel(const std::string& text) { label = text; }
    void SetScale(float v) { scale = v; }
};

/// Runs Scripts()[key] from its OnGUI.
class GuiScript final : public eng::Behaviour {
    ENG_COMPONENT(GuiScript)
public:
    std::string key;
    static std::map<std::string, std::function<void()>>& Scripts();

    void Describe(eng::Schema& s) override { s.Field("key", key); }
    void OnGUI() override;
};

class UiTest : public SceneFixture {
public:
    void SetUp() override;
    void TearDown() override;

    /// A scene with one root "Canvas" (Canvas component plus `canvasComponents`, JSON objects
    /// separated by commas) holding `children` (JSON objects separated by commas).
    static std::string CanvasScene(const std::string& children, const std::string& canvasComponents = "");
    /// A UI object: RectTransform with bottom-left anchors and pivot at (x, y) of size (w, h) in
    /// canvas units, and the given extra components.
    static std::string Box(const std::string& name, float x, float y, float w, float h,
                           const std::string& components = R"({"type": "Image"})", const std::string& children = "");

    // Touches in screen pixels, origin top-left (as the device reports them). Each runs a frame.
    void Press(float x, float y, int finger = 0);
    void MoveTo(float x, float y, int finger = 0);
    void Lift(float x, float y, int finger = 0);
    void Tap(float x, float y, int finger = 0);

    static const std::vector<eng::Draw2D>& Ui() { return eng::UISystem::LastUiCommands(); }
    static const std::vector<eng::Draw2D>& Overlay() { return eng::UISystem::LastOverlayCommands(); }
    static std::vector<std::string>& Events() { return UiProbe::Events(); }
};

}  // namespace longshot::test

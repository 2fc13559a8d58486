#pragma once
// Scenes and probes for the framework tests: a canvas with buttons laid out at known places, a
// screen that records the presses it hears, a listener that records raises of bus events, and
// taps sent through the real pointer routing at an object's drawn centre.
#include <string>
#include <vector>

#include "engine/runtime/Runtime.h"
#include "game/core/Orvex.h"
#include "game/core/OrvexEvents.h"
#include "tests/support/SceneFixture.h"

namespace core_test {

/// What the probes heard, in order: "screen-id:name", "event:sender".
std::vector<std::string>& Heard();
std::string HeardText();

/// A screen that records every press it hears as "id:name".
class RecScreen : public Orvex {
    ENG_COMPONENT(RecScreen)
public:
    std::string id = "screen";
    void Describe(eng::Schema& s) override {
        Orvex::Describe(s);
        s.Field("id", id);
    }
    void OnButtonClick(const OrvexSender& sender, const OrvexEventArgs&) override {
        Heard().push_back(id + ":" + SenderText(sender).value_or("(nothing)"));
    }
};

/// Records raises of chosen bus events as "Event:sender" while it is active.
class BusListener : public eng::Behaviour {
    ENG_COMPONENT(BusListener)
public:
    std::vector<std::string> events;  ///< names as in OrvexEvents::Events()
    void Describe(eng::Schema& s) override { s.Field("events", events); }
    void OnEnable() override;
    void OnDisable() override;

private:
    // One small receiver per event, so the handler knows which event it heard.
    struct Tap {
        std::string event;
        void On(const OrvexSender& sender, const OrvexEventArgs&);
    };
    std::vector<std::unique_ptr<Tap>> mTaps;
};

/// A target of bound calls that counts them.
class CallCounter : public eng::Behaviour {
    ENG_COMPONENT(CallCounter)
public:
    int calls = 0;
    void Describe(eng::Schema& s) override {
        s.Field("calls", calls);
        s.Method("Count", &CallCounter::Count);
    }
    void Count() {
        ++calls;
        core_test::Heard().push_back(name() + ":called");
    }
};

/// A UI object under the canvas: its rectangle's lower-left corner at (x, y) canvas units (the
/// canvas is 1280 x 720), `components` appended after the RectTransform.
std::string Ui(const std::string& name, float x, float y, float w, float h, const std::string& components = "",
               const std::string& children = "", bool active = true);
/// A framework button with an image: `fields` go into the OrvexButton's component object.
std::string ButtonUi(const std::string& name, float x, float y, const std::string& fields = "", bool active = true);
/// A scene with one canvas holding `children`, then `objects` at the root.
std::string CanvasScene(const std::string& children, const std::string& objects = "");

class CoreFixture : public longshot::test::SceneFixture {
public:
    void SetUp() override;
    void TearDown() override;
    /// Finger down at the centre of the object's drawn rectangle (one frame).
    void Down(const std::string& path);
    /// The finger lifts (one frame).
    void Up();
    /// Down, then up.
    void Tap(const std::string& path);
    /// Runs frames until `seconds` of game time have passed (time scale as it is).
    void StepGame(double seconds);
    bool Active(const std::string& path) {
        eng::GameObject* g = Find(path);
        return g && g->activeInHierarchy();
    }

private:
    float mX = 0.0f, mY = 0.0f;
};

}  // namespace core_test

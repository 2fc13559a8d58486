// A small component for the demo scene: counts frames and says so once a second, so a script can
// check a running scene without the game.
#include "engine/runtime/Runtime.h"

namespace longshot {

class DemoCounter : public eng::Behaviour {
    ENG_COMPONENT(DemoCounter)
public:
    int ticks = 0;
    float interval = 1.0f;
    std::string label = "demo";
    void Describe(eng::Schema& s) override {
        s.Field("ticks", ticks);
        s.Field("interval", interval);
        s.Field("label", label);
        s.Method("ResetTicks", &DemoCounter::ResetTicks);
    }
    void Start() override {
        eng::Debug::Log(label + ": started");
        InvokeRepeating([this] {
            ++ticks;
            eng::Debug::Log(label + ": tick " + std::to_string(ticks));
        }, interval, interval, "tick");
    }
    void ResetTicks() {
        ticks = 0;
        eng::Debug::Log(label + ": reset");
    }
};
ENG_REGISTER(DemoCounter);

}  // namespace longshot

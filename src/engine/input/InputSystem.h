#pragma once
// Applies the queued device events at the start of every frame.
#include "engine/input/Input.h"
#include "engine/runtime/Engine.h"

namespace eng {

class InputSystem final : public EngineSystem {
public:
    int Order() const override { return -100; }
    void BeginFrame() override { Input::BeginFrame(Time::unscaledDeltaTime()); }
};

}  // namespace eng

#pragma once
// Crosshair: a crosshair picture drawn at its own pixel size in the middle of the screen, slightly
// translucent. (The rifles draw their own crosshair; this one serves scenes without a rifle.)
#include "engine/render/RenderTypes.h"
#include "engine/runtime/Runtime.h"

class Crosshair : public eng::Behaviour {
    ENG_COMPONENT(Crosshair)
public:
    eng::Asset<eng::Texture> CrosshairImg;

    void Describe(eng::Schema& s) override;
    void OnGUI() override;

    /// Draws `image` at its own pixel size centred on the screen in white at alpha 0.8, then puts
    /// the drawing colour back to opaque white. Shared with the rifles' unzoomed crosshair.
    static void DrawCentred(const eng::Asset<eng::Texture>& image);
};

/*
 * Draws a picture in the middle of the screen during the GUI pass, through a static helper that
 * needs no component instance.
 */
#include "game/weapon/Crosshair.h"

#include "engine/ui/GUI.h"
#include "engine/ui/Screen.h"

ENG_REGISTER(Crosshair);

namespace {
constexpr float kCrosshairAlpha = 0.8f;
}

void Crosshair::Describe(eng::Schema& s) { s.Field("CrosshairImg", CrosshairImg); }

void Crosshair::OnGUI() {
    if (CrosshairImg) DrawCentred(CrosshairImg);
}

void Crosshair::DrawCentred(const eng::Asset<eng::Texture>& image) {
    if (!image) return;
    const float w = static_cast<float>(image->width);
    const float h = static_cast<float>(image->height);
    const float W = static_cast<float>(eng::Screen::width());
    const float H = static_cast<float>(eng::Screen::height());
    eng::GUI::color = eng::Color{1, 1, 1, kCrosshairAlpha};
    eng::GUI::DrawTexture({(W - w) / 2, (H - h) / 2, w, h}, image);
    // The GUI colour is static state, so the translucent tint would otherwise carry over to later
    // draws.
    eng::GUI::color = eng::Color::White();
}

/*
 * Derives the size of the canvas layout space from the screen and keeps a list of the existing
 * canvases. RootRect divides the screen size by ScaleFactor, which asks the CanvasScaler on the
 * same object and falls back to 1 without one. Constructor and destructor maintain the list, so a
 * canvas is in it whatever its active state.
 */
#include "engine/ui/Canvas.h"

#include <algorithm>
#include <cmath>

#include "engine/runtime/GameObject.h"
#include "engine/ui/Screen.h"

namespace eng {

ENG_REGISTER(Canvas);
ENG_REGISTER(CanvasScaler);
ENG_REGISTER(CanvasGroup);

namespace {
std::vector<Canvas*>& Canvases() {
    static std::vector<Canvas*> all;
    return all;
}
}  // namespace

Canvas::Canvas() { Canvases().push_back(this); }
Canvas::~Canvas() {
    auto& all = Canvases();
    all.erase(std::remove(all.begin(), all.end(), this), all.end());
}
// This is the live list, so creating or destroying a canvas while looping over it invalidates the
// loop's iterators.
const std::vector<Canvas*>& Canvas::All() { return Canvases(); }

void Canvas::Describe(Schema& s) { s.Field("sortingOrder", sortingOrder); }

float Canvas::ScaleFactor() const {
    const CanvasScaler* scaler = GetComponent<CanvasScaler>();
    if (!scaler) return 1.0f;
    return scaler->ScaleFor(static_cast<float>(Screen::width()), static_cast<float>(Screen::height()));
}

Rect Canvas::RootRect() const {
    // At scale 1.5 a 1920 x 1080 screen gives a layout of 1280 x 720 units. ScaleFor returns only
    // positive finite values, so the division holds.
    const float s = ScaleFactor();
    return Rect{0.0f, 0.0f, static_cast<float>(Screen::width()) / s, static_cast<float>(Screen::height()) / s};
}

bool Canvas::IsRootCanvas() const {
    // Starts at the parent, or the canvas would find itself.
    for (const GameObject* g = gameObject().parent(); g; g = g->parent())
        if (g->GetComponent<Canvas>()) return false;
    return true;
}

void CanvasScaler::Describe(Schema& s) {
    s.Field("uiScaleMode", uiScaleMode);
    s.Field("referenceResolution", referenceResolution);
    s.Field("matchWidthOrHeight", matchWidthOrHeight);
    s.Field("scaleFactor", scaleFactor);
}

float CanvasScaler::ScaleFor(float screenWidth, float screenHeight) const {
    float scale = 1.0f;
    if (!enabled()) return scale;
    if (uiScaleMode == EScaleMode::ConstantPixelSize) {
        // May be zero, negative or not finite at this point; the return below replaces such values
        // with 1.
        scale = scaleFactor;
    } else if (referenceResolution.x > 0.0f && referenceResolution.y > 0.0f && screenWidth > 0.0f &&
               screenHeight > 0.0f) {
        // Blending the ratios in log space keeps the result symmetric: at 0.5 a screen twice as
        // wide and half as high as the reference keeps scale 1.
        const float match = std::clamp(matchWidthOrHeight, 0.0f, 1.0f);
        // With reference 1920 x 1080 and a 3840 x 1080 screen, logW is 1 and logH is 0: match 0
        // gives scale 2, match 1 gives 1, and 0.5 gives about 1.41.
        const float logW = std::log2(screenWidth / referenceResolution.x);
        const float logH = std::log2(screenHeight / referenceResolution.y);
        scale = std::exp2(logW + (logH - logW) * match);
    }
    // A zero or negative scale would divide the layout by zero; such settings draw at 1.
    return scale > 1e-6f && std::isfinite(scale) ? scale : 1.0f;
}

void CanvasGroup::Describe(Schema& s) {
    s.Field("alpha", alpha);
    s.Field("interactable", interactable);
    s.Field("blocksRaycasts", blocksRaycasts);
    s.Field("ignoreParentGroups", ignoreParentGroups);
}

}  // namespace eng

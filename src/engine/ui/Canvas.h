#pragma once
// Canvas: the root of a screen-space UI drawn over everything else, its scaler and canvas groups.
//
// A canvas always covers the whole screen. Its layout space measures screenSize / scale units,
// where the scale comes from a CanvasScaler on the same object (1 without one). Canvases draw in
// ascending sortingOrder, equal orders in scene order; a canvas below another canvas is laid out
// as part of the outer one (its own sortingOrder is not used).
#include <vector>

#include "engine/runtime/Component.h"
#include "engine/runtime/Math.h"

namespace eng {

class Canvas final : public Behaviour {
    ENG_COMPONENT(Canvas)
public:
    int sortingOrder = 0;  ///< higher draws later (on top) and is hit first

    Canvas();
    ~Canvas() override;
    void Describe(Schema& s) override;
    /// Every canvas that exists (active or not, in no order), for the UI system's layout.
    static const std::vector<Canvas*>& All();

    /// Screen pixels per canvas unit for the current screen size.
    float ScaleFactor() const;
    /// The canvas's layout rectangle: (0, 0, screen width / scale, screen height / scale).
    Rect RootRect() const;
    /// True when no canvas is above this one in the hierarchy.
    bool IsRootCanvas() const;
};

class CanvasScaler final : public Behaviour {
    ENG_COMPONENT(CanvasScaler)
public:
    enum class EScaleMode { ConstantPixelSize, ScaleWithScreenSize };

    EScaleMode uiScaleMode = EScaleMode::ScaleWithScreenSize;
    Vector2 referenceResolution{1920.0f, 1080.0f};  ///< pixels the layout is authored for
    /// 0 follows the width ratio, 1 the height ratio; in between, the log-space blend of the two.
    float matchWidthOrHeight = 0.0f;
    float scaleFactor = 1.0f;  ///< the scale in ConstantPixelSize mode

    void Describe(Schema& s) override;

    /// The scale for a screen of this size (1 when disabled).
    float ScaleFor(float screenWidth, float screenHeight) const;
};

/// Fades and locks everything below it: alpha multiplies into every graphic of the subtree
/// (nested groups multiply), and interactable / blocksRaycasts switch the subtree's buttons and
/// hit testing off. A disabled group has no effect.
class CanvasGroup final : public Behaviour {
    ENG_COMPONENT(CanvasGroup)
public:
    float alpha = 1.0f;            ///< 0..1
    bool interactable = true;
    bool blocksRaycasts = true;
    bool ignoreParentGroups = false;  ///< start afresh instead of multiplying into the groups above

    void Describe(Schema& s) override;
};

}  // namespace eng

ENG_ENUM_NAMES(eng::CanvasScaler::EScaleMode, {"ConstantPixelSize", eng::CanvasScaler::EScaleMode::ConstantPixelSize},
               {"ScaleWithScreenSize", eng::CanvasScaler::EScaleMode::ScaleWithScreenSize});

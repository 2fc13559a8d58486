#pragma once
// RectTransform: the anchored rectangle of a UI object, beside its Transform.
//
// Layout space is the canvas's: units of the reference resolution (screen pixels divided by the
// canvas scale), origin bottom-left, y up. Every rectangle of one canvas lives in that one space;
// a parent's local scale and rotation (from its Transform, about its pivot) carry over to its
// children through an accumulated affine transform, so a child is laid out in its parent's
// untransformed rectangle and then moves with it.
//
//   anchor box  = parent.min + anchorMin * parent.size  ..  parent.min + anchorMax * parent.size
//   size        = anchor box size + sizeDelta
//   pivot point = lerp(anchor box min, anchor box max, pivot) + anchoredPosition
//   rect.min    = pivot point - size * pivot
//
// The Transform's local position is not used for layout (anchoredPosition is the position);
// its z stays available to game code.
#include "engine/render/RenderTypes.h"
#include "engine/runtime/Component.h"
#include "engine/runtime/Math.h"

namespace eng {

class Canvas;

class RectTransform final : public Component {
    ENG_COMPONENT(RectTransform)
public:
    Vector2 anchorMin{0.5f, 0.5f};        ///< fraction of the parent rect, (0, 0) bottom-left
    Vector2 anchorMax{0.5f, 0.5f};
    Vector2 pivot{0.5f, 0.5f};            ///< fraction of this rect the position refers to
    Vector2 anchoredPosition{0.0f, 0.0f}; ///< canvas units from the anchor reference point to the pivot
    Vector2 sizeDelta{100.0f, 100.0f};    ///< canvas units added to the anchor box size

    void Describe(Schema& s) override;

    /// This rectangle in the given parent rectangle (both in layout space).
    Rect ComputeRect(const Rect& parentRect) const;
    /// The transform this object's local scale and rotation apply about the pivot of `rect`.
    Affine2D LocalAffine(const Rect& rect) const;

    /// The rectangle relative to the pivot (x, y = -pivot * size), computed now from the parent chain.
    Rect rect() const;
    /// The layout-space rectangle computed now from the parent chain (up to the canvas).
    Rect LayoutRectNow() const;

    // -- results of the UI system's last layout pass (what was drawn and hit-tested) --
    /// Layout-space rectangle.
    Rect layoutRect() const { return mLayoutRect; }
    /// Layout space to canvas space (parents' and own scale and rotation).
    const Affine2D& layoutToCanvas() const { return mToCanvas; }
    /// Screen pixels per canvas unit.
    float canvasScale() const { return mCanvasScale; }
    /// True once a layout pass has placed this rectangle on a canvas.
    bool hasLayout() const { return mHasLayout; }
    /// Bounding box of the drawn rectangle in screen pixels, origin top-left, y down.
    Rect ScreenRect() const;
    /// Converts a screen point (pixels, origin bottom-left, as touches report) to layout space.
    Vector2 ScreenToLayout(Vector2 screenPoint) const;
    /// True when a screen point (origin bottom-left) lies inside the drawn rectangle.
    bool ContainsScreenPoint(Vector2 screenPoint) const;

    /// Records a layout result (the UI system's pass).
    void SetLayout(const Rect& layoutRect, const Affine2D& toCanvas, float canvasScale, float screenHeight);

private:
    Rect mLayoutRect;
    Affine2D mToCanvas{1.0f};
    float mCanvasScale = 1.0f;
    float mScreenHeight = 0.0f;
    bool mHasLayout = false;
};

/// What a component sees when the layout pass reaches its object (before the object's graphics
/// and children are placed).
struct UiLayoutContext {
    Rect rect;               ///< the object's layout-space rectangle
    float canvasScale = 1;   ///< screen pixels per canvas unit
    bool interactable = true;  ///< every canvas group above allows interaction
};

/// Components that adjust the UI during layout (scroll bars place their handle, buttons tint
/// their graphic). Called every layout pass for enabled components on active objects.
class IUiLayoutHook {
public:
    virtual ~IUiLayoutHook() = default;
    virtual void OnUiLayout(const UiLayoutContext& ctx) = 0;
};

/// Canvas space (units, origin bottom-left, y up) to screen pixels (origin top-left, y down).
Affine2D CanvasToScreen(float canvasScale, float screenHeight);
/// A layout-space rectangle as screen pixels (origin top-left), before any local transform.
Rect LayoutRectToScreen(const Rect& r, float canvasScale, float screenHeight);
/// The screen-pixel transform that applies `toCanvas` to a rectangle placed by LayoutRectToScreen.
Affine2D ScreenTransformOf(const Affine2D& toCanvas, float canvasScale, float screenHeight);
/// True when the transform is exactly the identity.
bool IsIdentity(const Affine2D& m);

}  // namespace eng

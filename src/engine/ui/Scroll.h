#pragma once
// Scrollbar and ScrollRect: a draggable handle with a 0..1 value, and a viewport whose content
// rectangle follows drags within its bounds.
#include <functional>
#include <vector>

#include "engine/runtime/Component.h"
#include "engine/ui/Button.h"
#include "engine/ui/EventSystem.h"
#include "engine/ui/RectTransform.h"

namespace eng {

class Scrollbar final : public Behaviour, public IPointerHandler, public IUiLayoutHook {
    ENG_COMPONENT(Scrollbar)
public:
    enum class EDirection { LeftToRight, RightToLeft, BottomToTop, TopToBottom };

    /// The handle; its anchors are set from value and size (along the direction's axis) in its
    /// parent, the sliding area.
    Ref<RectTransform> handleRect;
    EDirection direction = EDirection::LeftToRight;
    bool interactable = true;
    int numberOfSteps = 0;  ///< 0 or 1: continuous; otherwise the value snaps to that many positions
    /// Called with the new value whenever it changes (a call's own argument replaces it).
    std::vector<BoundCall> onValueChanged;

    void Describe(Schema& s) override;

    float value() const { return mValue; }
    /// 0..1 (clamped, snapped to the steps); runs onValueChanged when it changes.
    void SetValue(float v);
    /// Sets the value without calling onValueChanged.
    void SetValueWithoutNotify(float v);
    /// Handle length as a fraction of the sliding area, 0..1 (clamped).
    float size() const { return mSize; }
    void SetSize(float s);
    void AddListener(std::function<void(float)> fn) { mListeners.push_back(std::move(fn)); }

    unsigned HandledPointerEvents() const override { return cPointerDown | cPointerUp | cDrag; }
    void OnPointerDown(const PointerEventData& e) override;
    void OnDrag(const PointerEventData& e) override;
    void OnUiLayout(const UiLayoutContext& ctx) override;

private:
    float mValue = 0.0f;
    float mSize = 0.2f;
    float mGrabOffset = 0.0f;  // along the axis, from the handle's start to the finger
    bool mGroupInteractable = true;
    std::vector<std::function<void(float)>> mListeners;

    bool Vertical() const { return direction == EDirection::BottomToTop || direction == EDirection::TopToBottom; }
    bool Reversed() const { return direction == EDirection::RightToLeft || direction == EDirection::TopToBottom; }
    float Snap(float v) const;
    void PlaceHandle();
    void FollowPointer(Vector2 screenPoint);
};

/// A viewport whose content moves with drags, clamped so the content never leaves a gap inside
/// the viewport along a scrolled axis (content smaller than the viewport stays at its top / left).
class ScrollRect final : public Behaviour, public IPointerHandler, public IUiLayoutHook {
    ENG_COMPONENT(ScrollRect)
public:
    Ref<RectTransform> content;
    Ref<RectTransform> viewport;  ///< none: this object's rectangle
    bool horizontal = true;
    bool vertical = true;
    Ref<Scrollbar> horizontalScrollbar;  ///< kept in step with the content (both ways)
    Ref<Scrollbar> verticalScrollbar;

    void Describe(Schema& s) override;

    /// 0 = content at its left / bottom end in view, 1 = right / top end (as of the last layout).
    float horizontalNormalizedPosition() const;
    float verticalNormalizedPosition() const;
    void SetHorizontalNormalizedPosition(float v);
    void SetVerticalNormalizedPosition(float v);

    unsigned HandledPointerEvents() const override { return cDrag; }
    void OnDrag(const PointerEventData& e) override;
    void OnUiLayout(const UiLayoutContext& ctx) override;

private:
    float mLastH = -1.0f;  // scroll bar values written by this, to see a user's change
    float mLastV = -1.0f;
    bool Rects(Rect& contentRect, Rect& viewRect) const;
    void MoveContent(Vector2 delta);
    void Clamp();
    void SyncScrollbars();
};

}  // namespace eng

ENG_ENUM_NAMES(eng::Scrollbar::EDirection, {"LeftToRight", eng::Scrollbar::EDirection::LeftToRight},
               {"RightToLeft", eng::Scrollbar::EDirection::RightToLeft},
               {"BottomToTop", eng::Scrollbar::EDirection::BottomToTop},
               {"TopToBottom", eng::Scrollbar::EDirection::TopToBottom});

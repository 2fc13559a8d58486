/*
 * Keeps scrolled content and its scroll bars in step. Pointer events on a bar end in SetValue, and
 * the next ScrollRect layout pass moves the content to match; dragging the content moves it
 * directly and then updates the bars. mLastH and mLastV record the value each bar held after the
 * last sync, which is how a pass tells a moved bar from an untouched one. Positions run from 0 at
 * the left or bottom to 1 at the right or top.
 */
#include "engine/ui/Scroll.h"

#include <algorithm>
#include <cmath>

#include "engine/runtime/GameObject.h"

namespace eng {

ENG_REGISTER(Scrollbar);
ENG_REGISTER(ScrollRect);

namespace {
float Clamp01OrZero(float v) { return std::isnan(v) ? 0.0f : std::clamp(v, 0.0f, 1.0f); }
}  // namespace

// ---------------------------------------------------------------------------------------------
// Scrollbar

void Scrollbar::Describe(Schema& s) {
    s.Field("handleRect", handleRect);
    s.Field("direction", direction);
    s.Field("interactable", interactable);
    // Has to be bound before the value is snapped below, because Snap depends on it.
    s.Field("numberOfSteps", numberOfSteps);
    s.Field("value", mValue);
    s.Field("size", mSize);
    // Whatever a scene file wrote, the stored value and size are in range.
    mValue = Snap(Clamp01OrZero(mValue));
    mSize = Clamp01OrZero(mSize);
    s.Field("onValueChanged", onValueChanged);
    s.Method("SetValue", &Scrollbar::SetValue);
}

float Scrollbar::Snap(float v) const {
    // One step or fewer means a continuous bar, and leaving here also avoids dividing by zero.
    // With 5 steps the stops are 0, 0.25, 0.5, 0.75 and 1: 0.6 * 4 = 2.4 rounds to 2 and gives
    // 0.5.
    if (numberOfSteps <= 1) return v;
    const float steps = static_cast<float>(numberOfSteps - 1);
    return std::round(v * steps) / steps;
}

void Scrollbar::SetValueWithoutNotify(float v) { mValue = Snap(Clamp01OrZero(v)); }

void Scrollbar::SetValue(float v) {
    const float next = Snap(Clamp01OrZero(v));
    // Compared after snapping, so a drag that stays within one step notifies nobody.
    if (next == mValue) return;
    mValue = next;
    // A bound call or listener may destroy this bar, so the reference is checked again before
    // members are touched and before each listener runs.
    Ref<Scrollbar> self(this);
    InvokeBoundCalls(onValueChanged, &gameObject(), Json(next));
    if (!self.Get()) return;
    // Iterating over a copy lets a listener change the list while it is being called. All of them
    // receive this call's value, even if one sets another value meanwhile.
    const auto listeners = mListeners;
    for (const auto& fn : listeners) {
        if (!self.Get()) return;
        if (fn) fn(next);
    }
}

void Scrollbar::SetSize(float s) { mSize = Clamp01OrZero(s); }

void Scrollbar::PlaceHandle() {
    RectTransform* handle = handleRect.Get();
    if (!handle) return;
    const float t = Reversed() ? 1.0f - mValue : mValue;
    // The handle travels only over the part of the track it doesn't cover. Value 0.5 with size 0.2
    // starts at 0.5 * 0.8 = 0.4, so the anchors are 0.4 and 0.6.
    const float start = t * (1.0f - mSize);
    const int axis = Vertical() ? 1 : 0;
    handle->anchorMin[axis] = start;
    handle->anchorMax[axis] = start + mSize;
    handle->anchorMin[1 - axis] = 0.0f;
    handle->anchorMax[1 - axis] = 1.0f;
}

void Scrollbar::OnUiLayout(const UiLayoutContext& ctx) {
    // Kept for the pointer events that arrive between passes. The handle is placed here because
    // children are laid out after this hook, so its new anchors count in the same pass.
    mGroupInteractable = ctx.interactable;
    PlaceHandle();
}

void Scrollbar::FollowPointer(Vector2 screenPoint) {
    RectTransform* handle = handleRect.Get();
    GameObject* areaObject = handle ? handle->gameObject().parent() : nullptr;
    RectTransform* area = areaObject ? areaObject->GetComponent<RectTransform>() : nullptr;
    // The handle's parent is the track. Without a recorded layout a screen point can't be placed
    // on it.
    if (!area || !area->hasLayout()) return;
    const int axis = Vertical() ? 1 : 0;
    const Rect r = area->layoutRect();
    const float length = axis ? r.height : r.width;
    const float free = length * (1.0f - mSize);
    // A handle as long as the track has nowhere to go, and the division below would be by zero.
    if (free <= 0.0f) return;
    const Vector2 p = area->ScreenToLayout(screenPoint);
    const float pos = axis ? p.y - r.y : p.x - r.x;
    // On a track 200 long with size 0.25, 150 is free; a pointer at 85 that grabbed the handle 10
    // from its start gives 75 / 150 = 0.5.
    const float t = std::clamp((pos - mGrabOffset) / free, 0.0f, 1.0f);
    // Listeners run inside this call and may destroy the bar, so neither this method nor its
    // callers touch members afterwards.
    SetValue(Reversed() ? 1.0f - t : t);
}

void Scrollbar::OnPointerDown(const PointerEventData& e) {
    if (!interactable || !mGroupInteractable) return;
    RectTransform* handle = handleRect.Get();
    GameObject* areaObject = handle ? handle->gameObject().parent() : nullptr;
    RectTransform* area = areaObject ? areaObject->GetComponent<RectTransform>() : nullptr;
    if (!area || !area->hasLayout()) return;
    const int axis = Vertical() ? 1 : 0;
    const Rect r = area->layoutRect();
    const float length = axis ? r.height : r.width;
    const float handleLength = length * mSize;
    const float t = Reversed() ? 1.0f - mValue : mValue;
    // Same placement as PlaceHandle, but in layout units along the track instead of anchor
    // fractions.
    const float handleStart = t * (length - handleLength);
    const Vector2 p = area->ScreenToLayout(e.position);
    const float pos = axis ? p.y - r.y : p.x - r.x;
    // A press on the handle only records the offset, so the value doesn't jump until a drag
    // follows.
    if (pos >= handleStart && pos <= handleStart + handleLength) {
        mGrabOffset = pos - handleStart;  // drag the handle from where it was grabbed
    } else {
        mGrabOffset = handleLength * 0.5f;  // a press on the track centres the handle there
        FollowPointer(e.position);
    }
}

void Scrollbar::OnDrag(const PointerEventData& e) {
    if (!interactable || !mGroupInteractable) return;
    FollowPointer(e.position);
}

// ---------------------------------------------------------------------------------------------
// ScrollRect
//
// The content and the viewport are compared in layout space, so neither they nor the objects
// between them should carry a local scale or rotation.

void ScrollRect::Describe(Schema& s) {
    s.Field("content", content);
    s.Field("viewport", viewport);
    s.Field("horizontal", horizontal);
    s.Field("vertical", vertical);
    s.Field("horizontalScrollbar", horizontalScrollbar);
    s.Field("verticalScrollbar", verticalScrollbar);
}

bool ScrollRect::Rects(Rect& c, Rect& v) const {
    const RectTransform* ct = content.Get();
    // Without an assigned viewport, the object's own rectangle is the window.
    const RectTransform* vt = viewport.Get() ? viewport.Get() : GetComponent<RectTransform>();
    if (!ct || !vt) return false;
    // Computed live instead of taken from the last pass, so a caller that has just changed
    // anchoredPosition sees the result at once.
    c = ct->LayoutRectNow();
    v = vt->LayoutRectNow();
    return true;
}

void ScrollRect::Clamp() {
    Rect c, v;
    RectTransform* ct = content.Get();
    // Rects fails when there is no content, so ct is valid from here on.
    if (!Rects(c, v)) return;
    Vector2 shift{0.0f, 0.0f};
    if (horizontal) {
        // Content that fits, or that leaves a gap on the left, is aligned to the left edge;
        // otherwise a gap on the right is closed. Content 300 wide at x -250 in a viewport from 0
        // to 100 ends at 50 and is shifted by 50 to -200.
        if (c.width <= v.width || c.x > v.x) shift.x = v.x - c.x;
        else if (c.x + c.width < v.x + v.width) shift.x = (v.x + v.width) - (c.x + c.width);
    }
    if (vertical) {
        const float cTop = c.y + c.height, vTop = v.y + v.height;
        // Vertically the top edge takes priority, so short content hangs from the top.
        if (c.height <= v.height || cTop < vTop) shift.y = vTop - cTop;
        else if (c.y > v.y) shift.y = v.y - c.y;
    }
    ct->anchoredPosition += shift;
}

void ScrollRect::MoveContent(Vector2 delta) {
    RectTransform* ct = content.Get();
    if (!ct) return;
    if (!horizontal) delta.x = 0.0f;
    if (!vertical) delta.y = 0.0f;
    ct->anchoredPosition += delta;
    Clamp();
}

void ScrollRect::OnDrag(const PointerEventData& e) {
    RectTransform* ct = content.Get();
    if (!ct || !isActiveAndEnabled()) return;
    // The pointer delta is in screen pixels and anchoredPosition in canvas units: 30 pixels at
    // scale 2 move the content by 15.
    const float scale = ct->hasLayout() ? ct->canvasScale() : 1.0f;
    MoveContent(e.delta / scale);
    SyncScrollbars();
}

float ScrollRect::horizontalNormalizedPosition() const {
    Rect c, v;
    if (!Rects(c, v) || c.width <= v.width) return 0.0f;
    // Content 300 wide at x -50 in a viewport 100 wide at 0 has 200 of travel and gives 50 / 200 =
    // 0.25.
    return Clamp01OrZero((v.x - c.x) / (c.width - v.width));
}

float ScrollRect::verticalNormalizedPosition() const {
    Rect c, v;
    // Content that fits counts as scrolled to the top, matching where Clamp puts it.
    if (!Rects(c, v) || c.height <= v.height) return 1.0f;
    return Clamp01OrZero((v.y - c.y) / (c.height - v.height));
}

void ScrollRect::SetHorizontalNormalizedPosition(float t) {
    Rect c, v;
    if (!Rects(c, v) || c.width <= v.width) return;
    // Inverse of horizontalNormalizedPosition: in the same example 0.25 gives a target x of 0 -
    // 0.25 * 200 = -50. The difference to the current x is added because anchoredPosition is
    // relative to the anchors, not to layout space.
    const float target = v.x - Clamp01OrZero(t) * (c.width - v.width);
    content.Get()->anchoredPosition.x += target - c.x;
}

void ScrollRect::SetVerticalNormalizedPosition(float t) {
    Rect c, v;
    if (!Rects(c, v) || c.height <= v.height) return;
    const float target = v.y - Clamp01OrZero(t) * (c.height - v.height);
    content.Get()->anchoredPosition.y += target - c.y;
}

void ScrollRect::SyncScrollbars() {
    Rect c, v;
    if (!Rects(c, v)) return;
    if (Scrollbar* h = horizontalScrollbar.Get()) {
        h->SetSize(c.width > 0.0f ? v.width / c.width : 1.0f);
        h->SetValue(horizontalNormalizedPosition());
        // Read back instead of reusing the computed position, because a bar with steps may have
        // snapped it. With 5 steps, 0.6 is stored as 0.5; remembering 0.6 would make the bar look
        // moved in the next pass and pull the content.
        mLastH = h->value();
    }
    if (Scrollbar* b = verticalScrollbar.Get()) {
        b->SetSize(c.height > 0.0f ? v.height / c.height : 1.0f);
        b->SetValue(verticalNormalizedPosition());
        mLastV = b->value();
    }
}

void ScrollRect::OnUiLayout(const UiLayoutContext&) {
    // A scroll bar moved by the user (or by game code) since the last pass moves the content.
    if (Scrollbar* h = horizontalScrollbar.Get(); h && mLastH >= 0.0f && h->value() != mLastH)
        SetHorizontalNormalizedPosition(h->value());
    if (Scrollbar* b = verticalScrollbar.Get(); b && mLastV >= 0.0f && b->value() != mLastV)
        SetVerticalNormalizedPosition(b->value());
    // Clamping before the sync makes the bars show where the content finally rests.
    Clamp();
    SyncScrollbars();
}

}  // namespace eng

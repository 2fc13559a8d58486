/*
 * Places UI rectangles from their anchors and converts between layout, canvas and screen space.
 * There are two sources of truth: LayoutRectNow and rect() walk the parent chain at the time of
 * the call, while ScreenRect, ScreenToLayout and ContainsScreenPoint use what SetLayout last
 * stored. A changed anchor or position therefore shows at once in the first group, but in the
 * second only after the next SetLayout. The free functions at the end handle the flip from y up to
 * y down.
 */
#include "engine/ui/RectTransform.h"

#include "engine/runtime/GameObject.h"
#include "engine/runtime/Transform.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/Screen.h"

namespace eng {

ENG_REGISTER(RectTransform);

void RectTransform::Describe(Schema& s) {
    s.Field("anchorMin", anchorMin);
    s.Field("anchorMax", anchorMax);
    s.Field("pivot", pivot);
    s.Field("anchoredPosition", anchoredPosition);
    s.Field("sizeDelta", sizeDelta);
}

// With anchors (0, 0) to (1, 1) in an 800x600 parent at the origin, a centred pivot and a
// sizeDelta of (-20, -20), the size is 780x580, the pivot point (400, 300) and the corner (10,
// 10). When both anchors coincide the anchor box is empty and sizeDelta is the whole size.
Rect RectTransform::ComputeRect(const Rect& parent) const {
    const Vector2 pMin{parent.x, parent.y};
    const Vector2 pSize{parent.width, parent.height};
    const Vector2 aMin = pMin + anchorMin * pSize;
    const Vector2 aMax = pMin + anchorMax * pSize;
    const Vector2 size = (aMax - aMin) + sizeDelta;
    const Vector2 pivotPoint = aMin + (aMax - aMin) * pivot + anchoredPosition;
    const Vector2 min = pivotPoint - size * pivot;
    return Rect{min.x, min.y, size.x, size.y};
}

Affine2D RectTransform::LocalAffine(const Rect& r) const {
    const Transform& t = transform();
    const Vector3 scale = t.localScale();
    const Quaternion q = t.localRotation();
    // The rotated and scaled unit axes, seen from the front (the view looks along +z): a turn
    // about z turns the rectangle in the screen plane, one about x or y foreshortens it.
    const Vector3 ex = q * Vector3{1, 0, 0};
    const Vector3 ey = q * Vector3{0, 1, 0};
    Affine2D m(1.0f);
    m[0] = Vector2{ex.x, ex.y} * scale.x;
    m[1] = Vector2{ey.x, ey.y} * scale.y;
    // Objects without scale or rotation return the exact identity, which IsIdentity tests for to
    // skip matrix work.
    if (m[0] == Vector2{1, 0} && m[1] == Vector2{0, 1}) return Affine2D(1.0f);
    const Vector2 p{r.x + r.width * pivot.x, r.y + r.height * pivot.y};
    // This translation keeps the pivot p fixed. Scaling by 2 about (50, 50) gives a translation of
    // (-50, -50), so (50, 50) stays put and (60, 50) moves to (70, 50).
    m[2] = p - (m[0] * p.x + m[1] * p.y);
    return m;
}

namespace {

/// Layout-space rectangle of an object from its parent chain, as the layout pass computes it.
Rect LayoutRectOf(const GameObject* go) {
    // The recursion ends at the nearest root canvas, the object itself included, whose RootRect
    // replaces any anchored result. A chain without one starts from the full screen, and an object
    // without a RectTransform passes its parent's rectangle on unchanged.
    if (const Canvas* c = go->GetComponent<Canvas>(); c && c->IsRootCanvas()) return c->RootRect();
    Rect parent;
    if (const GameObject* p = go->parent()) parent = LayoutRectOf(p);
    else parent = Rect{0.0f, 0.0f, static_cast<float>(Screen::width()), static_cast<float>(Screen::height())};
    const RectTransform* rt = go->GetComponent<RectTransform>();
    return rt ? rt->ComputeRect(parent) : parent;
}

}  // namespace

Rect RectTransform::LayoutRectNow() const { return LayoutRectOf(&gameObject()); }

Rect RectTransform::rect() const {
    const Rect r = LayoutRectNow();
    return Rect{-pivot.x * r.width, -pivot.y * r.height, r.width, r.height};
}

// The four values belong to one pass and are stored together, so later conversions never mix
// scales. Until the first call, ContainsScreenPoint answers false.
void RectTransform::SetLayout(const Rect& layoutRect, const Affine2D& toCanvas, float canvasScale, float screenHeight) {
    mLayoutRect = layoutRect;
    mToCanvas = toCanvas;
    mCanvasScale = canvasScale;
    mScreenHeight = screenHeight;
    mHasLayout = true;
}

Rect RectTransform::ScreenRect() const {
    const Affine2D m = Affine2DThen(mToCanvas, CanvasToScreen(mCanvasScale, mScreenHeight));
    const Rect& r = mLayoutRect;
    // All four corners are needed because a rotation can make any of them the outermost: a 100x100
    // square turned by 45 degrees has a box about 141 wide at scale 1.
    const Vector2 corners[4] = {{r.x, r.y}, {r.x + r.width, r.y}, {r.x, r.y + r.height}, {r.x + r.width, r.y + r.height}};
    Vector2 lo = Affine2DApply(m, corners[0]), hi = lo;
    for (const Vector2& c : corners) {
        const Vector2 p = Affine2DApply(m, c);
        lo = glm::min(lo, p);
        hi = glm::max(hi, p);
    }
    return Rect{lo.x, lo.y, hi.x - lo.x, hi.y - lo.y};
}

Vector2 RectTransform::ScreenToLayout(Vector2 screenPoint) const {
    // Touch pixels and canvas units share the bottom-left origin, so only the scale differs.
    const Vector2 canvasPoint = screenPoint / mCanvasScale;
    // Undoing the accumulated transform moves the point instead of the rectangle, so a rotated
    // rectangle can be tested as a plain axis-aligned one.
    return IsIdentity(mToCanvas) ? canvasPoint : Affine2DApply(Affine2DInverse(mToCanvas), canvasPoint);
}

bool RectTransform::ContainsScreenPoint(Vector2 screenPoint) const {
    return mHasLayout && mLayoutRect.Contains(ScreenToLayout(screenPoint));
}

// Canvas point (10, 20) at scale 2 on a screen 600 high maps to (20, 560).
Affine2D CanvasToScreen(float canvasScale, float screenHeight) {
    Affine2D m(1.0f);
    m[0] = {canvasScale, 0.0f};
    m[1] = {0.0f, -canvasScale};
    m[2] = {0.0f, screenHeight};
    return m;
}

Rect LayoutRectToScreen(const Rect& r, float s, float screenHeight) {
    // The top edge in layout space becomes the smallest y on screen. A rectangle at (10, 20) sized
    // 100x50, at scale 2 and height 600, lands at (20, 460) sized 200x100.
    return Rect{r.x * s, screenHeight - (r.y + r.height) * s, r.width * s, r.height * s};
}

Affine2D ScreenTransformOf(const Affine2D& toCanvas, float s, float screenHeight) {
    if (IsIdentity(toCanvas)) return Affine2D(1.0f);
    const Affine2D toScreen = CanvasToScreen(s, screenHeight);
    // The rectangle is already in screen pixels, so the transform goes back to canvas space,
    // applies toCanvas there and returns to pixels. Affine2DThen applies its first argument first.
    return Affine2DThen(Affine2DThen(Affine2DInverse(toScreen), toCanvas), toScreen);
}

bool IsIdentity(const Affine2D& m) { return m == Affine2D(1.0f); }

}  // namespace eng

/*
 * Implements an on-screen touch zone with a knob, used as a button or as a drag stick. Layout
 * turns the configured area and anchor into a pixel rectangle, which the query methods test
 * touches against. Those queries also move the knob and set IsPressed, and Draw shows the result.
 * Touch positions count y from the bottom while the rectangle counts it from the top, so each test
 * or offset flips y first.
 */
#include "game/weapon/TouchScreenVal.h"

#include "engine/ui/GUI.h"
#include "engine/ui/Screen.h"

using eng::ETouchPhase;
using eng::Input;
using eng::Rect;
using eng::Touch;
using eng::Vector2;

TouchScreenVal::TouchScreenVal(Rect area, TouchPosition position) : Position(position), ButtonArea(area) { Initial(); }

void TouchScreenVal::Describe(eng::Schema& s) {
    s.Field("Position", Position);
    s.Field("ButtonArea", ButtonArea);
    s.Field("AreaTouch", AreaTouch);
    s.Field("controllerPositionTemp", controllerPositionTemp);
    s.Field("controllerPositionNext", controllerPositionNext);
    s.Field("ImgBG", ImgBG);
    s.Field("ImgButton", ImgButton);
    s.Field("IsPressed", IsPressed);
    s.Field("buttonPosition", buttonPosition);
    s.Field("buttonPositionInitial", buttonPositionInitial);
}

void TouchScreenVal::Initial() { Layout(eng::Screen::width(), eng::Screen::height()); }

// ButtonArea's x and y are offsets from the anchored place. For BottomRight on an 800 by 600
// screen, the area {-10, -20, 100, 50} gives x = -10 + 800 - 100 = 690 and y = -20 + 600 - 50 =
// 530, with the knob resting at (740, 555).
void TouchScreenVal::Layout(int width, int height) {
    const float W = static_cast<float>(width);
    const float H = static_cast<float>(height);
    const float halfW = static_cast<float>(width / 2);  // integer halves of the screen
    const float halfH = static_cast<float>(height / 2);
    const float x = ButtonArea.x, y = ButtonArea.y, w = ButtonArea.width, h = ButtonArea.height;
    switch (Position) {
        // Ignores ButtonArea: the zone spans the full height and 1/1.6 of the width, 500 of 800
        // pixels.
        case TouchPosition::Top: AreaTouch = {0.0f, 0.0f, W / 1.6f, H}; break;
        case TouchPosition::Middle: AreaTouch = {x + halfW - w / 2, y + halfH - h / 2, w, h}; break;
        case TouchPosition::Bottom: AreaTouch = {x + halfW - w / 2, y + H - h, w, h}; break;
        case TouchPosition::TopLeft: AreaTouch = {x, y, w, h}; break;
        case TouchPosition::TopRight: AreaTouch = {x + W - w, y, w, h}; break;
        case TouchPosition::MiddleLeft: AreaTouch = {x, y + halfH - h / 2, w, h}; break;
        case TouchPosition::MiddleRight: AreaTouch = {x + W - w, y + halfH - h / 2, w, h}; break;
        case TouchPosition::BottomLeft: AreaTouch = {x, y + H - h, w, h}; break;
        case TouchPosition::BottomRight: AreaTouch = {x + W - w, y + H - h, w, h}; break;
        default: break;  // an unknown anchor keeps the previous rectangle
    }
    buttonPositionInitial = {AreaTouch.x + AreaTouch.width / 2, AreaTouch.y + AreaTouch.height / 2};
}

// A touch ending anywhere on the screen clears the pressed state, not just one in this zone. The
// layout is redone each time, so the zone follows a changed screen size.
void TouchScreenVal::UpdateState() {
    for (const Touch& t : Input::touches())
        if (t.phase == ETouchPhase::Ended || t.phase == ETouchPhase::Canceled) IsPressed = false;
    Initial();
}

// On a screen 600 high, a touch at y = 50 is tested as 550. Points on the edges count as inside.
bool TouchScreenVal::Contains(Vector2 p, int height) const {
    const float flippedY = static_cast<float>(height) - p.y;
    return AreaTouch.x <= p.x && p.x <= AreaTouch.x + AreaTouch.width && AreaTouch.y <= flippedY &&
           flippedY <= AreaTouch.y + AreaTouch.height;
}

bool TouchScreenVal::Contains(Vector2 p) const { return Contains(p, eng::Screen::height()); }

Vector2 TouchScreenVal::OverlayPoint(const Touch& t, int height) {
    return {t.position.x, static_cast<float>(height) - t.position.y};
}

namespace {

/// Resets the knob, then goes over every touch: one in phase `a` or `b` on the zone sets IsPressed
/// and makes the result true; one in any other phase, anywhere, clears IsPressed.
bool TouchInPhases(TouchScreenVal& zone, ETouchPhase a, ETouchPhase b) {
    zone.buttonPosition = zone.buttonPositionInitial;
    bool result = false;
    for (const Touch& t : Input::touches()) {
        if (t.phase == a || t.phase == b) {
            if (zone.Contains(t.position)) {
                result = true;
                zone.IsPressed = true;
            }
        } else {
            // The order of touches matters for the flag: a finger moving elsewhere and listed
            // later clears what an earlier one set, while the result stays true.
            zone.IsPressed = false;
        }
    }
    return result;
}

}  // namespace

// A moving finger is in neither phase, so it does not count as a press.
bool TouchScreenVal::OnTouchPress() { return TouchInPhases(*this, ETouchPhase::Began, ETouchPhase::Stationary); }

bool TouchScreenVal::OnTouchRelease() { return TouchInPhases(*this, ETouchPhase::Ended, ETouchPhase::Canceled); }

// Adds up the offsets of the touches in the zone from one shared drag origin and returns the unit
// direction, with y pointing up. A drag from (100, 100) to (103, 96) in overlay pixels sums to (3,
// 4) and returns (0.6, 0.8).
Vector2 TouchScreenVal::OnTouchDirection(bool fixdrag) {
    buttonPosition = buttonPositionInitial;
    const int H = eng::Screen::height();
    Vector2 sum{0, 0};
    for (const Touch& t : Input::touches()) {
        if (!Contains(t.position, H)) continue;
        const Vector2 p = OverlayPoint(t, H);
        if (t.phase == ETouchPhase::Began) {
            controllerPositionNext = p;
            controllerPositionTemp = p;
        } else {
            const Vector2 d = p - controllerPositionTemp;
            sum += Vector2{d.x, -d.y};
            controllerPositionNext = p;
            // The origin trails the finger by half the gap per call: an offset of 40 reads 20 on
            // the next call if the finger rests.
            if (fixdrag) controllerPositionTemp += d * 0.5f;
        }
        buttonPosition = p;
        IsPressed = true;
    }
    const float length = glm::length(sum);
    // No touches, or offsets that cancel out, give length 0, which must not be divided by.
    return length > 0.0f ? sum / length : Vector2{0, 0};
}

// Unlike OnTouchDirection, this returns the raw offset in pixels with y pointing down, and only
// for a single touch; a second finger anywhere yields zero.
Vector2 TouchScreenVal::OnDragDirection(bool fixdrag) {
    buttonPosition = buttonPositionInitial;
    const int H = eng::Screen::height();
    if (Input::touchCount() != 1) return {0, 0};
    const Touch t = Input::GetTouch(0);
    if (!Contains(t.position, H)) return {0, 0};
    const Vector2 p = OverlayPoint(t, H);
    buttonPosition = p;
    IsPressed = true;
    if (t.phase == ETouchPhase::Began) {
        controllerPositionNext = p;
        controllerPositionTemp = p;
        return {0, 0};
    }
    const Vector2 d = p - controllerPositionTemp;
    controllerPositionNext = p;
    if (fixdrag) controllerPositionTemp += d * 0.5f;
    return d;
}

void TouchScreenVal::Draw() {
    // Comes first so that the pictures use the rectangle of the current screen size.
    UpdateState();
    if (ImgBG) eng::GUI::DrawTexture(AreaTouch, ImgBG);
    if (ImgButton) {
        // For a zone 100 wide the knob is 50 pixels across, or 75 while pressed, centred on the
        // position left by the last query.
        const float side = AreaTouch.width / 2 * (IsPressed ? 1.5f : 1.0f);
        eng::GUI::DrawTexture({buttonPosition.x - side / 2, buttonPosition.y - side / 2, side, side}, ImgButton);
    }
}

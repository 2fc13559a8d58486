#pragma once
// TouchScreenVal: one rectangular touch zone of the gameplay screen (view drag, stick, fire, zoom).
//
// A zone is laid out from an anchor on the screen (`Position`) and a rectangle relative to it
// (`ButtonArea`) into `AreaTouch`, in overlay pixels (origin top-left, y down). Touches arrive with
// the origin bottom-left, so a touch at (px, py) is inside when
//   AreaTouch.xMin <= px <= xMax  and  AreaTouch.yMin <= H - py <= yMax   (edges included).
// The zone is laid out again on every Draw, so it follows screen size changes.
//
// Drags keep a trailing point (`controllerPositionTemp`): the reported direction is the finger's
// offset from it, and with `fixdrag` the trailing point moves halfway to the finger each frame. A
// finger held still away from the trailing point therefore keeps turning the view for a few frames
// and then settles.
#include "engine/input/Input.h"
#include "engine/render/RenderTypes.h"
#include "engine/runtime/Runtime.h"

/// Anchor of a zone on the screen.
enum class TouchPosition {
    Top = 0,
    Middle = 1,
    Bottom = 2,
    TopLeft = 3,
    TopRight = 4,
    MiddleLeft = 5,
    MiddleRight = 6,
    BottomLeft = 7,
    BottomRight = 8,
};

ENG_ENUM_NAMES(TouchPosition, {"Top", TouchPosition::Top}, {"Middle", TouchPosition::Middle},
               {"Bottom", TouchPosition::Bottom}, {"TopLeft", TouchPosition::TopLeft},
               {"TopRight", TouchPosition::TopRight}, {"MiddleLeft", TouchPosition::MiddleLeft},
               {"MiddleRight", TouchPosition::MiddleRight}, {"BottomLeft", TouchPosition::BottomLeft},
               {"BottomRight", TouchPosition::BottomRight});

struct TouchScreenVal {
    TouchPosition Position = TouchPosition::Middle;  ///< anchor of the zone
    eng::Rect ButtonArea;                            ///< x, y, width, height relative to the anchor
    eng::Rect AreaTouch;                             ///< the zone on the screen (laid out)
    eng::Vector2 controllerPositionTemp{0, 0};       ///< trailing point of a drag
    eng::Vector2 controllerPositionNext{0, 0};       ///< latest finger point of a drag
    eng::Asset<eng::Texture> ImgBG;                  ///< background picture filling the zone
    eng::Asset<eng::Texture> ImgButton;              ///< knob picture drawn at buttonPosition
    bool IsPressed = false;                          ///< a finger is on the zone
    eng::Vector2 buttonPosition{0, 0};               ///< where the knob is drawn
    eng::Vector2 buttonPositionInitial{0, 0};        ///< centre of AreaTouch

    TouchScreenVal() = default;
    /// Stores the area and the anchor and lays the zone out on the current screen.
    TouchScreenVal(eng::Rect area, TouchPosition position);

    void Describe(eng::Schema& s);

    /// Lays the zone out on the current screen size.
    void Initial();
    /// Lays the zone out on a screen of `width` x `height` pixels. An anchor outside 0..8 keeps the
    /// previous rectangle (the centre is still recomputed from it).
    void Layout(int width, int height);
    /// Release tracking (an ended or cancelled touch clears IsPressed), then the layout.
    void UpdateState();

    /// True when the touch point (origin bottom-left) lies inside the zone on a screen `height` high.
    bool Contains(eng::Vector2 touchPosition, int height) const;
    bool Contains(eng::Vector2 touchPosition) const;

    /// True when a touch is on the zone in the began or stationary phase (every frame a finger is
    /// held still on it). A moving, lifted or cancelled touch anywhere clears IsPressed.
    bool OnTouchPress();
    /// True when a touch ends or is cancelled on the zone. A began, moving or stationary touch
    /// anywhere clears IsPressed.
    bool OnTouchRelease();
    /// The stick: summed offsets (x, -y) of every finger inside, normalised (length 1 or zero).
    eng::Vector2 OnTouchDirection(bool fixdrag);
    /// The view drag: the offset of the one finger on the screen from the trailing point, in
    /// overlay pixels (y down); zero unless exactly one finger touches the screen inside the zone.
    eng::Vector2 OnDragDirection(bool fixdrag);
    /// Overlay pass: UpdateState, then the background and the knob (1.5 times larger while pressed).
    void Draw();

    /// The finger point in overlay pixels (origin top-left).
    static eng::Vector2 OverlayPoint(const eng::Touch& t, int height);
};

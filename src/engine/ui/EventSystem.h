#pragma once
// Pointer events of the retained UI.
//
// Every touch (the mouse is finger 0 on desktop) is hit-tested against the raycast targets of the
// canvases, top-most first. The object hit, or the nearest ancestor with a component that
// handles the event, receives it through IPointerHandler:
//   down    when the finger lands; that object becomes the pressed object (and the selection);
//   drag    while the finger moves, to the nearest drag handler above the hit object;
//   up      when the finger lifts, to the pressed object, wherever the finger is then;
//   click   after up, when the finger lifts over the same handler object it pressed;
//   submit  on the Return key, to the selected object.
// Only enabled components on objects active in the hierarchy receive events. Raw touches are
// left in Input for the game's own touch zones. Nothing here reads scaled time, so the UI keeps
// working at time scale 0.
#include "engine/runtime/Math.h"

namespace eng {

class GameObject;

/// One pointer event.
struct PointerEventData {
    int pointerId = 0;                    ///< finger id
    Vector2 position{0.0f};               ///< pixels, origin bottom-left, y up (as touches)
    Vector2 delta{0.0f};                  ///< pixels moved since the previous frame
    Vector2 pressPosition{0.0f};          ///< where the finger went down
    GameObject* pointerPress = nullptr;   ///< the object that received pointer down (valid during the call)
    GameObject* pointerCurrentRaycast = nullptr;  ///< the graphic's object under the pointer now, or null
    bool dragging = false;                ///< moved beyond the drag threshold
    bool eligibleForClick = true;         ///< false once a drag went to another object
};

/// Receives pointer events; implement it on a component (a Behaviour as the first base).
class IPointerHandler {
public:
    static constexpr unsigned cPointerDown = 1u << 0;
    static constexpr unsigned cPointerUp = 1u << 1;
    static constexpr unsigned cPointerClick = 1u << 2;
    static constexpr unsigned cSubmit = 1u << 3;
    static constexpr unsigned cDrag = 1u << 4;
    static constexpr unsigned cAllEvents = cPointerDown | cPointerUp | cPointerClick | cSubmit | cDrag;

    virtual ~IPointerHandler() = default;
    /// Events this handler takes; the others bubble past it to the parents.
    virtual unsigned HandledPointerEvents() const { return cAllEvents; }
    virtual void OnPointerDown(const PointerEventData& e) {}
    virtual void OnPointerUp(const PointerEventData& e) {}
    virtual void OnPointerClick(const PointerEventData& e) {}
    virtual void OnSubmit(const PointerEventData& e) {}
    virtual void OnDrag(const PointerEventData& e) {}
};

/// The pointer routing as game code sees it (served by the running UISystem).
class EventSystem {
public:
    /// Finger ids >= 0; the mouse position when -1.
    static constexpr int cMousePointer = -1;
    /// True when the pointer is over a raycast target of the UI (as of this frame's hit test).
    static bool IsPointerOverUI(int pointerId = cMousePointer);
    /// The selected object (set by pointer down or SetSelectedGameObject), or null.
    static GameObject* currentSelectedGameObject();
    static void SetSelectedGameObject(GameObject* go);
    /// The object whose graphic is top-most at a screen point (pixels, origin bottom-left), or null.
    static GameObject* RaycastAt(Vector2 screenPoint);
    /// Pixels a finger must move from where it went down before drags are sent.
    static constexpr float cDragThreshold = 10.0f;
};

}  // namespace eng

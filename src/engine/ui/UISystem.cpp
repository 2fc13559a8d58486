/*
 * Lays out the canvases, hit-tests the pointers and routes touches to component handlers. Layout
 * walks each root canvas depth first and fills the target list and, on request, the draw list.
 * BeginFrame runs that walk without draws, so RoutePointers raycasts against this frame's
 * rectangles; PostRender runs it again with draws. The pointer table, the selection and both draw
 * lists carry over between frames, and the static readers reach them through the current system.
 * Pressed, dragged and selected objects are kept as Ref, because a handler may destroy them
 * between two events.
 */
#include "engine/ui/UISystem.h"

#include <algorithm>
#include <typeinfo>
#include <unordered_map>

#include "engine/input/Input.h"
#include "engine/runtime/GameObject.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/GUI.h"
#include "engine/ui/Graphic.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Screen.h"

namespace eng {

namespace {

UISystem* sCurrent = nullptr;
// Lets the static getters return a reference even when no UI system exists.
const std::vector<Draw2D> kNoCommands;

/// What a component is to the UI. Worked out once per component type: the layout pass meets every
/// component of every canvas twice a frame, and failed dynamic casts are slow.
struct UiKind {
    // Tells a classified slot from a default one that resize has just created.
    bool known = false;
    bool canvas = false;
    bool rectTransform = false;
    bool group = false;
    bool graphic = false;
    bool hook = false;
    bool handler = false;
};

UiKind Classify(const Component* c) {
    UiKind k;
    k.known = true;
    k.canvas = dynamic_cast<const Canvas*>(c) != nullptr;
    k.rectTransform = dynamic_cast<const RectTransform*>(c) != nullptr;
    k.group = dynamic_cast<const CanvasGroup*>(c) != nullptr;
    k.graphic = dynamic_cast<const Graphic*>(c) != nullptr;
    k.hook = dynamic_cast<const IUiLayoutHook*>(c) != nullptr;
    k.handler = dynamic_cast<const IPointerHandler*>(c) != nullptr;
    return k;
}

// A reference into byIndex is good only until a later call grows the table, so use the result
// before calling KindOf again.
const UiKind& KindOf(const Component* c) {
    // Registered types: a table indexed by the type's number. Others (test doubles): by type info.
    const uint32_t index = c->TypeIndex();
    // Index 0 does not identify one type, so such components cannot share a slot in the table.
    if (index != 0) {
        static std::vector<UiKind> byIndex;
        if (index >= byIndex.size()) byIndex.resize(std::max<size_t>(Component::TypeIndexCount(), index + 1));
        UiKind& k = byIndex[index];
        if (!k.known) k = Classify(c);
        return k;
    }
    static std::unordered_map<const std::type_info*, UiKind> byType;
    const std::type_info* type = &typeid(*c);
    auto it = byType.find(type);
    if (it != byType.end()) return it->second;
    return byType.emplace(type, Classify(c)).first->second;
}

/// The component as a pointer handler, or null.
IPointerHandler* HandlerOf(Component* c) {
    // IPointerHandler is a separate base beside Component, so only a dynamic_cast can cross over
    // to it; the cached flag spares components that would fail the cast.
    return KindOf(c).handler ? dynamic_cast<IPointerHandler*>(c) : nullptr;
}

/// Root canvases (no canvas above them; the first canvas of its object) on active objects of
/// `engine`'s scenes, in scene order.
std::vector<Canvas*> RootCanvases(const Engine& engine) {
    std::vector<GameObject*> objects;
    for (Canvas* c : Canvas::All()) {
        GameObject& go = c->gameObject();
        // The GetComponent test lets one canvas per object through. An object therefore enters the
        // list once, and looking its canvas up again after the sort gives the same canvas.
        if (!go.activeInHierarchy() || !engine.Owns(&go) || go.GetComponent<Canvas>() != c || !c->IsRootCanvas()) continue;
        objects.push_back(&go);
    }
    engine.SortInSceneOrder(objects);
    std::vector<Canvas*> out;
    out.reserve(objects.size());
    for (GameObject* g : objects) out.push_back(g->GetComponent<Canvas>());
    return out;
}

/// The nearest object from `start` up whose enabled components handle one of `mask`'s events.
GameObject* FindHandler(GameObject* start, unsigned mask) {
    // Disabled handlers are passed over and the search goes on upwards, but an inactive object
    // ends it with null.
    for (GameObject* go = start; go; go = go->parent()) {
        if (!go->activeInHierarchy()) return nullptr;
        for (auto& c : go->components()) {
            if (!c->isActiveAndEnabled()) continue;
            if (auto* h = HandlerOf(c.get()); h && (h->HandledPointerEvents() & mask)) return go;
        }
    }
    return nullptr;
}

/// Sends one event to the handlers of `go` that take it. Handlers may deactivate or destroy
/// objects, so every receiver is checked again just before its call.
void Send(GameObject* go, unsigned event, const PointerEventData& e) {
    if (!go || !go->activeInHierarchy()) return;
    // Receivers are collected before the first call, since a handler may add or remove components
    // and upset a loop over the live list.
    std::vector<Ref<Component>> receivers;
    for (auto& c : go->components())
        if (auto* h = HandlerOf(c.get()); h && (h->HandledPointerEvents() & event)) receivers.emplace_back(c.get());
    Ref<GameObject> target(go);
    for (const Ref<Component>& r : receivers) {
        Component* c = r.Get();
        GameObject* g = target.Get();
        if (!c || !g || !g->activeInHierarchy() || !c->isActiveAndEnabled()) continue;
        IPointerHandler* h = HandlerOf(c);
        // Expects a single event bit; a combined mask matches no case and calls nothing.
        switch (event) {
            case IPointerHandler::cPointerDown: h->OnPointerDown(e); break;
            case IPointerHandler::cPointerUp: h->OnPointerUp(e); break;
            case IPointerHandler::cPointerClick: h->OnPointerClick(e); break;
            case IPointerHandler::cSubmit: h->OnSubmit(e); break;
            case IPointerHandler::cDrag: h->OnDrag(e); break;
            default: break;
        }
    }
}

}  // namespace

// Systems form a chain: the newest becomes current and remembers the one before it, which takes
// over again when the newest is destroyed.
UISystem::UISystem() : mPrevious(sCurrent) { sCurrent = this; }

UISystem::~UISystem() {
    if (sCurrent == this) sCurrent = mPrevious;
}

UISystem* UISystem::Current() { return sCurrent; }

const std::vector<Draw2D>& UISystem::LastUiCommands() { return sCurrent ? sCurrent->mUi : kNoCommands; }
const std::vector<Draw2D>& UISystem::LastOverlayCommands() { return sCurrent ? sCurrent->mOverlay : kNoCommands; }

void UISystem::CollectUi(FrameDesc& frame) {
    const auto& overlay = LastOverlayCommands();
    const auto& ui = LastUiCommands();
    frame.overlay.insert(frame.overlay.end(), overlay.begin(), overlay.end());
    frame.ui.insert(frame.ui.end(), ui.begin(), ui.end());
}

// ---------------------------------------------------------------------------------------------
// Layout

void UISystem::Layout(bool produceDraws) {
    // Cleared before the engine check, so without an engine Raycast finds nothing. The draw list
    // is kept when no draws are asked for, which leaves the last frame's commands readable during
    // BeginFrame.
    mTargets.clear();
    if (produceDraws) mUi.clear();
    Engine* engine = Engine::Current();
    if (!engine) return;
    std::vector<Canvas*> canvases = RootCanvases(*engine);
    // The sort must be stable to keep scene order among equals: canvases A, B, C with orders 1, 0,
    // 1 come out as B, A, C.
    std::stable_sort(canvases.begin(), canvases.end(),
                     [](const Canvas* a, const Canvas* b) { return a->sortingOrder < b->sortingOrder; });
    const float screenHeight = static_cast<float>(Screen::height());
    // Handles, not pointers: a layout hook may run game code (a scroll bar's value callbacks).
    std::vector<Ref<Canvas>> refs(canvases.begin(), canvases.end());
    for (const Ref<Canvas>& r : refs) {
        Canvas* c = r.Get();
        if (!c || !c->isActiveAndEnabled()) continue;  // a disabled canvas hides all of it
        Walk(&c->gameObject(), c->RootRect(), Affine2D(1.0f), GroupState{}, c->ScaleFactor(), screenHeight, true,
             produceDraws ? &mUi : nullptr);
    }
}

// Places one object, then its children. The group state is passed by value, so what a CanvasGroup
// changes reaches the object's own graphics and its descendants but not its siblings.
void UISystem::Walk(GameObject* go, const Rect& parentRect, const Affine2D& parentToCanvas, GroupState groups,
                    float scale, float screenHeight, bool canvasRoot, std::vector<Draw2D>* out) {
    if (!go->activeInHierarchy()) return;
    // One pass sorts the object's components; hooks run before anything of the object is placed.
    RectTransform* rt = nullptr;
    bool hasHook = false, hasGraphic = false;
    for (auto& c : go->components()) {
        const UiKind& k = KindOf(c.get());
        if (k.rectTransform && !rt) rt = static_cast<RectTransform*>(c.get());
        hasHook |= k.hook;
        hasGraphic |= k.graphic;
        if (k.group) {
            const auto* g = static_cast<const CanvasGroup*>(c.get());
            if (!g->enabled()) continue;
            // Drops what was gathered so far, including from an earlier group on this same object;
            // this group's own settings are then applied to the fresh state.
            if (g->ignoreParentGroups) groups = GroupState{};
            // Alphas multiply down the tree: a group at 0.5 inside another at 0.5 draws at 0.25.
            // The two flags only turn off on the way down, unless a group ignores its parents.
            groups.alpha *= std::clamp(g->alpha, 0.0f, 1.0f);
            groups.interactable = groups.interactable && g->interactable;
            groups.blocksRaycasts = groups.blocksRaycasts && g->blocksRaycasts;
        }
    }
    // An object without a RectTransform hands its parent's rectangle and transform on to its
    // children unchanged.
    Rect rect = parentRect;
    Affine2D toCanvas = parentToCanvas;
    // The canvas root keeps the rectangle it was given; computing it against itself as parent
    // would apply its anchors and offsets a second time.
    if (rt && !canvasRoot) {
        rect = rt->ComputeRect(parentRect);
        toCanvas = Affine2DThen(rt->LocalAffine(rect), parentToCanvas);
    }
    // Stored before the hooks run, so a hook that reads this RectTransform finds this pass's
    // result.
    if (rt) rt->SetLayout(rect, toCanvas, scale, screenHeight);

    if (hasHook) {
        const UiLayoutContext ctx{rect, scale, groups.interactable};
        // Loops by index and rereads the size each time, because a hook's callback may add
        // components and invalidate iterators.
        for (size_t i = 0; i < go->components().size(); ++i) {
            Component* c = go->components()[i].get();
            if (!KindOf(c).hook || !c->isActiveAndEnabled()) continue;
            dynamic_cast<IUiLayoutHook*>(c)->OnUiLayout(ctx);
        }
        if (!go->activeInHierarchy()) return;  // a hook's callback switched it off
    }

    if (hasGraphic) {
        // Takes a canvas point back into the space where the rectangle is axis-aligned, so hit
        // testing needs only a plain Contains. The inverse is skipped for the common identity
        // case.
        const Affine2D fromCanvas = IsIdentity(toCanvas) ? Affine2D(1.0f) : Affine2DInverse(toCanvas);
        const Vector2 pivot = rt ? rt->pivot : Vector2{0.5f, 0.5f};
        for (auto& c : go->components()) {
            if (!KindOf(c.get()).graphic || !c->isActiveAndEnabled()) continue;
            const auto* g = static_cast<const Graphic*>(c.get());
            // Targets are pushed in drawing order, which Raycast relies on when it reads them
            // backwards. Graphics that take no raycasts are stored too, with the flag off.
            mTargets.push_back(Target{Ref<Graphic>(g), rect, fromCanvas, scale, g->raycastTarget && groups.blocksRaycasts});
            if (out) g->AppendDraws(GraphicDrawContext{rect, pivot, toCanvas, scale, screenHeight, groups.alpha}, *out);
        }
    }

    // Read after the hooks, so changes they made to the children count in this pass. Handles are
    // needed because walking one child may run callbacks that destroy a sibling.
    const std::vector<GameObject*> children = go->children();
    std::vector<Ref<GameObject>> childRefs(children.begin(), children.end());
    for (const Ref<GameObject>& r : childRefs)
        if (GameObject* ch = r.Get()) Walk(ch, rect, toCanvas, groups, scale, screenHeight, false, out);
}

GameObject* UISystem::Raycast(Vector2 screenPoint) const {
    for (auto it = mTargets.rbegin(); it != mTargets.rend(); ++it) {
        if (!it->raycast) continue;
        Graphic* g = it->graphic.Get();
        // The graphic may have been destroyed or disabled since the layout, even by a handler
        // earlier in this frame.
        if (!g || !g->isActiveAndEnabled()) continue;
        // Pixels to canvas units: at scale 2, the screen point (200, 100) becomes (100, 50).
        const Vector2 canvasPoint = screenPoint / it->scale;
        const Vector2 p = IsIdentity(it->fromCanvas) ? canvasPoint : Affine2DApply(it->fromCanvas, canvasPoint);
        if (it->rect.Contains(p)) return &g->gameObject();
    }
    return nullptr;
}

bool UISystem::IsPointerOverUI(int pointerId) const {
    if (pointerId == EventSystem::cMousePointer) return mMouseOverUi;
    return mOverUi.count(pointerId) != 0;
}

// ---------------------------------------------------------------------------------------------
// Pointer routing

void UISystem::BeginFrame() {
    // Must come before routing, since RoutePointers hit-tests against the targets built here.
    Layout(false);
    RoutePointers();
    if (Input::GetKeyDown(KeyCode::Return)) {
        if (GameObject* sel = mSelected.Get(); sel && sel->activeInHierarchy()) {
            PointerEventData e;
            e.pointerPress = sel;
            // The handler may be an ancestor of the selected object; pointerPress still names the
            // selected one.
            Send(FindHandler(sel, IPointerHandler::cSubmit), IPointerHandler::cSubmit, e);
        }
    }
}

void UISystem::RoutePointers() {
    mOverUi.clear();
    mMouseOverUi = Raycast(Input::mousePosition()) != nullptr;
    std::set<int> seen;
    for (const Touch& t : Input::touches()) {
        seen.insert(t.fingerId);
        GameObject* hit = Raycast(t.position);
        if (hit) mOverUi.insert(t.fingerId);
        switch (t.phase) {
            case ETouchPhase::Began: PointerDown(t.fingerId, t, hit); break;
            case ETouchPhase::Moved:
            case ETouchPhase::Stationary: PointerMove(t.fingerId, t, hit); break;
            case ETouchPhase::Ended: PointerUp(t.fingerId, t, hit, false); break;
            case ETouchPhase::Canceled: PointerUp(t.fingerId, t, hit, true); break;
        }
    }
    // Fingers that vanished without an end (input reset) release what they pressed. Ids first:
    // a handler may change the pointer table.
    std::vector<int> vanished;
    for (const auto& [id, pointer] : mPointers)
        if (!seen.count(id)) vanished.push_back(id);
    for (int id : vanished) {
        auto it = mPointers.find(id);
        // Releasing an earlier finger may have run a handler that emptied the table, so each id is
        // looked up again.
        if (it == mPointers.end()) continue;
        Pointer p = it->second;
        // Copied and erased before Release, so a handler that changes the table cannot invalidate
        // the pointer being released.
        mPointers.erase(it);
        PointerEventData e;
        e.pointerId = id;
        e.eligibleForClick = false;
        Release(p, e);
    }
}

void UISystem::PointerDown(int id, const Touch& t, GameObject* hit) {
    if (auto it = mPointers.find(id); it != mPointers.end()) {
        // A new press on a finger id that never reported its end.
        Pointer stale = it->second;
        mPointers.erase(it);
        PointerEventData e;
        e.pointerId = id;
        e.eligibleForClick = false;
        Release(stale, e);
    }
    Pointer p;
    p.pressPosition = t.position;
    // Press and drag are resolved separately: for a button inside a scroll view, press is the
    // button and drag the scroll view.
    GameObject* press = FindHandler(hit, IPointerHandler::cPointerDown | IPointerHandler::cPointerClick);
    p.press = press;
    p.drag = FindHandler(hit, IPointerHandler::cDrag);
    // A press on nothing that takes pointer down or click clears the selection.
    mSelected = press;
    // Stored before the event is sent: if the handler unloads the scene, SceneUnloading clears
    // this entry with the rest.
    mPointers[id] = p;

    PointerEventData e;
    e.pointerId = id;
    e.position = t.position;
    e.pressPosition = t.position;
    e.pointerPress = press;
    e.pointerCurrentRaycast = hit;
    Send(press, IPointerHandler::cPointerDown, e);
}

void UISystem::PointerMove(int id, const Touch& t, GameObject* hit) {
    auto it = mPointers.find(id);
    // A finger with no entry, such as one still held after a scene unload, is ignored until it
    // presses again.
    if (it == mPointers.end()) return;
    Pointer& p = it->second;
    PointerEventData e;
    e.pointerId = id;
    e.position = t.position;
    e.delta = t.deltaPosition;
    e.pressPosition = p.pressPosition;
    e.pointerCurrentRaycast = hit;
    // Measured from the press position and not per frame, so slow movement adds up until it
    // crosses the threshold. Without a drag handler, dragging never starts.
    if (!p.dragging && p.drag.Get() && glm::length(t.position - p.pressPosition) >= EventSystem::cDragThreshold) {
        p.dragging = true;
        if (p.drag.Get() != p.press.Get()) {
            // The drag belongs to another object (a scroll view under a button): the press ends
            // without a click.
            e.pointerPress = p.press.Get();
            e.eligibleForClick = false;
            GameObject* pressed = p.press.Get();
            // Reset before sending, so lifting the finger later does not deliver a second pointer
            // up. When press and drag are the same object this branch is skipped and a click stays
            // possible.
            p.press.Reset();
            p.eligibleForClick = false;
            Send(pressed, IPointerHandler::cPointerUp, e);
            it = mPointers.find(id);  // a handler may have changed the pointers (scene switch)
            if (it == mPointers.end()) return;
        }
    }
    Pointer& q = it->second;
    e.pointerPress = q.press.Get();
    e.dragging = q.dragging;
    e.eligibleForClick = q.eligibleForClick;
    // A frame without movement sends no drag event, even while dragging.
    if (q.dragging && t.deltaPosition != Vector2{0.0f}) Send(q.drag.Get(), IPointerHandler::cDrag, e);
}

void UISystem::PointerUp(int id, const Touch& t, GameObject* hit, bool canceled) {
    auto it = mPointers.find(id);
    if (it == mPointers.end()) return;
    Pointer p = it->second;
    mPointers.erase(it);
    PointerEventData e;
    e.pointerId = id;
    e.position = t.position;
    e.delta = t.deltaPosition;
    e.pressPosition = p.pressPosition;
    e.pointerCurrentRaycast = hit;
    e.dragging = p.dragging;
    e.eligibleForClick = p.eligibleForClick && !canceled;
    GameObject* pressed = p.press.Get();
    Release(p, e);
    // The pointer up has gone out by now, also for canceled touches; only the click is withheld.
    if (!e.eligibleForClick || !pressed) return;
    // Click only when the finger lifts over the object it pressed.
    GameObject* over = FindHandler(hit, IPointerHandler::cPointerDown | IPointerHandler::cPointerClick);
    // Handlers are compared, not raw hits, so pressing a button's label and lifting over its
    // background still clicks. The press is read again because the pointer up may have destroyed
    // it.
    if (over && over == p.press.Get()) {
        e.pointerPress = over;
        Send(over, IPointerHandler::cPointerClick, e);
    }
}

void UISystem::Release(Pointer& p, const PointerEventData& event) {
    // Works on a copy, so the caller's event stays unchanged.
    PointerEventData e = event;
    e.pointerPress = p.press.Get();
    Send(p.press.Get(), IPointerHandler::cPointerUp, e);
}

void UISystem::SceneUnloading(Scene&) {
    // No pointer up is sent for presses dropped here.
    mPointers.clear();
    mTargets.clear();
    mOverUi.clear();
    mSelected.Reset();
}

// ---------------------------------------------------------------------------------------------
// Overlay pass and retained UI drawing

void UISystem::PreRender() {
    // Cleared only when a new pass opens, so the finished list stays readable until then.
    mOverlay.clear();
    mInOverlay = true;
    GUI::ResetState();
}

void UISystem::BeforeOverlayComponent() { GUI::ResetState(); }

void UISystem::PostRender() {
    mInOverlay = false;
    GUI::ResetState();
    // Runs after the overlay pass is closed, so layout hooks called from here see InOverlayPass as
    // false.
    Layout(true);
}

// ---------------------------------------------------------------------------------------------
// EventSystem

bool EventSystem::IsPointerOverUI(int pointerId) {
    // These static calls forward to the current system; without one they report false or null, and
    // setting the selection does nothing.
    UISystem* s = UISystem::Current();
    return s && s->IsPointerOverUI(pointerId);
}

GameObject* EventSystem::currentSelectedGameObject() {
    UISystem* s = UISystem::Current();
    return s ? s->selected() : nullptr;
}

void EventSystem::SetSelectedGameObject(GameObject* go) {
    if (UISystem* s = UISystem::Current()) s->SetSelected(go);
}

GameObject* EventSystem::RaycastAt(Vector2 screenPoint) {
    UISystem* s = UISystem::Current();
    return s ? s->Raycast(screenPoint) : nullptr;
}

}  // namespace eng

#pragma once
// UISystem: the engine system behind the retained UI and the overlay pass.
//
//   BeginFrame (after input)  lays out every canvas, hit-tests this frame's touches and sends the
//                             pointer events (see EventSystem.h), then Submit on the Return key.
//   PreRender                 opens the overlay pass (GUI calls append to the overlay list).
//   BeforeOverlayComponent    resets GUI::color and GUI::matrix.
//   PostRender                closes the pass, lays the canvases out again and produces the UI's
//                             draw list. Runs before the renderer's PostRender, which reads both
//                             lists (CollectUi).
//
// Draw order: canvases by ascending sortingOrder (equal orders in scene order), inside a canvas in
// hierarchy order (parents before children, earlier siblings first). Hit testing walks the same
// list backwards, so what is drawn on top is hit first.
#include <map>
#include <set>
#include <vector>

#include "engine/input/Input.h"
#include "engine/render/RenderTypes.h"
#include "engine/runtime/Engine.h"
#include "engine/ui/EventSystem.h"

namespace eng {

class Graphic;

class UISystem final : public EngineSystem {
public:
    UISystem();
    ~UISystem() override;
    UISystem(const UISystem&) = delete;
    UISystem& operator=(const UISystem&) = delete;

    /// The UI system of this process (the most recently created one still alive), or null.
    static UISystem* Current();

    int Order() const override { return 50; }
    void BeginFrame() override;
    void PreRender() override;
    void BeforeOverlayComponent() override;
    void PostRender() override;
    void SceneUnloading(Scene& scene) override;

    /// The retained UI's draw commands of the last frame (empty without a UI system).
    static const std::vector<Draw2D>& LastUiCommands();
    /// The overlay pass's draw commands of the last frame.
    static const std::vector<Draw2D>& LastOverlayCommands();
    /// Appends the last overlay and UI commands to a frame description.
    static void CollectUi(FrameDesc& frame);

    /// Lays out every canvas now and rebuilds the hit-test list (and the draw list when asked).
    void Layout(bool produceDraws = false);
    /// The object of the top-most raycast target at a screen point (pixels, origin bottom-left).
    GameObject* Raycast(Vector2 screenPoint) const;
    bool IsPointerOverUI(int pointerId) const;
    GameObject* selected() const { return mSelected.Get(); }
    void SetSelected(GameObject* go) { mSelected = go; }

    /// Overlay pass plumbing for GUI.
    bool InOverlayPass() const { return mInOverlay; }
    void AddOverlay(Draw2D cmd) { mOverlay.push_back(std::move(cmd)); }

private:
    struct Target {
        Ref<Graphic> graphic;
        Rect rect;                  // layout space
        Affine2D fromCanvas{1.0f};  // canvas space to layout space
        float scale = 1.0f;
        bool raycast = false;
    };
    struct GroupState {
        float alpha = 1.0f;
        bool interactable = true;
        bool blocksRaycasts = true;
    };
    struct Pointer {
        Ref<GameObject> press;   // received pointer down
        Ref<GameObject> drag;    // receives drags
        Vector2 pressPosition{0.0f};
        bool dragging = false;
        bool eligibleForClick = true;
    };

    std::vector<Target> mTargets;
    std::vector<Draw2D> mUi;
    std::vector<Draw2D> mOverlay;
    std::map<int, Pointer> mPointers;
    std::set<int> mOverUi;
    bool mMouseOverUi = false;
    Ref<GameObject> mSelected;
    bool mInOverlay = false;
    UISystem* mPrevious = nullptr;

    void Walk(GameObject* go, const Rect& parentRect, const Affine2D& parentToCanvas, GroupState groups, float scale,
              float screenHeight, bool canvasRoot, std::vector<Draw2D>* out);
    void RoutePointers();
    void PointerDown(int id, const Touch& t, GameObject* hit);
    void PointerMove(int id, const Touch& t, GameObject* hit);
    void PointerUp(int id, const Touch& t, GameObject* hit, bool canceled);
    void Release(Pointer& p, const PointerEventData& e);
};

}  // namespace eng

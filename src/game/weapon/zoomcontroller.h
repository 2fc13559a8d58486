#pragma once
// zoomcontroller: the zoom dial drawn over the scope. Drags over the dial's touch area turn it in
// steps of 3 degrees (right and down: up to 21 degrees; left and up: down to 0) and step the zoom of
// the rifle chosen when the dial started by one per step. The dial picture follows the angle (low,
// middle, high zoom).
//
// The dial also keeps the selected rifle's Gun component disabled until the mission starts: it
// disables it when it starts and whenever its own object becomes active again; the mission start
// enables every rifle's Gun.
#include "engine/render/RenderTypes.h"
#include "engine/runtime/Runtime.h"

class Gun;

class zoomcontroller : public eng::Behaviour {
    ENG_COMPONENT(zoomcontroller)
public:
    eng::Ref<Gun> zoom;                 ///< the rifle the dial drives
    eng::Asset<eng::Texture> xx;        ///< dial picture drawn now
    eng::Asset<eng::Texture> x2;        ///< low zoom
    eng::Asset<eng::Texture> x3;        ///< middle zoom
    eng::Asset<eng::Texture> x4;        ///< high zoom
    int rotAngle = 0;                   ///< dial rotation, degrees, in steps of 3
    eng::Vector2 pivotPoint{0, 0};      ///< screen centre, pivot of the dial rotation
    eng::Rect AreaTouch;                ///< drags here turn the dial (overlay pixels, origin top-left)

    static constexpr int kStep = 3;
    static constexpr int kMaxBeforeStep = 20;  ///< a step up is taken while the angle is at most this

    void Describe(eng::Schema& s) override;
    void OnEnable() override;
    void Start() override;
    void Update() override;
    void OnGUI() override;

    /// One step right-down (+1) or left-up (-1), as a drag over the dial does.
    void Turn(int direction);

private:
    void DisableRifle();
};

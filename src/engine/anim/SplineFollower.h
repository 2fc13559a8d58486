#pragma once
// SplineFollower: moves its object along a smooth path at constant speed (walking targets,
// vehicles). The path is an object whose children, in order, are the points (their world
// positions; moving a point reshapes the path on the next frame).
//
// Motion, in Update with scaled game time: distance += baseSpeed * speed * dt along the curve's arc
// length. The object is placed on the curve (at `startDistance`) on the first frame the follower
// runs, and turned to face along the path: yaw only with keepUpright (walkers), the full tangent
// without (vehicles on slopes).
//  - loop: a closed curve travelled round and round; otherwise the follower stops at the end,
//    once, calls `onReachedEnd` and sends the `onEnd` operation to its object.
//  - speed 0 stands still; ChangeSpeed sets the factor.
//  - Pause is sticky: the follower holds until Resume. Changing the speed, enabling the component
//    or Restart do not resume it.
//  - Disabled: it does not move (and keeps its place on the path).
// A figure on a path also carries a kinematic rigid body; the physics layer picks up the moved
// transform before its next step, so only the transform is moved here.
#include <functional>
#include <string>
#include <vector>

#include "engine/anim/SplinePath.h"
#include "engine/runtime/Component.h"
#include "engine/runtime/GameObject.h"

namespace eng {

enum class ESplineCurve { Centripetal, Uniform };

class SplineFollower : public Behaviour {
    ENG_COMPONENT(SplineFollower)
public:
    Ref<GameObject> path;         ///< its children are the points
    bool loop = false;
    float baseSpeed = 3.0f;       ///< units/s at speed factor 1
    float speed = 1.0f;           ///< factor on baseSpeed
    ESplineCurve curve = ESplineCurve::Centripetal;
    bool faceAlongPath = true;
    bool keepUpright = true;      ///< turn about the vertical axis only
    float startDistance = 0.0f;   ///< where the object is placed first (units along the path)
    std::string onEnd;            ///< operation sent to the object at the end of an open path
    std::function<void(SplineFollower&)> onReachedEnd;

    void Describe(Schema& s) override;
    void Update() override;

    void ChangeSpeed(float factor) { speed = factor; }
    void Pause() { mPaused = true; }
    void Resume() { mPaused = false; }
    bool IsPaused() const { return mPaused; }
    /// Back to `startDistance`, ready to run to the end again (a pause still holds).
    void Restart();

    /// Units travelled along the path (wrapped into one lap on a loop).
    float distance() const { return mDistance; }
    /// Total arc length of the path (0 before the path has points).
    float pathLength();
    /// distance / pathLength, 0..1.
    float progress();
    /// True once an open path's end was reached (until Restart).
    bool finished() const { return mFinished; }
    /// The curve, rebuilt from the path's points when they moved.
    const SplinePath& spline();

private:
    SplinePath mSpline;
    std::vector<Vector3> mPoints;
    bool mBuiltLoop = false;
    ESplineCurve mBuiltCurve = ESplineCurve::Centripetal;
    bool mBuilt = false;
    bool mPlaced = false;
    bool mPaused = false;
    bool mFinished = false;
    bool mWarnedNoPath = false;
    float mDistance = 0.0f;
    float mProgress = 0.0f;

    bool Refresh();
    void Place();
    void ReachEnd();
};

}  // namespace eng

ENG_ENUM_NAMES(eng::ESplineCurve, {"Centripetal", eng::ESplineCurve::Centripetal}, {"Uniform", eng::ESplineCurve::Uniform});

/*
 * Moves an object along a curve drawn through the world positions of another object's children.
 * Update calls Refresh, which rebuilds the curve when points or settings differ from the last
 * build, then advances mDistance and has Place turn that distance into a transform. Place reads
 * the curve as it stands, so Refresh must succeed before it. Reaching the end of an open path sets
 * mFinished, which stops further movement until Restart clears it.
 */
#include "engine/anim/SplineFollower.h"

#include <cmath>

#include "engine/runtime/Log.h"
#include "engine/runtime/Time.h"

namespace eng {

ENG_REGISTER(SplineFollower);

void SplineFollower::Describe(Schema& s) {
    s.Field("path", path);
    s.Field("loop", loop);
    s.Field("baseSpeed", baseSpeed);
    s.Field("speed", speed);
    s.Field("curve", curve);
    s.Field("faceAlongPath", faceAlongPath);
    s.Field("keepUpright", keepUpright);
    s.Field("startDistance", startDistance);
    s.Field("onEnd", onEnd);
    // Read-outs for scripts and debug prints; never loaded.
    s.Static("distance", mDistance);
    // This is the value Place last stored; progress() instead computes it afresh after a Refresh.
    s.Static("progress", mProgress);
    s.Static("paused", mPaused);
    s.Static("finished", mFinished);
    s.Method("ChangeSpeed", &SplineFollower::ChangeSpeed);
    s.Method("Pause", &SplineFollower::Pause);
    s.Method("Resume", &SplineFollower::Resume);
    s.Method("Restart", &SplineFollower::Restart);
}

bool SplineFollower::Refresh() {
    GameObject* p = path.Get();
    if (!p || p->children().empty()) {
        if (!mWarnedNoPath) {
            mWarnedNoPath = true;
            Debug::LogWarning("SplineFollower on \"" + gameObject().Path() + "\": " +
                              (p ? "the path \"" + p->Path() + "\" has no points" : std::string("no path")));
        }
        return false;
    }
    const auto& kids = p->children();
    // Points are compared with those of the last build, not the last frame, so a drift too small
    // to notice per frame still adds up to a rebuild.
    bool changed = !mBuilt || kids.size() != mPoints.size() || mBuiltLoop != loop || mBuiltCurve != curve;
    if (!changed)
        for (size_t i = 0; i < kids.size(); ++i)
            if (glm::length(kids[i]->transform().position() - mPoints[i]) > 1e-5f) {
                changed = true;
                break;
            }
    if (changed) {
        mPoints.clear();
        for (GameObject* k : kids) mPoints.push_back(k->transform().position());
        mSpline.Build(mPoints, loop, curve == ESplineCurve::Centripetal ? 0.5f : 0.0f);
        mBuilt = true;
        mBuiltLoop = loop;
        mBuiltCurve = curve;
        const float len = mSpline.length();
        // The distance is kept in units, not as a fraction. If the path shrinks to 12 with the
        // follower at 15, an open path puts it at 12 and a loop at 3.
        mDistance = loop && len > 0.0f ? math::Repeat(mDistance, len) : std::clamp(mDistance, 0.0f, len);
    }
    return true;
}

const SplinePath& SplineFollower::spline() {
    Refresh();
    return mSpline;
}

float SplineFollower::pathLength() {
    Refresh();
    return mSpline.length();
}

float SplineFollower::progress() {
    const float len = pathLength();
    return len > 0.0f ? mDistance / len : 0.0f;
}

void SplineFollower::Place() {
    const float len = mSpline.length();
    mProgress = len > 0.0f ? mDistance / len : 0.0f;
    Transform& t = transform();
    t.SetPosition(mSpline.PositionAt(mDistance));
    if (!faceAlongPath) return;
    Vector3 dir = mSpline.TangentAt(mDistance);
    // On a vertical stretch this leaves almost no direction, and the length test below then keeps
    // the previous rotation.
    if (keepUpright) dir.y = 0.0f;
    if (glm::length(dir) > 1e-5f) t.SetRotation(math::LookRotation(glm::normalize(dir), {0, 1, 0}));
}

void SplineFollower::Restart() {
    mFinished = false;
    // Stops Update from placing the object a second time. Without a usable path the raw start
    // distance stays until a rebuild brings it into range.
    mPlaced = true;
    mDistance = startDistance;
    if (Refresh()) {
        const float len = mSpline.length();
        mDistance = loop && len > 0.0f ? math::Repeat(startDistance, len) : std::clamp(startDistance, 0.0f, len);
        Place();
    }
}

void SplineFollower::ReachEnd() {
    mFinished = true;
    // The callback may destroy this component, so the handle is tested before any member is used
    // again. mFinished is set first so that a Restart made inside the callback is not undone.
    Ref<SplineFollower> self(this);
    if (onReachedEnd) onReachedEnd(*this);
    if (self && !onEnd.empty()) gameObject().SendMessage(onEnd);
}

void SplineFollower::Update() {
    if (!Refresh()) return;
    const float len = mSpline.length();
    if (!mPlaced) {
        mPlaced = true;
        mDistance = loop && len > 0.0f ? math::Repeat(startDistance, len) : std::clamp(startDistance, 0.0f, len);
        Place();
    }
    // Tested after the first placement, so a follower paused from the start still appears at
    // startDistance.
    if (mPaused || mFinished || len <= 0.0f) return;
    const float step = baseSpeed * speed * Time::deltaTime();
    if (step == 0.0f) return;
    mDistance += step;
    if (loop) {
        mDistance = math::Repeat(mDistance, len);
        // Rounding may leave the wrapped value at len itself, which is the same point as 0.
        if (mDistance >= len) mDistance = 0.0f;
    } else if (mDistance >= len) {
        mDistance = len;
        Place();
        ReachEnd();
        return;
    } else if (mDistance < 0.0f) {
        mDistance = 0.0f;  // backing up stops at the start
    }
    Place();
}

}  // namespace eng

#pragma once
// A Catmull-Rom curve through a list of points, parameterised by arc length so that a follower can
// move along it at constant speed.
//
// The knot spacing is |Pi+1 - Pi|^alpha: alpha 0 is the uniform curve, 0.5 the centripetal one
// (no cusps or self-intersections within a segment, tight around close points). An open curve
// runs from the first point to the last (its end tangents come from mirrored phantom points); a
// closed one also joins the last point back to the first, smoothly.
#include <vector>

#include "engine/runtime/Math.h"

namespace eng {

class SplinePath {
public:
    /// Rebuilds the curve and its arc-length table.
    void Build(const std::vector<Vector3>& points, bool closed, float alpha);

    bool empty() const { return mPoints.empty(); }
    size_t pointCount() const { return mPoints.size(); }
    bool closed() const { return mClosed; }
    /// Total arc length (0 for fewer than two points).
    float length() const { return mTotal; }

    /// Point at arc length `s`, clamped to [0, length] (wrapped for a closed curve).
    Vector3 PositionAt(float s) const;
    /// Unit direction of travel at arc length `s` (zero when the curve has no length).
    Vector3 TangentAt(float s) const;
    /// Point of segment `segment` (from point i to i + 1) at curve parameter u in [0, 1].
    Vector3 Evaluate(size_t segment, float u) const;
    size_t segmentCount() const { return mSegStart.empty() ? 0 : mSegStart.size() - 1; }

private:
    std::vector<Vector3> mPoints;
    bool mClosed = false;
    float mAlpha = 0.5f;
    float mTotal = 0.0f;
    std::vector<float> mSegStart;                 // arc length where each segment starts; last = total
    std::vector<std::vector<float>> mSegTable;    // per segment: arc length at u = k / (n - 1)

    Vector3 Point(long i) const;
    float Wrap(float s) const;
    void Locate(float s, size_t& segment, float& u) const;
};

}  // namespace eng

/*
 * Evaluates a smooth curve through a list of points and lets callers address it by distance
 * travelled. Build samples each segment into a table of cumulative lengths; PositionAt has Locate
 * search those tables to turn a distance into a segment and a parameter u, which Evaluate turns
 * into a point. TangentAt takes the difference of two such positions. The tables hold only for the
 * points, closure and alpha given to the last Build.
 */
#include "engine/anim/SplinePath.h"

#include <algorithm>
#include <cmath>

namespace eng {

// Accepts indices beyond the list, but needs at least one point. With four closed points, -1 gives
// point 3 and 5 gives point 1. An open curve mirrors instead: points at x = 0 and 2 put index -1
// at x = -2.
Vector3 SplinePath::Point(long i) const {
    const long n = static_cast<long>(mPoints.size());
    if (mClosed) return mPoints[static_cast<size_t>(((i % n) + n) % n)];
    if (i < 0) return 2.0f * mPoints[0] - mPoints[std::min<size_t>(1, mPoints.size() - 1)];
    if (i >= n) return 2.0f * mPoints[static_cast<size_t>(n - 1)] - mPoints[static_cast<size_t>(std::max<long>(0, n - 2))];
    return mPoints[static_cast<size_t>(i)];
}

Vector3 SplinePath::Evaluate(size_t segment, float u) const {
    const long i = static_cast<long>(segment);
    const Vector3 p0 = Point(i - 1), p1 = Point(i), p2 = Point(i + 1), p3 = Point(i + 2);
    // Knots from the point spacing; a tiny floor keeps coincident points from dividing by zero.
    auto knot = [this](const Vector3& a, const Vector3& b) {
        // With alpha 0.5 a gap of 4 units becomes a knot step of 2; with alpha 0 every step is 1.
        return std::max(std::pow(glm::length(b - a), mAlpha), 1e-4f);
    };
    const float t0 = 0.0f;
    const float t1 = t0 + knot(p0, p1);
    const float t2 = t1 + knot(p1, p2);
    const float t3 = t2 + knot(p2, p3);
    // Only the span from p1 to p2 is drawn: u = 0 gives p1 and u = 1 gives p2, so neighbouring
    // segments meet. p0 and p3 only shape the bend.
    const float t = t1 + (t2 - t1) * std::clamp(u, 0.0f, 1.0f);
    // Barry and Goldman's pyramid form.
    const Vector3 a1 = (t1 - t) / (t1 - t0) * p0 + (t - t0) / (t1 - t0) * p1;
    const Vector3 a2 = (t2 - t) / (t2 - t1) * p1 + (t - t1) / (t2 - t1) * p2;
    const Vector3 a3 = (t3 - t) / (t3 - t2) * p2 + (t - t2) / (t3 - t2) * p3;
    const Vector3 b1 = (t2 - t) / (t2 - t0) * a1 + (t - t0) / (t2 - t0) * a2;
    const Vector3 b2 = (t3 - t) / (t3 - t1) * a2 + (t - t1) / (t3 - t1) * a3;
    return (t2 - t) / (t2 - t1) * b1 + (t - t1) / (t2 - t1) * b2;
}

void SplinePath::Build(const std::vector<Vector3>& points, bool closed, float alpha) {
    mPoints = points;
    mClosed = closed && points.size() >= 2;
    mAlpha = alpha;
    mTotal = 0.0f;
    mSegStart.clear();
    mSegTable.clear();
    if (mPoints.size() < 2) return;
    // Three points make two segments when open and three when closed. mSegStart gets one entry
    // more than that, the total length.
    const size_t segments = mClosed ? mPoints.size() : mPoints.size() - 1;
    mSegStart.push_back(0.0f);
    for (size_t s = 0; s < segments; ++s) {
        // About one sample every 10 cm, within bounds, keeps the speed error far below a percent.
        const float chord = glm::length(Point(static_cast<long>(s) + 1) - Point(static_cast<long>(s)));
        // A chord of 3 units gives 30 steps and so 31 entries; a chord of 1 is raised to the
        // minimum of 16 steps.
        const size_t n = static_cast<size_t>(std::clamp(std::ceil(chord * 10.0f), 16.0f, 512.0f)) + 1;
        std::vector<float> table(n, 0.0f);
        Vector3 prev = Evaluate(s, 0.0f);
        for (size_t k = 1; k < n; ++k) {
            const Vector3 p = Evaluate(s, static_cast<float>(k) / static_cast<float>(n - 1));
            table[k] = table[k - 1] + glm::length(p - prev);
            prev = p;
        }
        mTotal += table.back();
        mSegStart.push_back(mTotal);
        mSegTable.push_back(std::move(table));
    }
}

float SplinePath::Wrap(float s) const {
    if (mTotal <= 0.0f) return 0.0f;
    if (mClosed) {
        // fmod keeps the sign of s: on a lap of 10, -3 stays -3 and becomes 7 below.
        float r = std::fmod(s, mTotal);
        if (r < 0.0f) r += mTotal;
        return r;
    }
    return std::clamp(s, 0.0f, mTotal);
}

void SplinePath::Locate(float s, size_t& segment, float& u) const {
    s = Wrap(s);
    // Finds the last segment starting at or before s. With starts {0, 4, 10}, s = 5 gives segment
    // 1; s = 10 would give 2, which the clamp brings back to 1.
    auto it = std::upper_bound(mSegStart.begin(), mSegStart.end(), s);
    segment = static_cast<size_t>(std::clamp<long>(static_cast<long>(it - mSegStart.begin()) - 1, 0,
                                                   static_cast<long>(mSegTable.size()) - 1));
    const std::vector<float>& table = mSegTable[segment];
    const float local = s - mSegStart[segment];
    auto jt = std::upper_bound(table.begin(), table.end(), local);
    const size_t k = static_cast<size_t>(std::clamp<long>(static_cast<long>(jt - table.begin()) - 1, 0,
                                                          static_cast<long>(table.size()) - 2));
    const float span = table[k + 1] - table[k];
    // Interpolates between two samples: k = 7 and f = 0.5 in a table of 17 entries give u = 7.5 /
    // 16. A zero span, from coincident samples, must not be divided by.
    const float f = span > 0.0f ? std::clamp((local - table[k]) / span, 0.0f, 1.0f) : 0.0f;
    u = (static_cast<float>(k) + f) / static_cast<float>(table.size() - 1);
}

Vector3 SplinePath::PositionAt(float s) const {
    if (mPoints.empty()) return {0, 0, 0};
    if (mSegTable.empty()) return mPoints[0];
    size_t seg;
    float u;
    Locate(s, seg, u);
    return Evaluate(seg, u);
}

Vector3 SplinePath::TangentAt(float s) const {
    if (mTotal <= 0.0f) return {0, 0, 0};
    const float h = std::min(0.05f, mTotal * 0.01f);
    float a = s - h, b = s + h;
    // A closed curve needs no clamping, as PositionAt wraps both distances and the difference runs
    // across the seam.
    if (!mClosed) {
        a = std::clamp(a, 0.0f, mTotal);
        b = std::clamp(b, 0.0f, mTotal);
        // Past an end both distances clamp to the same value and would give no direction. For s =
        // 12 on a length of 10, a moves back to 9.9.
        if (b - a < h) {  // at an end: one-sided difference
            if (a <= 0.0f) b = std::min(mTotal, a + 2.0f * h);
            else a = std::max(0.0f, b - 2.0f * h);
        }
    }
    return math::Normalized(PositionAt(b) - PositionAt(a));
}

}  // namespace eng

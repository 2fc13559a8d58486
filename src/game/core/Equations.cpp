/*
 * Computes eased values, where t is the elapsed time, b the start value, c the total change and d
 * the duration. ChangeFloat and ChangeVector pick a curve through Get, which reads a table indexed
 * by the Ease value; the curves themselves keep no state. Time is not clamped, so callers keep t
 * within 0 to d, and d must not be zero because the curves divide by it.
 */
#include "game/core/Equations.h"

#include <cmath>

namespace {
constexpr float kPi = 3.14159265358979f;
constexpr float kBackOvershoot = 1.70158f;
constexpr float kBackOvershootInOut = kBackOvershoot * 1.525f;  // 2.5949095

float Pow2(float x) { return std::pow(2.0f, x); }

/// Every OutIn: the Out half to the middle value, then the In half from there.
template <Equations::Equation Out, Equations::Equation In>
float OutIn(float t, float b, float c, float d) {
    // Each half runs at double speed over half the change. With b = 0, c = 10, d = 2, t = 0.5
    // becomes Out(1, 0, 5, 2) and t = 1.5 becomes In(1, 5, 5, 2); for Quad these give 3.75 and
    // 6.25.
    if (t < d / 2.0f) return Out(t * 2.0f, b, c / 2.0f, d);
    return In(t * 2.0f - d, b + c / 2.0f, c / 2.0f, d);
}
}  // namespace

// Searches the enum's name list in order; a value that is not listed yields null.
const char* EaseName(Ease ease) {
    for (const auto& [name, value] : eng::EnumNames<Ease>::Items())
        if (value == ease) return name;
    return nullptr;
}

float Equations::EaseNone(float t, float b, float c, float d) { return c * t / d + b; }

// --- Quad ------------------------------------------------------------------------------------
float Equations::EaseInQuad(float t, float b, float c, float d) {
    t /= d;
    return c * t * t + b;
}
float Equations::EaseOutQuad(float t, float b, float c, float d) {
    t /= d;
    return -c * t * (t - 2.0f) + b;
}
float Equations::EaseInOutQuad(float t, float b, float c, float d) {
    // The in-out curves rescale time to 0..2, so 1 marks the middle, where both branches give b +
    // c / 2. Here b = 0, c = 10, d = 2, t = 1.5 ends at 8.75.
    t /= d / 2.0f;
    if (t < 1.0f) return c / 2.0f * t * t + b;
    t -= 1.0f;
    return -c / 2.0f * (t * (t - 2.0f) - 1.0f) + b;
}
float Equations::EaseOutInQuad(float t, float b, float c, float d) { return OutIn<EaseOutQuad, EaseInQuad>(t, b, c, d); }

// --- Cubic -----------------------------------------------------------------------------------
float Equations::EaseInCubic(float t, float b, float c, float d) {
    t /= d;
    return c * t * t * t + b;
}
float Equations::EaseOutCubic(float t, float b, float c, float d) {
    // Shifts time to -1..0, so the cube rises from -1 to 0 and adding 1 makes it 0..1. Halfway,
    // -0.125 + 1 gives 0.875 of the change.
    t = t / d - 1.0f;
    return c * (t * t * t + 1.0f) + b;
}
float Equations::EaseInOutCubic(float t, float b, float c, float d) {
    t /= d / 2.0f;
    if (t < 1.0f) return c / 2.0f * t * t * t + b;
    // Maps the second half, 1..2, to -1..0, so it can use the same shifted form as the out curve.
    t -= 2.0f;
    return c / 2.0f * (t * t * t + 2.0f) + b;
}
float Equations::EaseOutInCubic(float t, float b, float c, float d) { return OutIn<EaseOutCubic, EaseInCubic>(t, b, c, d); }

// --- Quart -----------------------------------------------------------------------------------
float Equations::EaseInQuart(float t, float b, float c, float d) {
    t /= d;
    return c * t * t * t * t + b;
}
float Equations::EaseOutQuart(float t, float b, float c, float d) {
    t = t / d - 1.0f;
    // An even power loses the sign of the shifted time, hence the negated factor and the minus 1,
    // unlike the cubic and quintic forms.
    return -c * (t * t * t * t - 1.0f) + b;
}
float Equations::EaseInOutQuart(float t, float b, float c, float d) {
    t /= d / 2.0f;
    if (t < 1.0f) return c / 2.0f * t * t * t * t + b;
    t -= 2.0f;
    return -c / 2.0f * (t * t * t * t - 2.0f) + b;
}
float Equations::EaseOutInQuart(float t, float b, float c, float d) { return OutIn<EaseOutQuart, EaseInQuart>(t, b, c, d); }

// --- Quint -----------------------------------------------------------------------------------
float Equations::EaseInQuint(float t, float b, float c, float d) {
    t /= d;
    return c * t * t * t * t * t + b;
}
float Equations::EaseOutQuint(float t, float b, float c, float d) {
    t = t / d - 1.0f;
    return c * (t * t * t * t * t + 1.0f) + b;
}
float Equations::EaseInOutQuint(float t, float b, float c, float d) {
    t /= d / 2.0f;
    if (t < 1.0f) return c / 2.0f * t * t * t * t * t + b;
    t -= 2.0f;
    return c / 2.0f * (t * t * t * t * t + 2.0f) + b;
}
float Equations::EaseOutInQuint(float t, float b, float c, float d) { return OutIn<EaseOutQuint, EaseInQuint>(t, b, c, d); }

// --- Sine ------------------------------------------------------------------------------------
float Equations::EaseInSine(float t, float b, float c, float d) {
    // The cosine falls from 1 to 0 over a quarter turn, so adding c makes the result start at b.
    return -c * std::cos(t / d * (kPi / 2.0f)) + c + b;
}
float Equations::EaseOutSine(float t, float b, float c, float d) { return c * std::sin(t / d * (kPi / 2.0f)) + b; }
float Equations::EaseInOutSine(float t, float b, float c, float d) {
    return -c / 2.0f * (std::cos(kPi * t / d) - 1.0f) + b;
}
float Equations::EaseOutInSine(float t, float b, float c, float d) { return OutIn<EaseOutSine, EaseInSine>(t, b, c, d); }

// --- Expo ------------------------------------------------------------------------------------
float Equations::EaseInExpo(float t, float b, float c, float d) {
    // The power of two is still about 0.001 at the start, so t = 0 is answered directly and the
    // later values are lowered by 0.001 c. At t = d the result is therefore b + 0.999 c.
    return t == 0.0f ? b : c * Pow2(10.0f * (t / d - 1.0f)) + b - c * 0.001f;
}
float Equations::EaseOutExpo(float t, float b, float c, float d) {
    // The power never decays fully to zero; the factor 1.001 makes up for the remainder, and the
    // exact end returns b + c.
    return t == d ? b + c : c * 1.001f * (-Pow2(-10.0f * t / d) + 1.0f) + b;
}
float Equations::EaseInOutExpo(float t, float b, float c, float d) {
    if (t == 0.0f) return b;
    if (t == d) return b + c;
    t /= d / 2.0f;
    // Half the change is covered here, so the offset is half of EaseInExpo's.
    if (t < 1.0f) return c / 2.0f * Pow2(10.0f * (t - 1.0f)) + b - c * 0.0005f;
    return c / 2.0f * 1.0005f * (-Pow2(-10.0f * (t - 1.0f)) + 2.0f) + b;
}
float Equations::EaseOutInExpo(float t, float b, float c, float d) { return OutIn<EaseOutExpo, EaseInExpo>(t, b, c, d); }

// --- Circ ------------------------------------------------------------------------------------
float Equations::EaseInCirc(float t, float b, float c, float d) {
    t /= d;
    // Traces a quarter circle: t / d = 0.6 gives 1 - 0.8 = 0.2 of the change. Beyond t = d the
    // root's argument turns negative and the result is NaN.
    return -c * (std::sqrt(1.0f - t * t) - 1.0f) + b;
}
float Equations::EaseOutCirc(float t, float b, float c, float d) {
    t = t / d - 1.0f;
    return c * std::sqrt(1.0f - t * t) + b;
}
float Equations::EaseInOutCirc(float t, float b, float c, float d) {
    t /= d / 2.0f;
    if (t < 1.0f) return -c / 2.0f * (std::sqrt(1.0f - t * t) - 1.0f) + b;
    t -= 2.0f;
    return c / 2.0f * (std::sqrt(1.0f - t * t) + 1.0f) + b;
}
float Equations::EaseOutInCirc(float t, float b, float c, float d) { return OutIn<EaseOutCirc, EaseInCirc>(t, b, c, d); }

// --- Elastic ---------------------------------------------------------------------------------
float Equations::EaseInElastic(float t, float b, float c, float d) {
    // Both ends are answered exactly, since the decaying power would leave a small oscillation
    // there.
    if (t == 0.0f) return b;
    t /= d;
    if (t == 1.0f) return b + c;
    const float p = d * 0.3f;
    // A quarter period of phase puts the sine at -1 when the shifted time is 0, which makes the
    // curve meet b + c at the end.
    const float s = p / 4.0f;
    t -= 1.0f;
    return -(c * Pow2(10.0f * t) * std::sin((t * d - s) * (2.0f * kPi) / p)) + b;
}
float Equations::EaseOutElastic(float t, float b, float c, float d) {
    if (t == 0.0f) return b;
    t /= d;
    if (t == 1.0f) return b + c;
    const float p = d * 0.3f;
    const float s = p / 4.0f;
    return c * Pow2(-10.0f * t) * std::sin((t * d - s) * (2.0f * kPi) / p) + c + b;
}
float Equations::EaseInOutElastic(float t, float b, float c, float d) {
    if (t == 0.0f) return b;
    t /= d / 2.0f;
    if (t == 2.0f) return b + c;
    const float p = d * (0.3f * 1.5f);
    const float s = p / 4.0f;
    t -= 1.0f;
    // Growing swing before the middle, decaying swing after it; at t = 0 both forms give b + c /
    // 2.
    if (t < 0.0f) return -0.5f * (c * Pow2(10.0f * t) * std::sin((t * d - s) * (2.0f * kPi) / p)) + b;
    return c * Pow2(-10.0f * t) * std::sin((t * d - s) * (2.0f * kPi) / p) * 0.5f + c + b;
}
float Equations::EaseOutInElastic(float t, float b, float c, float d) { return OutIn<EaseOutElastic, EaseInElastic>(t, b, c, d); }

// --- Back ------------------------------------------------------------------------------------
float Equations::EaseInBack(float t, float b, float c, float d) {
    const float s = kBackOvershoot;
    t /= d;
    // The bracket is negative early on, so the value first moves away from the target: halfway it
    // is about -0.088 of the change.
    return c * t * t * ((s + 1.0f) * t - s) + b;
}
float Equations::EaseOutBack(float t, float b, float c, float d) {
    const float s = kBackOvershoot;
    t = t / d - 1.0f;
    return c * (t * t * ((s + 1.0f) * t + s) + 1.0f) + b;
}
float Equations::EaseInOutBack(float t, float b, float c, float d) {
    // Each half covers only c / 2, and the larger constant deepens the overshoot within it.
    const float s = kBackOvershootInOut;
    t /= d / 2.0f;
    if (t < 1.0f) return c / 2.0f * (t * t * ((s + 1.0f) * t - s)) + b;
    t -= 2.0f;
    return c / 2.0f * (t * t * ((s + 1.0f) * t + s) + 2.0f) + b;
}
float Equations::EaseOutInBack(float t, float b, float c, float d) { return OutIn<EaseOutBack, EaseInBack>(t, b, c, d); }

// --- Bounce ----------------------------------------------------------------------------------
float Equations::EaseOutBounce(float t, float b, float c, float d) {
    t /= d;
    // Four parabolas of equal steepness, 7.5625 = 2.75 squared, meet at the full change. The later
    // ones dip to 0.75, 0.9375 and 0.984375 of it; t / d = 0.5 falls in the second and gives
    // 0.765625.
    if (t < 1.0f / 2.75f) return c * (7.5625f * t * t) + b;
    if (t < 2.0f / 2.75f) {
        t -= 1.5f / 2.75f;
        return c * (7.5625f * t * t + 0.75f) + b;
    }
    if (t < 2.5f / 2.75f) {
        t -= 2.25f / 2.75f;
        return c * (7.5625f * t * t + 0.9375f) + b;
    }
    t -= 2.625f / 2.75f;
    return c * (7.5625f * t * t + 0.984375f) + b;
}
// The out bounce played backwards in time and value; b is left out of the inner call so that it is
// added once.
float Equations::EaseInBounce(float t, float b, float c, float d) { return c - EaseOutBounce(d - t, 0.0f, c, d) + b; }
float Equations::EaseInOutBounce(float t, float b, float c, float d) {
    if (t < d / 2.0f) return EaseInBounce(t * 2.0f, 0.0f, c, d) * 0.5f + b;
    return EaseOutBounce(t * 2.0f - d, 0.0f, c, d) * 0.5f + c * 0.5f + b;
}
float Equations::EaseOutInBounce(float t, float b, float c, float d) { return OutIn<EaseOutBounce, EaseInBounce>(t, b, c, d); }

// --- Table -----------------------------------------------------------------------------------
const Equations::Equation* Equations::methods() {
#define ORVEX_EASE_EQUATION(name, equation) &equation,
    // The table is indexed by the enum's integer value, so the order of ORVEX_EASES has to match
    // the Ease values.
    static const Equation table[kEaseCount] = {ORVEX_EASES(ORVEX_EASE_EQUATION)};
#undef ORVEX_EASE_EQUATION
    return table;
}

Equations::Equation Equations::Get(Ease ease) {
    const int i = static_cast<int>(ease);
    // A value outside the table falls back to the linear curve.
    return i >= 0 && i < kEaseCount ? methods()[i] : &EaseNone;
}

eng::Vector3 Equations::ChangeVector(float t, eng::Vector3 b, eng::Vector3 c, float d, Ease ease) {
    const Equation f = Get(ease);
    eng::Vector3 v{f(t, b.x, c.x, d), f(t, b.y, c.y, d), f(t, b.z, c.z, d)};
    // A NaN component, such as 0 / 0 when t and d are both zero, becomes 0 rather than b;
    // ChangeFloat passes NaN through.
    for (int i = 0; i < 3; ++i)
        if (std::isnan(v[i])) v[i] = 0.0f;
    return v;
}

float Equations::ChangeFloat(float t, float b, float c, float d, Ease ease) { return Get(ease)(t, b, c, d); }

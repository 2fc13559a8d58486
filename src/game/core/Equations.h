#pragma once
// Ease selects one of the 41 easing equations of Equations; each has the form (t, b, c, d):
// t the time since the motion started, b the begin value, c the change (finish - begin) and d the
// duration, all in the same units. They are the classic Penner equations with these details:
// Expo keeps its small offsets (In starts at b, ends 0.001 c short of the finish and jumps there;
// Out overshoots by 0.001 c before it), Elastic swings with period 0.3 d (0.45 d for InOut) and
// amplitude c, Back overshoots by 1.70158 (2.5949095 for InOut), Bounce Out uses 7.5625 with
// breakpoints at 1/2.75, 2/2.75 and 2.5/2.75, and every OutIn runs the Out half to the middle, then
// the In half from there.
#include "engine/runtime/Math.h"
#include "engine/runtime/Schema.h"

/// The 41 eases in their order (scene files may give the number), each with its equation:
/// Linear, then In, Out, InOut and OutIn of Quad, Cubic, Quart, Quint, Sine, Expo, Circ, Elastic,
/// Back and Bounce.
#define ORVEX_EASES(X)                                                                                  \
    X(Linear, EaseNone)                                                                             \
    ORVEX_EASE_FAMILY(X, Quad) ORVEX_EASE_FAMILY(X, Cubic) ORVEX_EASE_FAMILY(X, Quart)              \
    ORVEX_EASE_FAMILY(X, Quint) ORVEX_EASE_FAMILY(X, Sine) ORVEX_EASE_FAMILY(X, Expo)               \
    ORVEX_EASE_FAMILY(X, Circ) ORVEX_EASE_FAMILY(X, Elastic) ORVEX_EASE_FAMILY(X, Back)             \
    ORVEX_EASE_FAMILY(X, Bounce)
/// One family's four eases (EaseInQuad, EaseOutQuad, EaseInOutQuad, EaseOutInQuad, ...).
#define ORVEX_EASE_FAMILY(X, F) \
    X(EaseIn##F, EaseIn##F) X(EaseOut##F, EaseOut##F) X(EaseInOut##F, EaseInOut##F) X(EaseOutIn##F, EaseOutIn##F)

enum class Ease {
#define ORVEX_EASE_VALUE(name, equation) name,
    ORVEX_EASES(ORVEX_EASE_VALUE)
#undef ORVEX_EASE_VALUE
};

/// Number of Ease values.
inline constexpr int kEaseCount = 41;
/// The name of an ease ("EaseOutBounce"), or null for a value outside the enumeration.
const char* EaseName(Ease ease);

class Equations {
public:
    using Equation = float (*)(float t, float b, float c, float d);

    /// The 41 equations indexed by Ease, built once.
    static const Equation* methods();
    /// The equation of an ease; an ease outside the enumeration (a bad number in a scene file)
    /// uses EaseNone.
    static Equation Get(Ease ease);

    /// The equation applied to x, y and z separately; a component that is not a number becomes 0.
    static eng::Vector3 ChangeVector(float t, eng::Vector3 b, eng::Vector3 c, float d, Ease ease);
    static float ChangeFloat(float t, float b, float c, float d, Ease ease);

    static float EaseNone(float t, float b, float c, float d);
    static float EaseInQuad(float t, float b, float c, float d);
    static float EaseOutQuad(float t, float b, float c, float d);
    static float EaseInOutQuad(float t, float b, float c, float d);
    static float EaseOutInQuad(float t, float b, float c, float d);
    static float EaseInCubic(float t, float b, float c, float d);
    static float EaseOutCubic(float t, float b, float c, float d);
    static float EaseInOutCubic(float t, float b, float c, float d);
    static float EaseOutInCubic(float t, float b, float c, float d);
    static float EaseInQuart(float t, float b, float c, float d);
    static float EaseOutQuart(float t, float b, float c, float d);
    static float EaseInOutQuart(float t, float b, float c, float d);
    static float EaseOutInQuart(float t, float b, float c, float d);
    static float EaseInQuint(float t, float b, float c, float d);
    static float EaseOutQuint(float t, float b, float c, float d);
    static float EaseInOutQuint(float t, float b, float c, float d);
    static float EaseOutInQuint(float t, float b, float c, float d);
    static float EaseInSine(float t, float b, float c, float d);
    static float EaseOutSine(float t, float b, float c, float d);
    static float EaseInOutSine(float t, float b, float c, float d);
    static float EaseOutInSine(float t, float b, float c, float d);
    static float EaseInExpo(float t, float b, float c, float d);
    static float EaseOutExpo(float t, float b, float c, float d);
    static float EaseInOutExpo(float t, float b, float c, float d);
    static float EaseOutInExpo(float t, float b, float c, float d);
    static float EaseInCirc(float t, float b, float c, float d);
    static float EaseOutCirc(float t, float b, float c, float d);
    static float EaseInOutCirc(float t, float b, float c, float d);
    static float EaseOutInCirc(float t, float b, float c, float d);
    static float EaseInElastic(float t, float b, float c, float d);
    static float EaseOutElastic(float t, float b, float c, float d);
    static float EaseInOutElastic(float t, float b, float c, float d);
    static float EaseOutInElastic(float t, float b, float c, float d);
    static float EaseInBack(float t, float b, float c, float d);
    static float EaseOutBack(float t, float b, float c, float d);
    static float EaseInOutBack(float t, float b, float c, float d);
    static float EaseOutInBack(float t, float b, float c, float d);
    static float EaseInBounce(float t, float b, float c, float d);
    static float EaseOutBounce(float t, float b, float c, float d);
    static float EaseInOutBounce(float t, float b, float c, float d);
    static float EaseOutInBounce(float t, float b, float c, float d);
};

#define ORVEX_EASE_NAME(name, equation) {#name, Ease::name},
ENG_ENUM_NAMES(Ease, ORVEX_EASES(ORVEX_EASE_NAME));
#undef ORVEX_EASE_NAME

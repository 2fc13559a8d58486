// The easing equations: the values the tweening rules name, and every equation at 0, 1/4, 1/2, 3/4
// and 1 of its duration for several begin values, changes and durations.
//
// The expected values come from tools/easing_reference.py: each curve written there in normalised
// time x = t / d (begin 0, change 1) from its mathematical definition, independently of this code,
// and evaluated in double precision with Python's math module. An equation with begin b, change c
// and duration d must give b + c * f(t / d); the rows below are that script's output.
#include <gtest/gtest.h>

#include <cmath>
#include <limits>

#include "game/core/Equations.h"

namespace {

// One row of the reference table. The samples are for begin 0 and change 1, so a single row serves
// every begin, change and duration by scaling.
struct Curve {
    const char* name;
    Ease ease;
    double f[5];  // at t / d = 0, 0.25, 0.5, 0.75, 1
};

// A row's position must equal the numeric value of its Ease, and there must be as many rows as
// kEaseCount; the test below checks both. The Expo rows really do miss round numbers: EaseInExpo
// is 2^(10(x - 1)) - 0.001, which gives 0.03125 - 0.001 = 0.03025 at one half and 0.999 at the
// end, while its value at 0 is exactly 0. Back and Elastic rows leave the range 0 to 1 on purpose,
// so a clamp in an equation would fail here.
const Curve kCurves[] = {
    {"Linear", Ease::Linear, {0, 0.25, 0.5, 0.75, 1}},
    {"EaseInQuad", Ease::EaseInQuad, {0, 0.0625, 0.25, 0.5625, 1}},
    {"EaseOutQuad", Ease::EaseOutQuad, {0, 0.4375, 0.75, 0.9375, 1}},
    {"EaseInOutQuad", Ease::EaseInOutQuad, {0, 0.125, 0.5, 0.875, 1}},
    {"EaseOutInQuad", Ease::EaseOutInQuad, {0, 0.375, 0.5, 0.625, 1}},
    {"EaseInCubic", Ease::EaseInCubic, {0, 0.015625, 0.125, 0.421875, 1}},
    {"EaseOutCubic", Ease::EaseOutCubic, {0, 0.578125, 0.875, 0.984375, 1}},
    {"EaseInOutCubic", Ease::EaseInOutCubic, {0, 0.0625, 0.5, 0.9375, 1}},
    {"EaseOutInCubic", Ease::EaseOutInCubic, {0, 0.4375, 0.5, 0.5625, 1}},
    {"EaseInQuart", Ease::EaseInQuart, {0, 0.00390625, 0.0625, 0.31640625, 1}},
    {"EaseOutQuart", Ease::EaseOutQuart, {0, 0.68359375, 0.9375, 0.99609375, 1}},
    {"EaseInOutQuart", Ease::EaseInOutQuart, {0, 0.03125, 0.5, 0.96875, 1}},
    {"EaseOutInQuart", Ease::EaseOutInQuart, {0, 0.46875, 0.5, 0.53125, 1}},
    {"EaseInQuint", Ease::EaseInQuint, {0, 0.0009765625, 0.03125, 0.237304688, 1}},
    {"EaseOutQuint", Ease::EaseOutQuint, {0, 0.762695312, 0.96875, 0.999023438, 1}},
    {"EaseInOutQuint", Ease::EaseInOutQuint, {0, 0.015625, 0.5, 0.984375, 1}},
    {"EaseOutInQuint", Ease::EaseOutInQuint, {0, 0.484375, 0.5, 0.515625, 1}},
    {"EaseInSine", Ease::EaseInSine, {0, 0.0761204675, 0.292893219, 0.617316568, 1}},
    {"EaseOutSine", Ease::EaseOutSine, {0, 0.382683432, 0.707106781, 0.923879533, 1}},
    {"EaseInOutSine", Ease::EaseInOutSine, {0, 0.146446609, 0.5, 0.853553391, 1}},
    {"EaseOutInSine", Ease::EaseOutInSine, {0, 0.353553391, 0.5, 0.646446609, 1}},
    {"EaseInExpo", Ease::EaseInExpo, {0, 0.00452427173, 0.03025, 0.175776695, 0.999}},
    {"EaseOutExpo", Ease::EaseOutExpo, {0, 0.824046528, 0.96971875, 0.995470204, 1}},
    {"EaseInOutExpo", Ease::EaseInOutExpo, {0, 0.015125, 0.50025, 0.984867187, 1}},
    {"EaseOutInExpo", Ease::EaseOutInExpo, {0, 0.484859375, 0.5, 0.515125, 0.9995}},
    {"EaseInCirc", Ease::EaseInCirc, {0, 0.0317541634, 0.133974596, 0.338562172, 1}},
    {"EaseOutCirc", Ease::EaseOutCirc, {0, 0.661437828, 0.866025404, 0.968245837, 1}},
    {"EaseInOutCirc", Ease::EaseInOutCirc, {0, 0.0669872981, 0.5, 0.933012702, 1}},
    {"EaseOutInCirc", Ease::EaseOutInCirc, {0, 0.433012702, 0.5, 0.566987298, 1}},
    {"EaseInElastic", Ease::EaseInElastic, {0, -0.00552427173, -0.015625, 0.0883883476, 1}},
    {"EaseOutElastic", Ease::EaseOutElastic, {0, 0.911611652, 1.015625, 1.00552427, 1}},
    {"EaseInOutElastic", Ease::EaseInOutElastic, {0, 0.0119694444, 0.5, 0.988030556, 1}},
    {"EaseOutInElastic", Ease::EaseOutInElastic, {0, 0.5078125, 0.5, 0.4921875, 1}},
    {"EaseInBack", Ease::EaseInBack, {0, -0.0641365625, -0.0876975, 0.182590312, 1}},
    {"EaseOutBack", Ease::EaseOutBack, {0, 0.817409688, 1.0876975, 1.06413656, 1}},
    {"EaseInOutBack", Ease::EaseInOutBack, {0, -0.0996818437, 0.5, 1.09968184, 1}},
    {"EaseOutInBack", Ease::EaseOutInBack, {0, 0.54384875, 0.5, 0.45615125, 1}},
    {"EaseInBounce", Ease::EaseInBounce, {0, 0.02734375, 0.234375, 0.52734375, 1}},
    {"EaseOutBounce", Ease::EaseOutBounce, {0, 0.47265625, 0.765625, 0.97265625, 1}},
    {"EaseInOutBounce", Ease::EaseInOutBounce, {0, 0.1171875, 0.5, 0.8828125, 1}},
    {"EaseOutInBounce", Ease::EaseOutInBounce, {0, 0.3828125, 0.5, 0.6171875, 1}},
};

// Calls the equations directly, without the lookup by Ease, with arguments in the order time,
// begin, change, duration. For the bounce at one half the curve is 7.5625 * (0.5 - 1.5 / 2.75)^2 +
// 0.75 = 0.015625 + 0.75 = 0.765625.
TEST(Equations, TheValuesTheTweeningRulesName) {
    EXPECT_FLOAT_EQ(Equations::EaseOutBounce(0.5f, 0.0f, 1.0f, 1.0f), 0.765625f);
    EXPECT_FLOAT_EQ(Equations::EaseOutBounce(1.0f, 0.0f, 1.0f, 1.0f), 1.0f);
    // The tolerance is absolute and a little wider than the four float steps EXPECT_FLOAT_EQ
    // allows, as this value comes from subtracting terms of similar size.
    EXPECT_NEAR(Equations::EaseInBack(0.5f, 0.0f, 1.0f, 1.0f), -0.0876975f, 1e-7f);
    // An out-in curve runs the whole ease-out in its first half at half height: at 0.25 the
    // ease-out is at its middle, 0.75, and half of that is 0.375. The second half does the same
    // with the ease-in, so 0.75 gives 0.5 + 0.25 / 2 = 0.625.
    EXPECT_FLOAT_EQ(Equations::EaseOutInQuad(0.25f, 0.0f, 1.0f, 1.0f), 0.375f);
    EXPECT_FLOAT_EQ(Equations::EaseOutInQuad(0.5f, 0.0f, 1.0f, 1.0f), 0.5f);
    EXPECT_FLOAT_EQ(Equations::EaseOutInQuad(0.75f, 0.0f, 1.0f, 1.0f), 0.625f);
}

TEST(Equations, EveryEquationMatchesItsReferenceCurveForAnyBeginChangeAndDuration) {
    // An Ease added without a row would go untested, so a differing count stops the test before
    // the loop.
    ASSERT_EQ(std::size(kCurves), static_cast<size_t>(kEaseCount));
    struct Frame {
        float b, c, d;
    };
    // The first frame is the plain curve. The second falls from 10 to 6 over two seconds, and the
    // third starts below zero with a large change and a short duration, so an equation that drops
    // the begin value or does not divide by the duration cannot pass all three.
    const Frame frames[] = {{0.0f, 1.0f, 1.0f}, {10.0f, -4.0f, 2.0f}, {-300.0f, 1920.0f, 0.4f}};
    for (size_t i = 0; i < std::size(kCurves); ++i) {
        const Curve& curve = kCurves[i];
        // The Ease values are declared in the order the table lists them; scene files may use numbers.
        EXPECT_EQ(static_cast<int>(curve.ease), static_cast<int>(i)) << curve.name;
        EXPECT_STREQ(EaseName(curve.ease), curve.name);
        for (const Frame& fr : frames)
            for (int k = 0; k < 5; ++k) {
                const float t = fr.d * static_cast<float>(k) / 4.0f;
                // For EaseOutBounce in the second frame, k = 2 gives t = 1 and the expected value
                // 10 - 4 * 0.765625 = 6.9375.
                const double want = fr.b + fr.c * curve.f[k];
                // Float error grows with the size of the numbers, so the tolerance does too:
                // 0.00001 for the first frame, about 0.022 for the third. The absolute values keep
                // a negative begin or change from shrinking it.
                const double tol = 1e-5 * (std::fabs(fr.b) + std::fabs(fr.c));
                EXPECT_NEAR(Equations::ChangeFloat(t, fr.b, fr.c, fr.d, curve.ease), want, tol)
                    << curve.name << " at " << k << "/4 of d = " << fr.d << ", b = " << fr.b << ", c = " << fr.c;
            }
    }
}

TEST(Equations, ChangeVectorEasesEachComponentAndTurnsNotANumberIntoZero) {
    // Every component has its own begin and change, with one of them falling, so mixed-up
    // components would show: the results are 0.765625, 6.9375 and 2.59375.
    const eng::Vector3 v = Equations::ChangeVector(0.5f, {0, 10, -2}, {1, -4, 6}, 1.0f, Ease::EaseOutBounce);
    EXPECT_FLOAT_EQ(v.x, 0.765625f);
    EXPECT_FLOAT_EQ(v.y, 10.0f - 4.0f * 0.765625f);
    EXPECT_FLOAT_EQ(v.z, -2.0f + 6.0f * 0.765625f);
    // Circ has no value past its duration: the float form says so, the vector form gives 0.
    EXPECT_TRUE(std::isnan(Equations::ChangeFloat(1.5f, 0.0f, 1.0f, 1.0f, Ease::EaseInCirc)));
    // At 1.5 durations the curve takes the square root of 1 - 2.25, which is not a number. The
    // begin values are not zero, so a result of 0 cannot be mistaken for the begin value being
    // handed back.
    const eng::Vector3 past = Equations::ChangeVector(1.5f, {1, 2, 3}, {1, 1, 1}, 1.0f, Ease::EaseInCirc);
    EXPECT_EQ(past, eng::Vector3(0.0f));
}

TEST(Equations, AnEaseOutsideTheEnumerationFallsBackToLinear) {
    // Values beyond both ends of the enumeration are tried, 99 here and -1 below. The linear
    // result for 99 is 2 + 8 * 0.25 = 4.
    const Ease bad = static_cast<Ease>(99);
    EXPECT_EQ(EaseName(bad), nullptr);
    EXPECT_FLOAT_EQ(Equations::ChangeFloat(0.25f, 2.0f, 8.0f, 1.0f, bad), 4.0f);
    EXPECT_EQ(Equations::Get(static_cast<Ease>(-1)), &Equations::EaseNone);
}

}  // namespace

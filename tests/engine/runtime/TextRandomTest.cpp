// Number and text helpers of the displays, and the seedable random generator.
#include <gtest/gtest.h>

#include <cmath>
#include <set>
#include <vector>

#include "engine/runtime/Math.h"
#include "engine/runtime/Random.h"
#include "engine/runtime/Text.h"

using namespace eng;

namespace {

TEST(TextTest, FormatPadsWholeNumbers) {
    struct Row {
        const char* pattern;
        std::vector<double> args;
        const char* expected;
    };
    // Format takes a braced list whose length is fixed in the source, so the run-time argument
    // count is mapped to one here. Only one and two arguments are passed on; a row with three
    // would be formatted with none, so such a row needs a new case.
    auto fmt = [](const char* p, const std::vector<double>& a) {
        switch (a.size()) {
            case 1: return text::Format(p, {a[0]});
            case 2: return text::Format(p, {a[0], a[1]});
            default: return text::Format(p, {});
        }
    };
    // The digits after the colon are a minimum width: 100 keeps its three digits, and the sign of
    // -5 does not count towards the two. The number before the colon picks the argument, so {1:00}
    // can come first.
    const Row rows[] = {
        {"{0:00}:{1:00}", {1, 15}, "01:15"},  // 1 min 15 s
        {"{0:00}:{1:00}", {0, 0}, "00:00"},
        {"{0:00}:{1:00}", {12, 5}, "12:05"},
        {"{0:00}:{1:00}", {100, 59}, "100:59"},
        {"{1:00}-{0:00}", {3, 4}, "04-03"},
        {"{0:000}", {7}, "007"},
        {"{0:00}", {-5}, "-05"},
        {"Level {0}", {4}, "Level 4"},
        {"{0} %", {0.5}, "0.5 %"},
        {"no items", {}, "no items"},
    };
    for (const Row& r : rows) EXPECT_EQ(fmt(r.pattern, r.args), r.expected) << r.pattern;
    // A countdown of 75 s shown as minutes and seconds.
    const double left = 75.0;
    // 75 / 60 = 1.25 floors to 1 and the remainder is 15. Both arguments are whole already, so the
    // case does not depend on how the pattern treats fractions.
    EXPECT_EQ(text::Format("{0:00}:{1:00}", {std::floor(left / 60), std::fmod(left, 60)}), "01:15");
    EXPECT_EQ(text::ZeroPad(9, 2), "09");
    EXPECT_EQ(text::ZeroPad(123, 2), "123");
}

TEST(TextTest, RoundHalfEven) {
    struct Row {
        double in, out;
    };
    // Ties go to the even neighbour, so 2.5 gives 2 but 3.5 gives 4. The expected -0 is an integer
    // zero, and 0.0 == -0.0, so either sign of zero passes.
    const Row whole[] = {{0.5, 0}, {1.5, 2}, {2.5, 2}, {3.5, 4}, {-2.5, -2}, {-0.5, -0}, {2.4, 2}, {2.6, 3}, {-1.5, -2}};
    for (const Row& r : whole) EXPECT_EQ(text::RoundHalfEven(r.in), r.out) << r.in;
    // 0.125 and 0.375 are exact in binary and so are real ties (12.5 to 12, 37.5 to 38). 1.005 is
    // stored slightly below its decimal value and is no tie. Results such as 0.12 are inexact,
    // hence the tolerance.
    const Row twoPlaces[] = {{0.125, 0.12}, {0.375, 0.38}, {1.005, 1.0}, {2.5, 2.5}, {0.454, 0.45}};
    for (const Row& r : twoPlaces) EXPECT_NEAR(text::RoundHalfEven(r.in, 2), r.out, 1e-12) << r.in;
    // A loading bar at 45 % of 90 % shows 50 %.
    EXPECT_EQ(text::RoundHalfEven(0.45 / 0.9 * 100), 50);
}

TEST(TextTest, ParseIntAcceptsOnlyWholeDecimalNumbers) {
    struct Row {
        const char* in;
        std::optional<int> out;
    };
    // Spaces are accepted around the number but not inside it. Out-of-range input gives no value
    // instead of a clamped one, both just past int and past 64 bits. The minimum is written as
    // -2147483647 - 1 because 2147483648 does not fit an int literal.
    const Row rows[] = {
        {"42", 42},        {" -7 ", -7},      {"+3", 3},          {"0", 0},           {"007", 7},
        {"2147483647", 2147483647},           {"-2147483648", -2147483647 - 1},
        {"", std::nullopt}, {" ", std::nullopt}, {"4a", std::nullopt}, {"1.5", std::nullopt},
        {"99999999999", std::nullopt},        {"2147483648", std::nullopt},      {"-2147483649", std::nullopt},
        {"-", std::nullopt}, {"+-3", std::nullopt}, {"4 2", std::nullopt}, {"0x10", std::nullopt},
        {"1e3", std::nullopt}, {"999999999999999999999999", std::nullopt},
    };
    for (const Row& r : rows) EXPECT_EQ(text::ParseInt(r.in), r.out) << "\"" << r.in << "\"";
}

TEST(TextTest, DefaultTextOfAFloat) {
    struct Row {
        float in;
        const char* out;
    };
    // 0.1f widened to double is about 0.100000001, so these rows need text as short as the float's
    // own precision allows.
    const Row rows[] = {
        {0.5f, "0.5"}, {3.0f, "3"},     {1.25f, "1.25"}, {-2.5f, "-2.5"}, {0.1f, "0.1"},    {0.0f, "0"},
        {10.0f, "10"}, {100.0f, "100"}, {250.0f, "250"}, {1000.0f, "1000"}, {1234.5f, "1234.5"},
        {123456.0f, "123456"}, {0.001f, "0.001"}, {33.3333f, "33.3333"}, {-40.0f, "-40"},
    };
    for (const Row& r : rows) {
        EXPECT_EQ(ToString(r.in), r.out) << r.in;
        EXPECT_EQ(text::FloatText(r.in), r.out);
        // Exact equality is intended: the short text must still identify the same float.
        EXPECT_EQ(std::strtof(ToString(r.in).c_str(), nullptr), r.in) << "reads back as the same float";
    }
    EXPECT_EQ(ToString(Vector3{1, -2.5f, 0}), "(1.00, -2.50, 0.00)");
}

TEST(RandomTest, SeededSequencesRepeat) {
    // Reseeds, then interleaves three kinds of draw, so a kind that kept state outside the seed
    // would break the repeat. Floats widen to double without loss, which makes exact comparison
    // valid.
    auto draw = [](uint64_t seed) {
        Random::InitState(seed);
        std::vector<double> out;
        for (int i = 0; i < 50; ++i) {
            out.push_back(Random::Range(0, 1000));
            out.push_back(Random::value());
            out.push_back(Random::Range(-3.0f, 3.0f));
        }
        return out;
    };
    EXPECT_EQ(draw(42), draw(42));
    EXPECT_NE(draw(42), draw(43));
    // The comma operator finishes seeding before the rotation is drawn.
    const Quaternion a = (Random::InitState(9), Random::rotation());
    const Quaternion b = (Random::InitState(9), Random::rotation());
    EXPECT_EQ(a, b);
    EXPECT_NEAR(glm::length(glm::vec4(a.x, a.y, a.z, a.w)), 1.0f, 1e-5f);
}

TEST(RandomTest, IntegerRangeExcludesTheUpperBoundAndCoversEveryValue) {
    struct Row {
        int lo, hi;
    };
    const Row rows[] = {{4, 8}, {0, 2}, {-200, 200}, {100, 500}, {-3, -1}, {0, 1}};
    Random::InitState(12345);
    for (const Row& r : rows) {
        std::set<int> seen;
        // Fifty draws per value make a missed value very unlikely (about e^-50 for each), and the
        // fixed seed makes the outcome repeatable.
        const int n = (r.hi - r.lo) * 50;
        for (int i = 0; i < n; ++i) {
            const int v = Random::Range(r.lo, r.hi);
            ASSERT_GE(v, r.lo);
            ASSERT_LT(v, r.hi) << "the upper bound is exclusive";
            seen.insert(v);
        }
        // With both bounds already checked, hi - lo distinct values means that each one occurred:
        // [4, 8) must yield 4, 5, 6 and 7.
        EXPECT_EQ(static_cast<int>(seen.size()), r.hi - r.lo) << "[" << r.lo << ", " << r.hi << ")";
    }
    // An empty range gives its lower bound.
    EXPECT_EQ(Random::Range(5, 5), 5);
    // Reversed bounds count as empty too: the first argument comes back, not the smaller one.
    EXPECT_EQ(Random::Range(5, 2), 5);
    // Extreme bounds do not overflow.
    for (int i = 0; i < 100; ++i) {
        // The width, 2^32 - 1, does not fit an int, so hi - lo must not be computed in int.
        const int v = Random::Range(INT32_MIN, INT32_MAX);
        EXPECT_LT(v, INT32_MAX);
    }
}

TEST(RandomTest, FloatRangesStayInside) {
    Random::InitState(7);
    // Each starts at the opposite end, so the first draw replaces it.
    float lo = 1.0f, hi = 0.0f;
    for (int i = 0; i < 5000; ++i) {
        const float v = Random::value();
        ASSERT_GE(v, 0.0f);
        ASSERT_LE(v, 1.0f);
        lo = std::min(lo, v);
        hi = std::max(hi, v);
        const float r = Random::Range(-2.0f, 3.0f);
        ASSERT_GE(r, -2.0f);
        // Unlike the integer form, the float range may return its upper bound.
        ASSERT_LE(r, 3.0f);
        ASSERT_LE(glm::length(Random::insideUnitSphere()), 1.0f + 1e-6f);
    }
    // Staying in bounds is not enough: a generator stuck near the middle would fail here.
    EXPECT_LT(lo, 0.01f);
    EXPECT_GT(hi, 0.99f);
}

}  // namespace

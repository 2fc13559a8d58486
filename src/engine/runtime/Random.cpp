/*
 * Runs one global generator, seeded with a default during static initialisation, from which the
 * integer, float, rotation and sphere draws are all derived. Each draw advances the shared state,
 * so results depend on the seed and on the order of calls.
 */
#include "engine/runtime/Random.h"

#include <cmath>

#include "engine/runtime/Defaults.h"

namespace eng {
namespace {
// xoshiro256** seeded through splitmix64: small, fast and identical everywhere.
struct State {
    uint64_t s[4];
};
State gState;

uint64_t SplitMix(uint64_t& x) {
    uint64_t z = (x += 0x9E3779B97F4A7C15ull);
    z = (z ^ (z >> 30)) * 0xBF58476D1CE4E5B9ull;
    z = (z ^ (z >> 27)) * 0x94D049BB133111EBull;
    return z ^ (z >> 31);
}

uint64_t Rotl(uint64_t x, int k) { return (x << k) | (x >> (64 - k)); }

struct Init {
    Init() { Random::InitState(kDefaultSeed); }
} gInit;
}  // namespace

void Random::InitState(uint64_t seed) {
    uint64_t x = seed;
    // The generator could never leave an all-zero state; SplitMix turns any seed into four
    // different words, so that state cannot arise.
    for (auto& v : gState.s) v = SplitMix(x);
}

uint64_t Random::NextBits() {
    uint64_t* s = gState.s;
    const uint64_t result = Rotl(s[1] * 5, 7) * 9;
    const uint64_t t = s[1] << 17;
    s[2] ^= s[0];
    s[3] ^= s[1];
    s[1] ^= s[2];
    s[0] ^= s[3];
    s[2] ^= t;
    s[3] = Rotl(s[3], 45);
    return result;
}

int Random::Range(int minInclusive, int maxExclusive) {
    if (maxExclusive <= minInclusive) return minInclusive;
    // Widened to 64 bits first, because INT_MAX - INT_MIN overflows an int. Range(2, 5) has a span
    // of 3 and yields 2, 3 or 4.
    const uint64_t span = static_cast<uint64_t>(static_cast<int64_t>(maxExclusive) - minInclusive);
    return static_cast<int>(minInclusive + static_cast<int64_t>(NextBits() % span));
}

// The top 24 bits convert to float exactly, and the divisor is their largest value, so 0 and 1 can
// both occur.
float Random::value() { return static_cast<float>(NextBits() >> 40) / static_cast<float>((1u << 24) - 1); }

float Random::Range(float a, float b) { return a + (b - a) * value(); }

Quaternion Random::rotation() {
    // Uniform rotation from three uniform numbers.
    const float u1 = value(), u2 = value() * 2.0f * math::kPi, u3 = value() * 2.0f * math::kPi;
    const float a = std::sqrt(1 - u1), b = std::sqrt(u1);
    return glm::normalize(Quaternion(a * std::cos(u2), a * std::sin(u2), b * std::sin(u3), b * std::cos(u3)));
}

Vector3 Random::insideUnitSphere() {
    for (;;) {
        Vector3 v{Range(-1.0f, 1.0f), Range(-1.0f, 1.0f), Range(-1.0f, 1.0f)};
        // Points in the cube's corners are drawn again, so the number of draws used varies.
        if (glm::dot(v, v) <= 1.0f) return v;
    }
}

}  // namespace eng

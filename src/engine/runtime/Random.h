#pragma once
// Seedable random numbers. The generator and the range mappings are our own, so a seed gives the
// same sequence on every platform.
#include <cstdint>

#include "engine/runtime/Math.h"

namespace eng {

class Random {
public:
    static void InitState(uint64_t seed);
    /// Integer in [minInclusive, maxExclusive); returns min when the range is empty.
    static int Range(int minInclusive, int maxExclusive);
    /// Float in [minInclusive, maxInclusive].
    static float Range(float minInclusive, float maxInclusive);
    /// Float in [0, 1].
    static float value();
    static Quaternion rotation();
    static Vector3 insideUnitSphere();
    static uint64_t NextBits();
};

}  // namespace eng

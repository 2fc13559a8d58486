#pragma once
// The framework's static utilities: random picks, a random point in a box, a delayed callback
// (OrvexHelper), a depth-first search of a hierarchy by name and linear remapping (Extensions,
// ExtensionMethods). They hold no state; randomness comes from the engine's seeded generator.
#include <functional>
#include <utility>
#include <vector>

#include "engine/physics/Collider.h"
#include "engine/runtime/Runtime.h"

class OrvexHelper {
public:
    /// Shuffles in place: for each index i, swaps element i with one drawn from i (inclusive) to
    /// the end (exclusive).
    template <class T>
    static void randomizeList(std::vector<T>& list) {
        const int n = static_cast<int>(list.size());
        for (int i = 0; i < n; ++i) std::swap(list[static_cast<size_t>(i)], list[static_cast<size_t>(eng::Random::Range(i, n))]);
    }

    /// A point drawn uniformly from the box's volume as its object's position and local scale
    /// place it (rotation and parent scale are ignored).
    static eng::Vector3 GetRandomPointInBoxCollider(const eng::BoxCollider& box);

    /// An element drawn uniformly from the whole array; an empty array gives T{} (null for
    /// references).
    template <class T>
    static T GetOneFromArray(const std::vector<T>& array) {
        if (array.empty()) return T{};
        return array[static_cast<size_t>(eng::Random::Range(0, static_cast<int>(array.size())))];
    }
    template <class T>
    static T GetOneFromList(const std::vector<T>& list) {
        return GetOneFromArray(list);
    }

    /// A routine that waits `time` s of game time, then calls `callback` once.
    static eng::Task waitThenCallback(float time, std::function<void()> callback);
};

class Extensions {
public:
    /// The first object named exactly `name` in a depth-first, pre-order walk of `root` and its
    /// descendants (active or not), or null.
    static eng::GameObject* Search(eng::GameObject* root, const std::string& name);
    /// (value - from1) / (to1 - from1) * (to2 - from2) + from2, unclamped.
    static float Remap(float value, float from1, float to1, float from2, float to2);
};

class ExtensionMethods {
public:
    static float RemapVAL(float value, float from1, float to1, float from2, float to2) {
        return Extensions::Remap(value, from1, to1, from2, to2);
    }
};

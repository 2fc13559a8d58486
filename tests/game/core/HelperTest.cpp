// The static utilities: random picks over the whole array, the shuffle, points in a box, the
// delayed callback, the hierarchy search order and remapping.
#include <gtest/gtest.h>

#include <algorithm>
#include <set>

#include "engine/physics/Collider.h"
#include "game/core/OrvexHelper.h"
#include "tests/game/core/CoreTestScene.h"

namespace core_test {
namespace {

// Adds nothing to the fixture; it gives these tests their own suite name along with scenes, frames
// and the game clock.
class Helpers : public CoreFixture {};

TEST_F(Helpers, ARandomPickCanReturnEveryElementAndNothingFromAnEmptyArray) {
    // The pick draws from the whole array (also its last element, also from two).
    for (const std::vector<int>& array : {std::vector<int>{4, 9}, std::vector<int>{1, 2, 3, 4, 5}}) {
        std::set<int> seen;
        // With even picks, the chance that 200 draws miss one given element of five is 0.8^200,
        // far below one in a billion, so a missing value points to the range of the pick.
        for (int i = 0; i < 200; ++i) seen.insert(OrvexHelper::GetOneFromArray(array));
        // Comparing whole sets catches both an element that is never picked and a value that is
        // not in the array.
        EXPECT_EQ(seen, std::set<int>(array.begin(), array.end()));
    }
    EXPECT_EQ(OrvexHelper::GetOneFromList(std::vector<std::string>{"only"}), "only");
    // An empty array yields the element type's default value: a null reference here, 0 for int
    // below.
    EXPECT_EQ(OrvexHelper::GetOneFromArray(std::vector<eng::Ref<eng::GameObject>>{}).Get(), nullptr);
    EXPECT_EQ(OrvexHelper::GetOneFromArray(std::vector<int>{}), 0);
}

TEST_F(Helpers, TheShuffleKeepsEveryElementAndDependsOnTheSeed) {
    const std::vector<int> original{0, 1, 2, 3, 4, 5, 6, 7, 8, 9};
    auto shuffled = [&](uint64_t seed) {
        // Seeding right before each shuffle makes the result depend on the seed alone, not on
        // random numbers drawn earlier.
        eng::Random::InitState(seed);
        std::vector<int> v = original;
        OrvexHelper::randomizeList(v);
        return v;
    };
    const std::vector<int> a = shuffled(7), b = shuffled(7), c = shuffled(8);
    EXPECT_EQ(a, b);
    EXPECT_NE(a, original);
    EXPECT_NE(a, c);
    // The original is in ascending order, so sorting the shuffled copy must give it back exactly;
    // a lost or doubled element would show.
    std::vector<int> sorted = a;
    std::sort(sorted.begin(), sorted.end());
    EXPECT_EQ(sorted, original);
    std::vector<int> empty;
    OrvexHelper::randomizeList(empty);
    EXPECT_TRUE(empty.empty());
}

TEST_F(Helpers, BoxPointsFillTheScaledBoxAroundItsOffsetCentre) {
    LoadString(R"({"name": "Box", "objects": [{"name": "Volume", "transform": {"position": [10, 0, -5],
        "rotation": [0, 45, 0], "scale": [2, 1, 4]},
        "components": [{"type": "BoxCollider", "center": [1, 2, 0], "size": [3, 1, 0.5], "isTrigger": true}]}]})");
    const auto& box = *Get<eng::BoxCollider>("Volume");
    // centre (10 + 2, 0 + 2, -5), size (6, 1, 2); the rotation is ignored.
    eng::Vector3 lo{1e9f}, hi{-1e9f};
    for (int i = 0; i < 500; ++i) {
        const eng::Vector3 p = OrvexHelper::GetRandomPointInBoxCollider(box);
        lo = glm::min(lo, p);
        hi = glm::max(hi, p);
    }
    // Half of the scaled size on either side of the centre: 12 - 3 to 12 + 3, 2 - 0.5 to 2 + 0.5,
    // -5 - 1 to -5 + 1. If the 45 degree turn were applied, z would reach about 2.83 from the
    // centre instead of 1 and break the limits.
    const eng::Vector3 wantLo{9, 1.5f, -6}, wantHi{15, 2.5f, -4};
    for (int k = 0; k < 3; ++k) {
        EXPECT_GE(lo[k], wantLo[k] - 1e-4f) << k;
        EXPECT_LE(hi[k], wantHi[k] + 1e-4f) << k;
        // The points must also come within a tenth of the box from each face, for x below 9.6 and
        // above 14.4, so points bunched around the centre fail.
        EXPECT_LT(lo[k], wantLo[k] + 0.1f * (wantHi[k] - wantLo[k])) << k;
        EXPECT_GT(hi[k], wantHi[k] - 0.1f * (wantHi[k] - wantLo[k])) << k;
    }
}

TEST_F(Helpers, TheDelayedCallbackWaitsGameTimeAndRunsOnce) {
    LoadString(R"({"name": "Wait", "objects": [{"name": "Owner", "components": [{"type": "CallCounter"}]}]})");
    int calls = 0;
    // The callback holds calls by reference, so the variable has to live for as long as the
    // coroutine may run.
    Get<CallCounter>("Owner")->StartCoroutine(OrvexHelper::waitThenCallback(0.5f, [&] { ++calls; }));
    eng::Time::SetTimeScale(0.0f);
    // StepGame would not do here, since it waits for game time, and that stands still at time
    // scale 0.
    StepSeconds(2.0);
    EXPECT_EQ(calls, 0);
    eng::Time::SetTimeScale(1.0f);
    // The wait is 0.5, so 0.45 is still short of it and the next 0.1 carries the clock past it.
    StepGame(0.45);
    EXPECT_EQ(calls, 0);
    StepGame(0.1);
    EXPECT_EQ(calls, 1);
    // A further second shows that the callback does not repeat.
    StepGame(1.0);
    EXPECT_EQ(calls, 1);
}

TEST_F(Helpers, SearchWalksDepthFirstRootFirstAndFindsInactiveObjects) {
    LoadString(R"({"name": "Tree", "objects": [{"name": "Root", "children": [
        {"name": "A", "children": [{"name": "A1", "children": [{"name": "Target", "tag": "grandchild", "active": false}]}]},
        {"name": "Target", "tag": "child"},
        {"name": "B", "children": [{"name": "Other"}]}]}]})");
    eng::GameObject* root = Find("Root");
    // Two objects have this name, told apart by tag. A search level by level would return the one
    // tagged "child", directly under the root.
    eng::GameObject* found = Extensions::Search(root, "Target");
    ASSERT_NE(found, nullptr);
    EXPECT_EQ(found->tag(), "grandchild");  // under the earlier child, before the later child itself
    EXPECT_EQ(Extensions::Search(root, "Root"), root);
    EXPECT_EQ(Extensions::Search(root, "Other"), Find("Root/B/Other"));
    // Names are compared with case, so "target" finds nothing.
    EXPECT_EQ(Extensions::Search(root, "target"), nullptr);
    EXPECT_EQ(Extensions::Search(nullptr, "Target"), nullptr);
}

TEST_F(Helpers, RemapIsLinearAndUnclamped) {
    struct Row {
        float value, from1, to1, from2, to2, want;
    };
    // The rule is from2 + (value - from1) * (to2 - from2) / (to1 - from1). Values outside the
    // source range carry on along the line: -5 in 0 to 10 maps to 100 - 50 = 50. Either range may
    // run backwards: 0.25 in 1 to 0 is three quarters of the way, 0.75.
    const Row rows[] = {
        {5, 0, 10, 0, 100, 50}, {15, 0, 10, 0, 100, 150}, {-5, 0, 10, 100, 200, 50}, {2, 0, 4, 10, -10, 0},
        {0.25f, 1, 0, 0, 1, 0.75f},
    };
    for (const Row& r : rows) {
        // Both functions are held to the same rows, so a change to one has to be made in the
        // other.
        EXPECT_FLOAT_EQ(Extensions::Remap(r.value, r.from1, r.to1, r.from2, r.to2), r.want);
        EXPECT_FLOAT_EQ(ExtensionMethods::RemapVAL(r.value, r.from1, r.to1, r.from2, r.to2), r.want);
    }
}

}  // namespace
}  // namespace core_test

// Ray casts per second through a city of box colliders, with the physics world (broadphase tree and
// exact box tests) and with a brute-force loop over the same boxes, in the same run:
//   stretch - a bullet's 25 m all-hits stretch (walk-through mask), hits sorted by distance;
//   aim     - the closest hit of an unbounded aim ray from a rooftop (default mask).
// After the runs a table gives both rates and their ratio per city size. Everything is seeded.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <limits>
#include <map>
#include <memory>
#include <random>
#include <string>
#include <vector>

#include <unistd.h>

#include <glm/gtc/quaternion.hpp>

#include "engine/physics/PhysicsWorld.h"

namespace {

constexpr float kStretchLength = 25.0f;
constexpr int32_t kWalkThroughMask = -738197525;
constexpr size_t kRaysPerSet = 4096;

struct Ray {
    glm::vec3 origin, dir;
};

/// One building as the brute-force loop sees it: an oriented box.
struct Obb {
    glm::vec3 center;
    glm::quat inverseRotation;
    glm::vec3 half;
};

struct City {
    eng::PhysicsWorld world;
    std::vector<Obb> boxes;
    std::vector<Ray> stretchRays, aimRays;
    float extent = 0.0f;
    int mismatches = 0;   ///< rays where the world and the brute-force loop disagree
};

/// Entry distance of a ray into an oriented box; negative when missed or started inside.
float BruteRayObb(const Ray& ray, const Obb& box, float maxT) {
    const glm::vec3 o = box.inverseRotation * (ray.origin - box.center);
    const glm::vec3 d = box.inverseRotation * ray.dir;
    float t0 = -std::numeric_limits<float>::infinity(), t1 = std::numeric_limits<float>::infinity();
    for (int i = 0; i < 3; ++i) {
        if (d[i] == 0.0f) {
            if (std::fabs(o[i]) > box.half[i]) return -1.0f;
            continue;
        }
        float a = (-box.half[i] - o[i]) / d[i], b = (box.half[i] - o[i]) / d[i];
        if (a > b) std::swap(a, b);
        t0 = std::max(t0, a);
        t1 = std::min(t1, b);
        if (t0 > t1) return -1.0f;
    }
    return (t0 >= 0.0f && t0 <= maxT) ? t0 : -1.0f;
}

/// Buildings on a square grid of 16 m blocks, each with a random footprint, height and yaw, on a
/// ground slab. The ground counts as one of the colliders.
std::unique_ptr<City> BuildCity(int count) {
    auto city = std::make_unique<City>();
    std::mt19937 rng(1234u + uint32_t(count));
    std::uniform_real_distribution<float> footprint(5.0f, 11.0f), height(6.0f, 60.0f), yaw(0.0f, 1.5708f);
    const int side = int(std::ceil(std::sqrt(float(count - 1))));
    const float block = 16.0f;
    const float size = float(side) * block;
    auto add = [&](glm::vec3 center, glm::vec3 full, glm::quat rotation, int layer) {
        eng::ColliderDesc d = eng::ColliderDesc::Box(glm::vec3(0.0f), full);
        d.pose = eng::Pose{center, rotation};
        d.layer = layer;
        city->world.CreateCollider(d);
        city->boxes.push_back(Obb{center, glm::conjugate(rotation), 0.5f * full});
    };
    add({0.5f * size, -0.5f, 0.5f * size}, {size + 200.0f, 1.0f, size + 200.0f}, glm::quat(1, 0, 0, 0), 0);
    for (int i = 0; i < count - 1; ++i) {
        const float h = height(rng);
        const glm::vec3 center((float(i % side) + 0.5f) * block, 0.5f * h, (float(i / side) + 0.5f) * block);
        add(center, {footprint(rng), h, footprint(rng)}, glm::angleAxis(yaw(rng), glm::vec3(0, 1, 0)), 0);
    }

    std::uniform_real_distribution<float> across(0.0f, size), up(1.0f, 40.0f), angle(0.0f, 6.2832f),
        pitch(-0.15f, 0.15f);
    for (size_t i = 0; i < kRaysPerSet; ++i) {
        const float a = angle(rng);
        city->stretchRays.push_back(
            Ray{{across(rng), up(rng), across(rng)}, glm::normalize(glm::vec3(std::cos(a), pitch(rng), std::sin(a)))});
        // From a rooftop perch outside one corner, at a random point in the streets.
        const glm::vec3 perch(-20.0f, 70.0f, -20.0f);
        const glm::vec3 target(across(rng), 1.0f, across(rng));
        city->aimRays.push_back(Ray{perch, glm::normalize(target - perch)});
    }
    city->extent = city->world.SceneExtent({-20.0f, 70.0f, -20.0f});
    eng::RayHit warm;   // the first query rebuilds the broadphase tree; keep it out of the timing
    city->world.Raycast({0, 100, 0}, {0, -1, 0}, warm);

    // Both sides must see the same city: compare hit counts and closest distances on every ray.
    for (size_t i = 0; i < kRaysPerSet; ++i) {
        const Ray& s = city->stretchRays[i];
        size_t brute = 0;
        for (const Obb& b : city->boxes) brute += BruteRayObb(s, b, kStretchLength) >= 0.0f;
        city->mismatches += city->world.RaycastAll(s.origin, s.dir, kStretchLength, kWalkThroughMask).size() != brute;
        const Ray& a = city->aimRays[i];
        float best = -1.0f;
        for (const Obb& b : city->boxes) {
            const float t = BruteRayObb(a, b, city->extent);
            if (t >= 0.0f && (best < 0.0f || t < best)) best = t;
        }
        eng::RayHit hit;
        const bool got = city->world.Raycast(a.origin, a.dir, hit);
        city->mismatches += got != (best >= 0.0f) || (got && std::fabs(hit.distance - best) > 1e-3f);
    }
    return city;
}

City& GetCity(int count) {
    static std::map<int, std::unique_ptr<City>> cities;
    auto& slot = cities[count];
    if (!slot) slot = BuildCity(count);
    return *slot;
}

void StretchWorld(benchmark::State& state, int count) {
    City& city = GetCity(count);
    std::vector<eng::RayHit> hits;
    size_t i = 0, total = 0;
    for (auto _ : state) {
        const Ray& r = city.stretchRays[i++ % kRaysPerSet];
        city.world.RaycastAll(r.origin, r.dir, kStretchLength, kWalkThroughMask, hits);
        total += hits.size();
        benchmark::DoNotOptimize(hits.data());
    }
    state.SetItemsProcessed(int64_t(state.iterations()));
    state.counters["hits_per_ray"] = double(total) / double(std::max<int64_t>(1, int64_t(state.iterations())));
    state.counters["mismatches"] = city.mismatches;
}

void StretchBrute(benchmark::State& state, int count) {
    City& city = GetCity(count);
    std::vector<std::pair<float, size_t>> hits;
    size_t i = 0, total = 0;
    for (auto _ : state) {
        const Ray& r = city.stretchRays[i++ % kRaysPerSet];
        hits.clear();
        for (size_t b = 0; b < city.boxes.size(); ++b) {
            const float t = BruteRayObb(r, city.boxes[b], kStretchLength);
            if (t >= 0.0f) hits.emplace_back(t, b);
        }
        std::sort(hits.begin(), hits.end());
        total += hits.size();
        benchmark::DoNotOptimize(hits.data());
    }
    state.SetItemsProcessed(int64_t(state.iterations()));
    state.counters["hits_per_ray"] = double(total) / double(std::max<int64_t>(1, int64_t(state.iterations())));
}

void AimWorld(benchmark::State& state, int count) {
    City& city = GetCity(count);
    eng::RayHit hit;
    size_t i = 0, found = 0;
    for (auto _ : state) {
        const Ray& r = city.aimRays[i++ % kRaysPerSet];
        found += city.world.Raycast(r.origin, r.dir, eng::kInfiniteDistance, eng::kDefaultRaycastLayers, hit);
        benchmark::DoNotOptimize(hit);
    }
    state.SetItemsProcessed(int64_t(state.iterations()));
    state.counters["hit_rate"] = double(found) / double(std::max<int64_t>(1, int64_t(state.iterations())));
    state.counters["mismatches"] = city.mismatches;
}

void AimBrute(benchmark::State& state, int count) {
    City& city = GetCity(count);
    size_t i = 0, found = 0;
    for (auto _ : state) {
        const Ray& r = city.aimRays[i++ % kRaysPerSet];
        float best = std::numeric_limits<float>::infinity();
        size_t which = city.boxes.size();
        for (size_t b = 0; b < city.boxes.size(); ++b) {
            const float t = BruteRayObb(r, city.boxes[b], city.extent);
            if (t >= 0.0f && t < best) {
                best = t;
                which = b;
            }
        }
        found += which < city.boxes.size();
        benchmark::DoNotOptimize(which);
    }
    state.SetItemsProcessed(int64_t(state.iterations()));
    state.counters["hit_rate"] = double(found) / double(std::max<int64_t>(1, int64_t(state.iterations())));
}

/// Prints the usual console output, then a table of world against brute force per query and city.
class RatioReporter final : public benchmark::ConsoleReporter {
public:
    // Colour only on a terminal (this reporter bypasses the library's --benchmark_color handling).
    RatioReporter() : ConsoleReporter(isatty(fileno(stdout)) ? OO_ColorTabular : OO_Tabular) {}

    void ReportRuns(const std::vector<Run>& runs) override {
        ConsoleReporter::ReportRuns(runs);
        for (const Run& run : runs) {
            if (run.run_type != Run::RT_Iteration || run.error_occurred) continue;
            const auto it = run.counters.find("items_per_second");
            if (it != run.counters.end()) mRates[run.benchmark_name()] = it->second.value;
        }
    }

    void PrintRatios() const {
        std::printf("\n%-8s %7s %16s %16s %9s\n", "query", "city", "world rays/s", "brute rays/s", "ratio");
        for (const char* query : {"stretch", "aim"}) {
            for (int count : {1000, 5000}) {
                const std::string tail = "/" + std::to_string(count);
                const auto w = mRates.find(std::string(query) + "/world" + tail);
                const auto b = mRates.find(std::string(query) + "/brute" + tail);
                if (w == mRates.end() || b == mRates.end()) continue;
                std::printf("%-8s %7d %16.0f %16.0f %8.1fx\n", query, count, w->second, b->second,
                            w->second / b->second);
            }
        }
    }

private:
    std::map<std::string, double> mRates;
};

}  // namespace

int main(int argc, char** argv) {
    for (int count : {1000, 5000}) {
        const std::string tail = "/" + std::to_string(count);
        benchmark::RegisterBenchmark(("stretch/world" + tail).c_str(), StretchWorld, count);
        benchmark::RegisterBenchmark(("stretch/brute" + tail).c_str(), StretchBrute, count);
        benchmark::RegisterBenchmark(("aim/world" + tail).c_str(), AimWorld, count);
        benchmark::RegisterBenchmark(("aim/brute" + tail).c_str(), AimBrute, count);
    }
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
    RatioReporter reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);
    reporter.PrintRatios();
    benchmark::Shutdown();
    return 0;
}

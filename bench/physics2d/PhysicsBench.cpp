// 2D queries at map scale: 100,000 road-like edge colliders, and one 20,000-vertex region polygon.
#include <cmath>
#include <random>
#include <vector>

#include <benchmark/benchmark.h>

#include "engine/physics2d/PhysicsWorld2D.hpp"

using namespace engine;

namespace {

// The fixed seed gives the same roads and probes on each run with the same standard library, so
// timings can be compared.
struct RoadWorld
{
    PhysicsWorld2D world;
    std::vector<Vec2> probes;

    RoadWorld()
    {
        std::mt19937 rng(5);
        std::uniform_real_distribution<float> coord(0, 2000), step(-3, 3);
        for (int i = 0; i < 100000; ++i) {
            Vec2 p{coord(rng), coord(rng)};
            std::vector<Vec2> pts{p};
            // Three steps of up to 3 units per axis make a line of four points, at most about 12.7
            // units long on a map 2000 wide.
            for (int k = 0; k < 3; ++k)
                pts.push_back(pts.back() + Vec2{step(rng), step(rng)});
            ColliderDesc d;
            d.Shape = ShapeDesc::Edge(std::move(pts), 0.05f);
            // Every third road goes on layer 10 (33,334 of them), the rest on 18.
            d.Layer = i % 3 == 0 ? 10 : 18;
            world.Add(std::move(d));
        }
        // The count must stay 1024, as the benchmarks wrap their index with & 1023: query 1024
        // takes probe 0 again.
        for (int i = 0; i < 1024; ++i)
            probes.push_back({coord(rng), coord(rng)});
    }
};

// Built on the first call and shared by the three road benchmarks. They call it ahead of their
// loops, so the building isn't timed, and they must leave the world unchanged for each other.
RoadWorld& Roads()
{
    static RoadWorld w;
    return w;
}

} // namespace

static void BM_OverlapPoint100kEdges(benchmark::State& state)
{
    auto& w = Roads();
    ColliderId out[16];
    std::size_t i = 0, found = 0;
    for (auto _ : state)
        found += w.world.OverlapPoint(w.probes[i++ & 1023], out);
    benchmark::DoNotOptimize(found);
}
BENCHMARK(BM_OverlapPoint100kEdges)->Unit(benchmark::kMicrosecond);

static void BM_OverlapCircle100kEdges(benchmark::State& state)
{
    auto& w = Roads();
    ColliderId out[64];
    std::size_t i = 0, found = 0;
    for (auto _ : state)
        found += w.world.OverlapCircle(w.probes[i++ & 1023], 2.0f, out);
    // kAvgIterations divides the sum by the iterations: 3000 found in 1000 queries shows as 3.
    state.counters["avg_hits"] = benchmark::Counter(static_cast<double>(found), benchmark::Counter::kAvgIterations);
}
BENCHMARK(BM_OverlapCircle100kEdges)->Unit(benchmark::kMicrosecond);

static void BM_RayThrough100kEdges(benchmark::State& state)
{
    auto& w = Roads();
    RayHit2D out[16];
    std::size_t i = 0, found = 0;
    for (auto _ : state) {
        const Vec2 p = w.probes[i++ & 1023];
        // The ray starts at z = -50 and leans slightly: by z = 0 it has moved 0.5 in x and 1 in y
        // from the probe.
        found += w.world.GetRayIntersectionAll({{p.x, p.y, -50}, {0.01f, 0.02f, 1}}, 100000, out);
    }
    benchmark::DoNotOptimize(found);
}
BENCHMARK(BM_RayThrough100kEdges)->Unit(benchmark::kMicrosecond);

static void BM_OverlapPointPolygon20k(benchmark::State& state)
{
    std::mt19937 rng(3);
    std::uniform_real_distribution<float> jitter(0.9f, 1.0f), coord(-110, 110);
    std::vector<Vec2> ring;
    for (int i = 0; i < 20000; ++i) {
        const float a = 6.2831853f * static_cast<float>(i) / 20000.0f;
        // Each axis gets its own jitter, which puts the vertex 90 to 100 units from the centre and
        // makes the outline ragged. Probes reach 110 on each axis, so some fall outside.
        ring.push_back({100 * jitter(rng) * std::cos(a), 100 * jitter(rng) * std::sin(a)});
    }
    PhysicsWorld2D world;
    ColliderDesc d;
    d.Shape = ShapeDesc::Polygon({ring});
    world.Add(std::move(d));
    std::vector<Vec2> probes;
    for (int i = 0; i < 1024; ++i)
        probes.push_back({coord(rng), coord(rng)});
    ColliderId out[4];
    std::size_t i = 0, found = 0;
    for (auto _ : state)
        found += world.OverlapPoint(probes[i++ & 1023], out);
    benchmark::DoNotOptimize(found);
}
BENCHMARK(BM_OverlapPointPolygon20k)->Unit(benchmark::kMicrosecond);

BENCHMARK_MAIN();

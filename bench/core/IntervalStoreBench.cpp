// Point queries on 1,000 route segments: the balanced tree against the plain list, same data, same probes.

#include <random>
#include <vector>

#include <benchmark/benchmark.h>

#include "core/util/FakeLinearIntervalTree.hpp"
#include "core/util/IntervalTreeAvl.hpp"

namespace {

// Times building, point lookups and range lookups on two interval stores that share one templated
// set of benchmarks. Route() makes the segments and probes once from a fixed seed, and Fill()
// loads the segments into whichever store a benchmark was instantiated with. The query benchmarks
// fill their store before the timed loop, while the build benchmark fills a new one in each
// iteration.
constexpr int IntervalCount = 1000;
constexpr int ProbeCount = 10000;

struct Data
{
    std::vector<std::pair<float, float>> intervals;
    std::vector<float> probes;
};

// Consecutive kilometre segments of a long route, as the delivery routes store them, plus random probes.
const Data& Route()
{
    // A function-local static is built on the first call and shared afterwards, so the tree and
    // the list get identical data.
    static const Data data = [] {
        Data d;
        std::mt19937 rng(1234);
        std::uniform_real_distribution<float> length(0.2f, 2.0f);
        float at = 0;
        for (int i = 0; i < IntervalCount; ++i) {
            // Each segment starts where the last one ended, so there are no gaps: lengths 0.5 and
            // 1.2 give (0, 0.5) and (0.5, 1.7).
            const float next = at + length(rng);
            d.intervals.emplace_back(at, next);
            at = next;
        }
        // Probes are drawn after the loop because only then is `at` the full route length, which
        // keeps them on the route.
        std::uniform_real_distribution<float> probe(0, at);
        for (int i = 0; i < ProbeCount; ++i)
            d.probes.push_back(probe(rng));
        return d;
    }();
    return data;
}

template <class Store> void Fill(Store& store)
{
    // The stored value is the inverse of the length; lengths start at 0.2, so it never divides by
    // zero and stays around 5 at most.
    for (const auto& [from, to] : Route().intervals)
        store.Add(from, to, 1.0f / (to - from));
}

template <class Store> void BM_PointQueries(benchmark::State& state)
{
    Store store;
    Fill(store);
    for (auto _ : state) {
        float sum = 0;
        for (float p : Route().probes) {
            const auto values = store.Query(p);
            // Calling front() on an empty result is undefined, so a probe without a hit counts as
            // 1.
            sum += values.empty() ? 1.0f : values.front();
        }
        benchmark::DoNotOptimize(sum);
    }
    // One iteration is a pass over all probes, so the reported rate is in lookups, not passes.
    state.SetItemsProcessed(state.iterations() * ProbeCount);
    state.counters["intervals"] = IntervalCount;
    state.counters["probes"] = ProbeCount;
}

template <class Store> void BM_RangeQueries(benchmark::State& state)
{
    Store store;
    Fill(store);
    for (auto _ : state) {
        size_t hits = 0;
        // The 3.0 span exceeds the longest segment, so away from the route's end a range touches
        // at least two segments.
        for (float p : Route().probes)
            hits += store.Query(p, p + 3.0f).size();
        benchmark::DoNotOptimize(hits);
    }
    state.SetItemsProcessed(state.iterations() * ProbeCount);
}

template <class Store> void BM_Build(benchmark::State& state)
{
    for (auto _ : state) {
        // The store lives inside the loop, so its construction and destruction are timed along
        // with the inserts.
        Store store;
        Fill(store);
        benchmark::DoNotOptimize(&store);
    }
    state.SetItemsProcessed(state.iterations() * IntervalCount);
}

using Tree = QMX::Core::IntervalTreeAvl<float, float>;
using List = QMX::Core::FakeLinearIntervalTree<float, float>;

BENCHMARK_TEMPLATE(BM_PointQueries, Tree)->Unit(benchmark::kMillisecond);
BENCHMARK_TEMPLATE(BM_PointQueries, List)->Unit(benchmark::kMillisecond);
BENCHMARK_TEMPLATE(BM_RangeQueries, Tree)->Unit(benchmark::kMillisecond);
BENCHMARK_TEMPLATE(BM_RangeQueries, List)->Unit(benchmark::kMillisecond);
BENCHMARK_TEMPLATE(BM_Build, Tree)->Unit(benchmark::kMicrosecond);
BENCHMARK_TEMPLATE(BM_Build, List)->Unit(benchmark::kMicrosecond);

} // namespace

BENCHMARK_MAIN();

// One frame of 2,000 running tweens: floats, vectors, colours and sequences, as a busy HUD would have.
#include <atomic>
#include <cstdlib>
#include <new>
#include <vector>

#include <benchmark/benchmark.h>

#include "engine/tween/TweenManager.hpp"

using namespace engine;

// Counts heap allocations, to show the steady-state frame makes none.
#pragma GCC diagnostic ignored "-Wmismatched-new-delete"
static std::atomic<long> gAllocations{0};
// Plain array new forwards here by default, so vector buffers, callback storage and arrays all
// land in the one count. A zero-byte request asks malloc for 1 byte, since malloc(0) may return
// null and that would be taken for running out of memory.
void* operator new(std::size_t n)
{
    ++gAllocations;
    if (void* p = std::malloc(n ? n : 1)) return p;
    throw std::bad_alloc();
}
void operator delete(void* p) noexcept
{
    std::free(p);
}
void operator delete(void* p, std::size_t) noexcept
{
    std::free(p);
}

static void BM_Frame2000Tweens(benchmark::State& state)
{
    TweenManager tweens;
    std::vector<float> floats(1000);
    std::vector<Vec3> vecs(500);
    std::vector<Color> colours(300);
    std::vector<float> seqValues(400);
    // The index is captured by value because the callbacks run long after this loop has ended; the
    // vector is captured by reference, so it must keep its size while the tweens are updated.
    for (std::size_t i = 0; i < floats.size(); ++i)
        tweens.To<float>([&, i] { return floats[i]; }, [&, i](const float& v) { floats[i] = v; }, 1, 2)
            .SetLoops(-1, LoopType::Yoyo)
            .SetEase(Ease::InOutSine);
    for (std::size_t i = 0; i < vecs.size(); ++i)
        tweens.To<Vec3>([&, i] { return vecs[i]; }, [&, i](const Vec3& v) { vecs[i] = v; }, {1, 2, 3}, 1.5f)
            .SetLoops(-1, LoopType::Restart);
    for (std::size_t i = 0; i < colours.size(); ++i)
        tweens.To<Color>([&, i] { return colours[i]; }, [&, i](const Color& v) { colours[i] = v; }, Color::Clear(), 1)
            .SetLoops(-1, LoopType::Yoyo);
    // 200 sequences of two tweens each make the last 400.
    for (std::size_t i = 0; i < 200; ++i) {
        auto a = tweens.To<float>([&, i] { return seqValues[2 * i]; }, [&, i](const float& v) { seqValues[2 * i] = v; },
                                  1, 0.5f);
        auto b = tweens.To<float>([&, i] { return seqValues[2 * i + 1]; },
                                  [&, i](const float& v) { seqValues[2 * i + 1] = v; }, 1, 0.5f);
        // The parts add up to 0.5 + 0.1 + 0.5 = 1.1 seconds a round.
        tweens.NewSequence().Append(a).AppendInterval(0.1f).Append(b).SetLoops(-1);
    }
    // A zero-length update runs before the baseline is read, so whatever the first update
    // allocates stays out of the per-frame figure.
    tweens.Update(0, 0);
    const long before = gAllocations.load();
    long frames = 0;
    for (auto _ : state) {
        tweens.Update(1.0f / 60, 1.0f / 60);
        benchmark::DoNotOptimize(floats.data());
        ++frames;
    }
    state.counters["tweens"] = 2000;
    // The count covers the whole process, and the guard avoids dividing by zero when no frame ran.
    state.counters["allocs_per_frame"] = frames ? static_cast<double>(gAllocations.load() - before) / frames : 0;
}
BENCHMARK(BM_Frame2000Tweens)->Unit(benchmark::kMicrosecond);

BENCHMARK_MAIN();

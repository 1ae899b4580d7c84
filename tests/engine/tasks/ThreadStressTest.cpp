/*
 * Puts coroutines under real concurrency: thread hops, a shared semaphore and results set from
 * another thread in one test, cancellation against a due timer in the other. The test thread keeps
 * pumping meanwhile, since resumptions on main happen there. Exact totals reveal any result or
 * resumption that is lost or doubled.
 */
#include <atomic>
#include <thread>
#include <vector>

#include <gtest/gtest.h>

#include "TaskFixture.hpp"

using namespace std::chrono_literals;

namespace engine {
namespace {

using ThreadStress = testing::TaskFixture;

Task<int> PoolValue(int i)
{
    co_await SwitchToThreadPool();
    co_return i;
}

// Starts on main, so the first await must come back there. The second thread check follows an
// explicit switch, because the awaits before it may continue on a worker. The result is i + 1: i
// from the pool and 1 from the source.
Task<int> Mixed(int i, AsyncSemaphore& gate, CompletionSource<int> source, std::atomic<int>& wrongThread)
{
    const auto main = std::this_thread::get_id();
    int total = co_await PoolValue(i); // completes on a worker, continues here on main
    if (std::this_thread::get_id() != main) ++wrongThread;
    co_await SwitchToThreadPool();
    co_await gate.WaitAsync(); // a free slot continues on the worker, a wait resumes on main
    co_await SwitchToThreadPool();
    gate.Release();
    total += co_await source.Task(); // set from a worker
    co_await SwitchToMainThread();
    if (std::this_thread::get_id() != main) ++wrongThread;
    co_return total;
}

TEST_F(ThreadStress, HopsAcrossThreadsKeepEveryResultAndTheMainThread)
{
    constexpr int kTasks = 200;
    AsyncSemaphore gate{4};
    std::atomic<int> wrongThread{0};
    std::vector<CompletionSource<int>> sources(kTasks);
    std::vector<Task<int>> tasks;
    for (int i = 0; i < kTasks; ++i)
        tasks.push_back(Mixed(i, gate, sources[i], wrongThread));
    std::thread setter([&] {
        for (auto& source : sources)
            source.SetResult(1);
    });
    Task<std::vector<int>> all = WhenAll(std::move(tasks));
    // The number of rounds is bounded, so a lost wakeup fails the assertion below instead of
    // hanging.
    for (int i = 0; i < 5000 && !all.IsCompleted(); ++i) {
        scheduler.Pump();
        std::this_thread::sleep_for(100us);
    }
    setter.join();
    ASSERT_TRUE(all.IsCompleted());
    const std::vector<int>& results = all.Result();
    for (int i = 0; i < kTasks; ++i)
        EXPECT_EQ(results[i], i + 1);
    EXPECT_EQ(wrongThread.load(), 0);
    // Every slot taken was released, so the count is back at its initial 4.
    EXPECT_EQ(gate.CurrentCount(), 4);
}

TEST_F(ThreadStress, CancelRacingTheTimerResumesExactlyOnce)
{
    constexpr int kTasks = 300;
    std::vector<CancellationTokenSource> sources(kTasks);
    std::atomic<int> resumed{0};
    auto wait = [](CancellationToken token, std::atomic<int>& count) -> Task<> {
        try {
            co_await Delay(1ms, token);
        } catch (const OperationCanceledException&) {
        }
        // Reached both when the timer wins and when the cancel wins. A total of 300 therefore
        // means one resumption for each task.
        ++count;
    };
    std::vector<Task<>> tasks;
    for (auto& source : sources)
        tasks.push_back(wait(source.Token(), resumed));
    std::thread canceller([&] {
        for (auto& source : sources)
            source.Cancel();
    });
    clock.Advance(1ms);
    frames.Advance(0.001);
    scheduler.Pump();
    canceller.join();
    // Cancels from the other thread may have queued resumptions after the first pump, so these
    // steps let them run.
    for (int i = 0; i < 3; ++i)
        Step();
    EXPECT_EQ(resumed.load(), kTasks);
    for (auto& t : tasks)
        EXPECT_TRUE(t.IsCompletedSuccessfully());
}

} // namespace
} // namespace engine

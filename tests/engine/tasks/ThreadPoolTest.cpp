/*
 * Checks that a pool runs its jobs on its own workers and that a throwing job is reported instead
 * of lost. Each pool lives in an inner block, because its destructor finishes the queued jobs and
 * the counts are final only after that.
 */
#include "engine/tasks/ThreadPool.hpp"

#include <atomic>
#include <mutex>
#include <set>
#include <stdexcept>
#include <thread>

#include <gtest/gtest.h>

#include "engine/tasks/Task.hpp"

namespace engine {
namespace {

TEST(ThreadPool, RunsEveryJobOnItsFixedWorkersBeforeItEnds)
{
    std::atomic<int> done{0};
    std::mutex mutex;
    std::set<std::thread::id> threads;
    {
        ThreadPool pool{3};
        EXPECT_EQ(pool.Size(), 3u);
        EXPECT_FALSE(pool.IsPoolThread());
        for (int i = 0; i < 200; ++i) {
            pool.Post([&, &p = pool] {
                EXPECT_TRUE(p.IsPoolThread());
                std::lock_guard lock{mutex};
                threads.insert(std::this_thread::get_id());
                ++done;
            });
        }
    }
    EXPECT_EQ(done.load(), 200);
    EXPECT_LE(threads.size(), 3u);
    // The posting thread never ran a job itself, not even while the pool was shutting down.
    EXPECT_EQ(threads.count(std::this_thread::get_id()), 0u);
}

TEST(ThreadPool, ThrowingJobReachesTheUnobservedHook)
{
    std::atomic<int> reported{0};
    auto previous = SetUnobservedExceptionHandler([&](std::exception_ptr) { ++reported; });
    {
        ThreadPool pool{1};
        pool.Post([] { throw std::runtime_error("job failed"); });
        pool.Post([] {});
    }
    // The hook refers to a local counter, so it is put back before the test returns.
    SetUnobservedExceptionHandler(previous);
    EXPECT_EQ(reported.load(), 1);
}

} // namespace
} // namespace engine

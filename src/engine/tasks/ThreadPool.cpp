/*
 * Runs posted jobs on a fixed group of threads that share one queue guarded by mutex_. Post
 * appends a job and wakes a worker; Run takes the front job and releases the lock before calling
 * it, so a job may itself call Post. Destruction sets stopping_, and workers leave once the queue
 * is empty.
 */
#include "engine/tasks/ThreadPool.hpp"

#include <algorithm>
#include <exception>

#include "engine/tasks/Task.hpp"

namespace engine {

namespace {
// Set by Run on its own thread, so IsPoolThread can compare it without taking the lock.
thread_local const ThreadPool* t_currentPool = nullptr;
}

ThreadPool::ThreadPool(std::size_t threadCount)
{
    threadCount = std::max<std::size_t>(threadCount, 1);
    workers_.reserve(threadCount);
    for (std::size_t i = 0; i < threadCount; ++i)
        workers_.emplace_back([this] { Run(); });
}

ThreadPool::~ThreadPool()
{
    {
        std::lock_guard lock{mutex_};
        // Written under the mutex so that a worker between testing its predicate and going to
        // sleep cannot miss the wake-up.
        stopping_ = true;
    }
    wake_.notify_all();
    for (auto& worker : workers_)
        worker.join();
}

std::size_t ThreadPool::DefaultThreadCount()
{
    const unsigned cores = std::thread::hardware_concurrency();
    return std::clamp<std::size_t>(cores > 1 ? cores - 1 : 1, 1, 8);
}

bool ThreadPool::IsPoolThread() const
{
    return t_currentPool == this;
}

void ThreadPool::Post(std::function<void()> job)
{
    {
        std::lock_guard lock{mutex_};
        if (!stopping_) {
            jobs_.push_back(std::move(job));
            wake_.notify_one();
            return;
        }
    }
    try {
        job();
    } catch (...) {
        ReportUnobservedException(std::current_exception());
    }
}

void ThreadPool::Post(std::coroutine_handle<> handle)
{
    Post(std::function<void()>{[handle] { handle.resume(); }});
}

void ThreadPool::Run()
{
    t_currentPool = this;
    for (;;) {
        std::function<void()> job;
        {
            std::unique_lock lock{mutex_};
            wake_.wait(lock, [this] { return stopping_ || !jobs_.empty(); });
            if (jobs_.empty()) return;
            job = std::move(jobs_.front());
            jobs_.pop_front();
        }
        try {
            job();
        } catch (...) {
            ReportUnobservedException(std::current_exception());
        }
    }
}

} // namespace engine

#pragma once

/// A fixed set of worker threads for work sent off the main thread.

#include <condition_variable>
#include <coroutine>
#include <cstddef>
#include <deque>
#include <functional>
#include <mutex>
#include <thread>
#include <vector>

namespace engine {

/// Jobs run in posting order across the workers. A throwing job goes to the unobserved-exception hook. The
/// destructor finishes every queued job, then joins; jobs posted after that run on the posting thread.
class ThreadPool
{
public:
    explicit ThreadPool(std::size_t threadCount = DefaultThreadCount());
    ~ThreadPool();
    ThreadPool(const ThreadPool&) = delete;
    ThreadPool& operator=(const ThreadPool&) = delete;

    void Post(std::function<void()> job);
    void Post(std::coroutine_handle<> handle);

    std::size_t Size() const { return workers_.size(); }
    /// Whether the calling thread is one of this pool's workers.
    bool IsPoolThread() const;

    /// The machine's cores minus one for the main thread, between 1 and 8.
    static std::size_t DefaultThreadCount();

private:
    void Run();

    mutable std::mutex mutex_;
    std::condition_variable wake_;
    std::deque<std::function<void()>> jobs_;
    bool stopping_ = false;
    std::vector<std::thread> workers_;
};

} // namespace engine

#pragma once

/// Task<T>: an eagerly started coroutine whose result or fault is awaited with co_await.

#include <atomic>
#include <coroutine>
#include <cstdint>
#include <exception>
#include <functional>
#include <optional>
#include <stdexcept>
#include <type_traits>
#include <utility>

namespace engine {

using UnobservedExceptionHandler = std::function<void(std::exception_ptr)>;

/// Sets the hook that receives faults nobody awaited (a task dropped or forgotten with a stored fault, a
/// throwing job on the pool). Returns the previous hook; an empty one restores the default, which logs an
/// error. Cancellations are never reported. Any thread.
UnobservedExceptionHandler SetUnobservedExceptionHandler(UnobservedExceptionHandler handler);
void ReportUnobservedException(std::exception_ptr fault) noexcept;
/// Whether the fault is an OperationCanceledException.
bool IsCancellation(const std::exception_ptr& fault) noexcept;

enum class TaskStatus
{
    Pending,
    Succeeded,
    Faulted,
    Canceled,
};

template <class T = void> class Task;

namespace detail {

/// Posts the handle to the current scheduler when this thread is not its main thread. False when the caller
/// should resume it right here (on the main thread, or no scheduler is current).
bool PostToMainThread(std::coroutine_handle<> handle) noexcept;
/// Whether a scheduler is current and this is its main thread.
bool OnMainThread() noexcept;

/// The shared part of every task's promise. The frame is freed when both the Task and the running coroutine
/// have let go of it, so a dropped Task never cuts a coroutine short.
struct PromiseBase
{
    static constexpr uintptr_t kDone = 1;
    static constexpr uintptr_t kOnMain = 2; // the awaiter wants to continue on the main thread

    std::atomic<uintptr_t> continuation{0};
    std::atomic<int> refs{2};
    std::atomic<bool> observed{false};
    std::exception_ptr exception;
    bool canceled = false;

    std::suspend_never initial_suspend() noexcept { return {}; }

    struct FinalAwaiter
    {
        bool await_ready() noexcept { return false; }
        template <class P> std::coroutine_handle<> await_suspend(std::coroutine_handle<P> self) noexcept
        {
            PromiseBase& p = self.promise();
            const uintptr_t prev = p.continuation.exchange(kDone, std::memory_order_acq_rel);
            std::coroutine_handle<> next = std::noop_coroutine();
            if (prev != 0) {
                auto awaiting = std::coroutine_handle<>::from_address(reinterpret_cast<void*>(prev & ~kOnMain));
                if (!(prev & kOnMain) || !PostToMainThread(awaiting)) next = awaiting;
            }
            if (p.refs.fetch_sub(1, std::memory_order_acq_rel) == 1) {
                p.ReportIfUnobserved();
                self.destroy();
            }
            return next;
        }
        void await_resume() noexcept {}
    };
    FinalAwaiter final_suspend() noexcept { return {}; }

    void unhandled_exception() noexcept
    {
        exception = std::current_exception();
        canceled = IsCancellation(exception);
    }

    bool Done() const noexcept { return continuation.load(std::memory_order_acquire) == kDone; }

    void ReportIfUnobserved() noexcept
    {
        if (exception && !canceled && !observed.load(std::memory_order_acquire)) ReportUnobservedException(exception);
    }

    void RethrowIfFaulted()
    {
        if (exception) {
            observed.store(true, std::memory_order_release);
            std::rethrow_exception(exception);
        }
    }
};

template <class T> struct Promise : PromiseBase
{
    std::optional<T> value;

    Task<T> get_return_object() noexcept;
    // By value, so `co_return {a, b};` and converting returns work.
    void return_value(T v) { value.emplace(std::move(v)); }
};

template <> struct Promise<void> : PromiseBase
{
    Task<void> get_return_object() noexcept;
    void return_void() noexcept {}
};

} // namespace detail

/// Starts running when called, up to its first real suspension. Awaiting it (once at a time) gives its result
/// or rethrows its fault. Dropping the Task lets the coroutine run on; Forget() says so explicitly. A fault
/// that nobody observes reaches the unobserved-exception hook when both are done.
/// With g++ 12, a temporary that is not moved from (a lambda, an object bound to a const&) inside a co_await
/// expression is destroyed twice when the awaited task faults or is cancelled: start such a call in a statement
/// of its own (`Task<> t = Load(Options{}); co_await t;`).
template <class T> class [[nodiscard]] Task
{
public:
    using promise_type = detail::Promise<T>;
    using Handle = std::coroutine_handle<promise_type>;

    Task() = default;
    Task(const Task&) = delete;
    Task& operator=(const Task&) = delete;
    Task(Task&& other) noexcept : handle_(std::exchange(other.handle_, nullptr)) {}
    Task& operator=(Task&& other) noexcept
    {
        if (this != &other) {
            Release();
            handle_ = std::exchange(other.handle_, nullptr);
        }
        return *this;
    }
    ~Task() { Release(); }

    bool IsValid() const noexcept { return static_cast<bool>(handle_); }
    bool IsCompleted() const noexcept { return handle_ && handle_.promise().Done(); }

    TaskStatus Status() const noexcept
    {
        if (!IsCompleted()) return TaskStatus::Pending;
        const auto& p = handle_.promise();
        if (!p.exception) return TaskStatus::Succeeded;
        return p.canceled ? TaskStatus::Canceled : TaskStatus::Faulted;
    }
    bool IsFaulted() const noexcept { return Status() == TaskStatus::Faulted; }
    bool IsCanceled() const noexcept { return Status() == TaskStatus::Canceled; }
    bool IsCompletedSuccessfully() const noexcept { return Status() == TaskStatus::Succeeded; }

    /// The stored fault of a completed task (null when none); reading it counts as observing it.
    std::exception_ptr Exception() const
    {
        if (!IsCompleted()) return nullptr;
        auto& p = handle_.promise();
        p.observed.store(true, std::memory_order_release);
        return p.exception;
    }

    /// The result of a completed task, or its fault rethrown. Throws std::logic_error while pending.
    decltype(auto) Result()
    {
        if (!IsCompleted()) throw std::logic_error("Task result read before the task completed");
        auto& p = handle_.promise();
        p.RethrowIfFaulted();
        if constexpr (!std::is_void_v<T>) return static_cast<T&>(*p.value);
    }

    /// Lets the coroutine run on by itself; its fault, if any, goes to the unobserved-exception hook.
    void Forget() noexcept { Release(); }

    auto operator co_await() & noexcept { return Awaiter<false>{this, {}}; }
    auto operator co_await() && noexcept { return Awaiter<true>{nullptr, std::move(*this)}; }

private:
    friend struct detail::Promise<T>;
    explicit Task(Handle handle) noexcept : handle_(handle) {}

    void Release() noexcept
    {
        if (!handle_) return;
        auto& p = handle_.promise();
        if (p.refs.fetch_sub(1, std::memory_order_acq_rel) == 1) {
            p.ReportIfUnobserved();
            handle_.destroy();
        }
        handle_ = nullptr;
    }

    template <bool Owning> struct Awaiter
    {
        Task* ref;
        Task owned;

        Task& task() noexcept { return Owning ? owned : *ref; }

        bool await_ready()
        {
            if (!task().handle_) throw std::logic_error("Awaited an empty Task");
            return task().handle_.promise().Done();
        }
        bool await_suspend(std::coroutine_handle<> awaiting)
        {
            auto& p = task().handle_.promise();
            uintptr_t link = reinterpret_cast<uintptr_t>(awaiting.address());
            if (detail::OnMainThread()) link |= detail::PromiseBase::kOnMain;
            uintptr_t expected = 0;
            if (p.continuation.compare_exchange_strong(expected, link, std::memory_order_acq_rel,
                                                       std::memory_order_acquire))
                return true;
            if (expected == detail::PromiseBase::kDone) return false;
            throw std::logic_error("A Task is awaited by two coroutines at once");
        }
        decltype(auto) await_resume()
        {
            auto& p = task().handle_.promise();
            p.RethrowIfFaulted();
            if constexpr (std::is_void_v<T>)
                return;
            else if constexpr (Owning)
                return T(std::move(*p.value));
            else
                return static_cast<T&>(*p.value);
        }
    };

    Handle handle_;
};

namespace detail {
template <class T> Task<T> Promise<T>::get_return_object() noexcept
{
    return Task<T>{std::coroutine_handle<Promise<T>>::from_promise(*this)};
}
inline Task<void> Promise<void>::get_return_object() noexcept
{
    return Task<void>{std::coroutine_handle<Promise<void>>::from_promise(*this)};
}
} // namespace detail

/// Already completed tasks.
inline Task<> CompletedTask()
{
    co_return;
}
template <class T> Task<std::decay_t<T>> FromResult(T value)
{
    co_return std::move(value);
}
template <class T = void> Task<T> FromException(std::exception_ptr fault)
{
    co_await std::suspend_never{};
    std::rethrow_exception(fault);
}

} // namespace engine

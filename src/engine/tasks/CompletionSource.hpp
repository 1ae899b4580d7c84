/*
 * Lets ordinary code finish a task that coroutines await. Each TrySet* passes a setter to
 * Complete, which applies it under the mutex if the state is still Pending and then completes the
 * queued wait nodes. Task() returns a coroutine that waits on the core and reads the outcome
 * through Get. Source copies share an Owner whose destructor cancels, while tasks hold just the
 * core, so a waiting task does not keep the Owner alive.
 */
#pragma once

/// A task completed by hand: by a callback, another thread, or an event.

#include <exception>
#include <memory>
#include <mutex>
#include <optional>
#include <stdexcept>
#include <type_traits>
#include <utility>
#include <variant>
#include <vector>

#include "engine/tasks/Cancellation.hpp"
#include "engine/tasks/Scheduler.hpp"
#include "engine/tasks/Task.hpp"

namespace engine {

namespace detail {

// state_ leaves Pending at most once, and value_ or error_ is written under the same lock, so
// whoever sees Succeeded also finds a value. For void the value is a std::monostate.
template <class T> class CompletionCore
{
public:
    using Stored = std::conditional_t<std::is_void_v<T>, std::monostate, T>;

    // The setter must give state_ a final value; if it stayed Pending, waiters would wake without
    // an outcome and a second call could win too.
    template <class Set> bool Complete(Set&& set)
    {
        std::vector<std::shared_ptr<WaitNode>> waiters;
        {
            std::lock_guard lock{mutex_};
            if (state_ != State::Pending) return false;
            set(*this);
            waiters.swap(waiters_);
        }
        // Runs after unlocking, because a resumed waiter calls Get, which takes the same mutex.
        for (auto& node : waiters)
            node->Complete(WaitNode::Fired);
        return true;
    }

    bool IsCompleted() const
    {
        std::lock_guard lock{mutex_};
        return state_ != State::Pending;
    }

    struct Awaiter
    {
        std::shared_ptr<CompletionCore> core;
        bool await_ready() const { return core->IsCompleted(); }
        bool await_suspend(std::coroutine_handle<> handle)
        {
            auto node = std::make_shared<WaitNode>();
            node->handle = handle;
            node->scheduler = MainThreadScheduler::TryCurrent();
            std::lock_guard lock{core->mutex_};
            // Complete may have run since await_ready. A node added after its swap would never be
            // woken, so returning false lets the coroutine carry on at once.
            if (core->state_ != State::Pending) return false;
            core->waiters_.push_back(std::move(node));
            return true;
        }
        void await_resume() const noexcept {}
    };

    // Call only once completed, as value_ is empty while Pending. It returns a copy because
    // several tasks may read the same result.
    Stored Get() const
    {
        std::lock_guard lock{mutex_};
        if (state_ == State::Faulted) std::rethrow_exception(error_);
        if (state_ == State::Canceled) throw OperationCanceledException();
        return *value_;
    }

    enum class State
    {
        Pending,
        Succeeded,
        Faulted,
        Canceled,
    };
    State state_ = State::Pending;
    std::optional<Stored> value_;
    std::exception_ptr error_;

private:
    mutable std::mutex mutex_;
    std::vector<std::shared_ptr<WaitNode>> waiters_;
};

} // namespace detail

/// Copies share one completion. The first TrySet* wins. When the last copy goes away still pending, the
/// tasks waiting on it are cancelled rather than left hanging. Any thread; waiters continue on the main
/// thread.
template <class T = void> class CompletionSource
{
public:
    using Stored = typename detail::CompletionCore<T>::Stored;

    CompletionSource() : owner_(std::make_shared<Owner>()) {}

    template <class U = T>
    requires(!std::is_void_v<U>) bool TrySetResult(U value)
    {
        return Shared().Complete([&](auto& core) {
            // The value goes in before the state: if its move throws, the source is still Pending
            // and can be completed later.
            core.value_.emplace(std::move(value));
            core.state_ = CoreType::State::Succeeded;
        });
    }
    template <class U = T>
    requires std::is_void_v<U>
    bool TrySetResult()
    {
        return Shared().Complete([](auto& core) {
            // Fills in the monostate, so that Get can dereference value_ for void as well.
            core.value_.emplace();
            core.state_ = CoreType::State::Succeeded;
        });
    }
    bool TrySetException(std::exception_ptr fault)
    {
        // Get passes error_ to std::rethrow_exception, which must not receive null.
        if (!fault) throw std::invalid_argument("TrySetException needs an exception");
        return Shared().Complete([&](auto& core) {
            core.error_ = std::move(fault);
            // A cancellation exception becomes Canceled, and Get then throws a new
            // OperationCanceledException instead of the stored one.
            core.state_ = IsCancellation(core.error_) ? CoreType::State::Canceled : CoreType::State::Faulted;
        });
    }
    bool TrySetCanceled()
    {
        return owner_->Shared->Complete([](auto& core) { core.state_ = CoreType::State::Canceled; });
    }

    /// As TrySet*, but completing twice throws std::logic_error.
    template <class... A> void SetResult(A&&... value)
    {
        if (!TrySetResult(std::forward<A>(value)...)) throw std::logic_error("CompletionSource is already completed");
    }
    void SetException(std::exception_ptr fault)
    {
        if (!TrySetException(std::move(fault))) throw std::logic_error("CompletionSource is already completed");
    }

    bool IsCompleted() const { return owner_->Shared->IsCompleted(); }

    /// A task that completes with the source; may be called many times (each result is a copy).
    engine::Task<T> Task() const { return Await(owner_->Shared); }

private:
    using CoreType = detail::CompletionCore<T>;
    // Destroyed with the last source copy. After an earlier completion its Complete call returns
    // false and changes nothing.
    struct Owner
    {
        std::shared_ptr<CoreType> Shared = std::make_shared<CoreType>();
        ~Owner()
        {
            Shared->Complete([](auto& core) { core.state_ = CoreType::State::Canceled; });
        }
    };

    CoreType& Shared() { return *owner_->Shared; }

    // Static and given the core by value: holding the Owner in the coroutine frame would keep it
    // from being destroyed while the task waits, so the cancellation would not come.
    static engine::Task<T> Await(std::shared_ptr<detail::CompletionCore<T>> core)
    {
        typename detail::CompletionCore<T>::Awaiter awaiter{core}; // named: see Delay.cpp
        co_await awaiter;
        // For void, Get is called just to throw a stored fault or cancellation.
        if constexpr (std::is_void_v<T>)
            core->Get();
        else
            co_return core->Get();
    }

    std::shared_ptr<Owner> owner_;
};

} // namespace engine

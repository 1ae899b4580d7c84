#pragma once

/// Cooperative cancellation: a source cancels, tokens observe, registrations run callbacks on cancel.

#include <chrono>
#include <cstdint>
#include <functional>
#include <initializer_list>
#include <memory>
#include <stdexcept>

namespace engine {

/// Thrown by a wait that was cancelled. Never reported as an unobserved fault.
class OperationCanceledException : public std::runtime_error
{
public:
    OperationCanceledException() : std::runtime_error("The operation was canceled.") {}
};

namespace detail {
class CancelState;
}

/// Move-only handle of one registered callback; unregisters when it ends.
class CancellationRegistration
{
public:
    CancellationRegistration() = default;
    CancellationRegistration(std::weak_ptr<detail::CancelState> state, uint64_t id) : state_(std::move(state)), id_(id)
    {}
    CancellationRegistration(const CancellationRegistration&) = delete;
    CancellationRegistration& operator=(const CancellationRegistration&) = delete;
    CancellationRegistration(CancellationRegistration&& other) noexcept;
    CancellationRegistration& operator=(CancellationRegistration&& other) noexcept;
    ~CancellationRegistration() { Unregister(); }

    /// After this returns the callback will not start (it may be running on another thread right now).
    void Unregister() noexcept;

private:
    std::weak_ptr<detail::CancelState> state_;
    uint64_t id_ = 0;
};

/// A view of a source's cancellation. A default token is never cancelled. Cheap to copy; any thread.
class CancellationToken
{
public:
    CancellationToken() = default;
    static CancellationToken None() { return {}; }

    bool IsCancellationRequested() const;
    bool CanBeCanceled() const { return state_ != nullptr; }
    /// Throws OperationCanceledException when cancelled.
    void ThrowIfCancellationRequested() const;
    /// Runs the callback once on cancel, on the thread that cancels; at once when already cancelled.
    [[nodiscard]] CancellationRegistration Register(std::function<void()> callback) const;

private:
    friend class CancellationTokenSource;
    explicit CancellationToken(std::shared_ptr<detail::CancelState> state) : state_(std::move(state)) {}
    std::shared_ptr<detail::CancelState> state_;
};

/// Owns a cancellation. Dropping the source does not cancel its tokens. Any thread.
class CancellationTokenSource
{
public:
    CancellationTokenSource();
    ~CancellationTokenSource();
    CancellationTokenSource(const CancellationTokenSource&) = delete;
    CancellationTokenSource& operator=(const CancellationTokenSource&) = delete;
    CancellationTokenSource(CancellationTokenSource&&) noexcept = default;
    CancellationTokenSource& operator=(CancellationTokenSource&&) noexcept = default;

    CancellationToken Token() const;
    bool IsCancellationRequested() const;
    /// Runs the registered callbacks in registration order; later calls do nothing. If callbacks throw, all
    /// still run and the first exception is rethrown.
    void Cancel();
    /// Cancels after this much real time on the current MainThreadScheduler.
    void CancelAfter(std::chrono::milliseconds delay);

    /// A source that is also cancelled when any of the given tokens is.
    static CancellationTokenSource CreateLinked(std::initializer_list<CancellationToken> tokens);

private:
    std::shared_ptr<detail::CancelState> state_;
};

} // namespace engine

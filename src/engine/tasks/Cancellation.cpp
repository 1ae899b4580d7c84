/*
 * Implements cancellation around one shared CancelState: sources and tokens own it, while
 * registrations hold it weakly and name their callback by id. Register stores a callback, or runs
 * it on the spot when the state is already cancelled. Cancel sets the flag once and then runs the
 * stored callbacks without the lock. CancelAfter and CreateLinked reach their target through a
 * weak pointer, so neither keeps it alive.
 */
#include "engine/tasks/Cancellation.hpp"

#include <atomic>
#include <exception>
#include <map>
#include <mutex>
#include <utility>
#include <vector>

#include "engine/tasks/Delay.hpp"

namespace engine {
namespace detail {

class CancelState
{
public:
    bool Canceled() const { return canceled_.load(std::memory_order_acquire); }

    /// 0 when already cancelled (the caller runs the callback itself).
    uint64_t Add(std::function<void()>& callback)
    {
        std::lock_guard lock{mutex_};
        // Tested under the lock that Cancel takes, so a callback is either in the map before the
        // swap or refused with 0, and none is lost. A refused callback has not been moved from.
        if (Canceled()) return 0;
        callbacks_.emplace_hint(callbacks_.end(), nextId_, std::move(callback));
        return nextId_++;
    }

    void Remove(uint64_t id)
    {
        std::lock_guard lock{mutex_};
        callbacks_.erase(id);
    }

    void Cancel()
    {
        // Callbacks run from this local map with the mutex free, so one that registers or
        // unregisters on the same state does not deadlock.
        std::map<uint64_t, std::function<void()>> callbacks;
        {
            std::lock_guard lock{mutex_};
            if (Canceled()) return;
            canceled_.store(true, std::memory_order_release);
            callbacks.swap(callbacks_);
        }
        std::exception_ptr first;
        for (auto& [id, callback] : callbacks) {
            try {
                callback();
            } catch (...) {
                if (!first) first = std::current_exception();
            }
        }
        if (first) std::rethrow_exception(first);
    }

    // Destroying the state ends these registrations, so long-lived tokens do not pile up callbacks
    // for linked sources that are gone.
    std::vector<CancellationRegistration> Links; // to the tokens a linked source follows

private:
    std::mutex mutex_;
    std::atomic<bool> canceled_{false};
    // Ordered by id, i.e. registration order; a map keeps unregistering cheap with many pending waits.
    std::map<uint64_t, std::function<void()>> callbacks_;
    // Starts at 1 because 0 means "no registration".
    uint64_t nextId_ = 1;
};

} // namespace detail

CancellationRegistration::CancellationRegistration(CancellationRegistration&& other) noexcept
    : state_(std::move(other.state_)), id_(other.id_)
{
    other.id_ = 0;
}

CancellationRegistration& CancellationRegistration::operator=(CancellationRegistration&& other) noexcept
{
    if (this != &other) {
        // The old registration must end first; overwriting its id would leave its callback in the
        // map with no handle to remove it.
        Unregister();
        state_ = std::move(other.state_);
        id_ = other.id_;
        other.id_ = 0;
    }
    return *this;
}

void CancellationRegistration::Unregister() noexcept
{
    if (id_ == 0) return;
    if (auto state = state_.lock()) state->Remove(id_);
    state_.reset();
    id_ = 0;
}

bool CancellationToken::IsCancellationRequested() const
{
    return state_ && state_->Canceled();
}

void CancellationToken::ThrowIfCancellationRequested() const
{
    if (IsCancellationRequested()) throw OperationCanceledException();
}

CancellationRegistration CancellationToken::Register(std::function<void()> callback) const
{
    if (!state_ || !callback) return {};
    const uint64_t id = state_->Add(callback);
    // Add left the callback in place, so it runs here on the calling thread, and whatever it
    // throws reaches the caller of Register.
    if (id == 0) {
        callback();
        return {};
    }
    return CancellationRegistration{state_, id};
}

CancellationTokenSource::CancellationTokenSource() : state_(std::make_shared<detail::CancelState>()) {}

CancellationTokenSource::~CancellationTokenSource() = default;

CancellationToken CancellationTokenSource::Token() const
{
    return CancellationToken{state_};
}

bool CancellationTokenSource::IsCancellationRequested() const
{
    return state_ && state_->Canceled();
}

void CancellationTokenSource::Cancel()
{
    // A moved-from source has no state.
    if (!state_) return;
    // Held, so a callback that destroys this source does not pull the state away mid-call.
    std::shared_ptr<detail::CancelState> state = state_;
    state->Cancel();
}

void CancellationTokenSource::CancelAfter(std::chrono::milliseconds delay)
{
    if (!state_ || state_->Canceled()) return;
    std::weak_ptr<detail::CancelState> weak = state_;
    // The lambda takes parameters instead of captures: the closure is a temporary, and a coroutine
    // resumed after the delay would read captures from a destroyed object.
    [](std::weak_ptr<detail::CancelState> target, std::chrono::milliseconds wait) -> Task<> {
        co_await Delay(wait);
        if (auto state = target.lock()) state->Cancel();
    }(std::move(weak), delay)
                                                                                         .Forget();
}

CancellationTokenSource CancellationTokenSource::CreateLinked(std::initializer_list<CancellationToken> tokens)
{
    CancellationTokenSource linked;
    std::weak_ptr<detail::CancelState> weak = linked.state_;
    for (const CancellationToken& token : tokens) {
        // A token that is already cancelled runs this inside Register, so the linked source can be
        // returned already cancelled.
        auto registration = token.Register([weak] {
            if (auto state = weak.lock()) state->Cancel();
        });
        linked.state_->Links.push_back(std::move(registration));
    }
    return linked;
}

} // namespace engine

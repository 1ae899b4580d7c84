#pragma once

/// The lifetime of an object whose coroutines wait on things that can outlive it (a backend reply, a task of a
/// longer-lived service, a timer): a wait passed through `Guard` resumes its caller only while the owner is there.
/// Once the owner has gone the caller is parked for good, since resuming it would run on in freed memory and a
/// cancellation would too (its catch still belongs to the gone owner).

#include <coroutine>
#include <exception>
#include <memory>
#include <optional>
#include <type_traits>
#include <utility>

#include "engine/tasks/Task.hpp"

namespace engine {

class OwnerLifetime
{
public:
    OwnerLifetime() = default;
    ~OwnerLifetime() { *alive_ = false; }
    OwnerLifetime(const OwnerLifetime&) = delete;
    OwnerLifetime& operator=(const OwnerLifetime&) = delete;

    /// Waits for `task`; its result or fault reaches the caller only while the owner is still there. Start it in
    /// a statement of its own (`Task<T> t = life.Guard(Call()); co_await t;`).
    template <class T> Task<T> Guard(Task<T> task) const { return Guarded(alive_, std::move(task)); }

private:
    /// Never resumes what awaits it.
    struct Parked
    {
        bool await_ready() const noexcept { return false; }
        void await_suspend(std::coroutine_handle<>) const noexcept {}
        void await_resume() const noexcept {}
    };

    // Static, holding the flag itself: this frame outlives the owner.
    template <class T> static Task<T> Guarded(std::shared_ptr<const bool> alive, Task<T> task)
    {
        std::exception_ptr failed;
        if constexpr (std::is_void_v<T>) {
            try {
                co_await std::move(task);
            } catch (...) {
                failed = std::current_exception();
            }
            if (!*alive) co_await Parked{};
            if (failed) std::rethrow_exception(failed);
        } else {
            std::optional<T> result;
            try {
                result.emplace(co_await std::move(task));
            } catch (...) {
                failed = std::current_exception();
            }
            if (!*alive) co_await Parked{};
            if (failed) std::rethrow_exception(failed);
            co_return std::move(*result);
        }
    }

    std::shared_ptr<bool> alive_ = std::make_shared<bool>(true);
};

} // namespace engine

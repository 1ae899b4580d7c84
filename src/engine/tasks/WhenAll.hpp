#pragma once

/// Combinators: wait for all of a set of tasks, or for the first of them.

#include <array>
#include <atomic>
#include <cstddef>
#include <exception>
#include <memory>
#include <optional>
#include <stdexcept>
#include <tuple>
#include <type_traits>
#include <utility>
#include <vector>

#include "engine/tasks/CompletionSource.hpp"
#include "engine/tasks/Task.hpp"

namespace engine {

namespace detail {

/// Keeps the fault WhenAll rethrows: the first real fault, else the first cancellation.
struct FaultCollector
{
    std::exception_ptr Fault;
    std::exception_ptr Cancel;

    void Add(std::exception_ptr e)
    {
        if (IsCancellation(e)) {
            if (!Cancel) Cancel = std::move(e);
        } else if (!Fault) {
            Fault = std::move(e);
        }
    }
    void ThrowIfAny() const
    {
        if (Fault) std::rethrow_exception(Fault);
        if (Cancel) std::rethrow_exception(Cancel);
    }
};

template <class T> Task<> AwaitInto(Task<T>& task, std::optional<T>& slot, FaultCollector& faults)
{
    try {
        slot.emplace(co_await task);
    } catch (...) {
        faults.Add(std::current_exception());
    }
}

template <class... Ts, std::size_t... I>
Task<std::tuple<Ts...>> WhenAllTuple(std::index_sequence<I...>, Task<Ts>... tasks)
{
    std::tuple<std::optional<Ts>...> slots;
    FaultCollector faults;
    std::array<Task<>, sizeof...(Ts)> waits{AwaitInto(tasks, std::get<I>(slots), faults)...};
    for (auto& wait : waits)
        co_await wait;
    faults.ThrowIfAny();
    co_return std::tuple<Ts...>{std::move(*std::get<I>(slots))...};
}

template <class R> struct AnyState
{
    std::atomic<bool> Decided{false};
    CompletionSource<R> Source;
};

template <class T, class R> Task<> WatchAny(Task<T> task, std::shared_ptr<AnyState<R>> state, std::size_t index)
{
    std::exception_ptr fault;
    try {
        if constexpr (std::is_same_v<R, std::size_t>) {
            co_await task;
            if (!state->Decided.exchange(true)) state->Source.TrySetResult(index);
        } else {
            T value = co_await task;
            if (!state->Decided.exchange(true)) state->Source.TrySetResult(R{index, std::move(value)});
        }
        co_return;
    } catch (...) {
        fault = std::current_exception();
    }
    if (!state->Decided.exchange(true)) {
        state->Source.TrySetException(fault);
        co_return;
    }
    // A loser's fault nobody can see any more: to the unobserved-exception hook.
    std::rethrow_exception(fault);
}

} // namespace detail

/// Completes when every task has; the results in argument order. When some fault, all are still awaited and
/// the first real fault (else the first cancellation) is rethrown.
template <class T> Task<std::vector<T>> WhenAll(std::vector<Task<T>> tasks)
{
    std::vector<std::optional<T>> slots(tasks.size());
    detail::FaultCollector faults;
    for (std::size_t i = 0; i < tasks.size(); ++i) {
        try {
            slots[i].emplace(co_await tasks[i]);
        } catch (...) {
            faults.Add(std::current_exception());
        }
    }
    faults.ThrowIfAny();
    std::vector<T> results;
    results.reserve(slots.size());
    for (auto& slot : slots)
        results.push_back(std::move(*slot));
    co_return results;
}

inline Task<> WhenAll(std::vector<Task<>> tasks)
{
    detail::FaultCollector faults;
    for (auto& task : tasks) {
        try {
            co_await task;
        } catch (...) {
            faults.Add(std::current_exception());
        }
    }
    faults.ThrowIfAny();
}

/// WhenAll(a, b, ...): void tasks give Task<>, valued ones a tuple (void and valued cannot be mixed).
template <class... Ts>
requires(sizeof...(Ts) > 0) auto WhenAll(Task<Ts>... tasks)
{
    if constexpr ((std::is_void_v<Ts> && ...)) {
        std::vector<Task<>> list;
        list.reserve(sizeof...(Ts));
        (list.push_back(std::move(tasks)), ...);
        return WhenAll(std::move(list));
    } else {
        static_assert(!(std::is_void_v<Ts> || ...), "WhenAll cannot mix void and valued tasks");
        return detail::WhenAllTuple(std::index_sequence_for<Ts...>{}, std::move(tasks)...);
    }
}

/// Completes with the first task to complete: its index and result, or its fault rethrown. The others run on;
/// their later faults go to the unobserved-exception hook. Throws std::invalid_argument for no tasks.
template <class T> Task<std::pair<std::size_t, T>> WhenAny(std::vector<Task<T>> tasks)
{
    if (tasks.empty()) throw std::invalid_argument("WhenAny needs at least one task");
    using R = std::pair<std::size_t, T>;
    auto state = std::make_shared<detail::AnyState<R>>();
    Task<R> first = state->Source.Task();
    for (std::size_t i = 0; i < tasks.size(); ++i)
        detail::WatchAny<T, R>(std::move(tasks[i]), state, i).Forget();
    co_return co_await std::move(first);
}

/// The index of the first void task to complete (or its fault).
inline Task<std::size_t> WhenAny(std::vector<Task<>> tasks)
{
    if (tasks.empty()) throw std::invalid_argument("WhenAny needs at least one task");
    auto state = std::make_shared<detail::AnyState<std::size_t>>();
    Task<std::size_t> first = state->Source.Task();
    for (std::size_t i = 0; i < tasks.size(); ++i)
        detail::WatchAny<void, std::size_t>(std::move(tasks[i]), state, i).Forget();
    co_return co_await std::move(first);
}

/// WhenAny(a, b, ...) of tasks of any types: the index of the first to complete.
template <class... Ts>
requires(sizeof...(Ts) > 1) Task<std::size_t> WhenAny(Task<Ts>... tasks)
{
    auto state = std::make_shared<detail::AnyState<std::size_t>>();
    Task<std::size_t> first = state->Source.Task();
    std::size_t index = 0;
    ((detail::WatchAny<Ts, std::size_t>(std::move(tasks), state, index++).Forget()), ...);
    co_return co_await std::move(first);
}

} // namespace engine

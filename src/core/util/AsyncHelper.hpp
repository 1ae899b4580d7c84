#pragma once

/// Turns callback-style service calls into awaitable tasks.

#include <functional>
#include <memory>
#include <stdexcept>
#include <string>

#include "core/util/TextOf.hpp"
#include "engine/tasks/CompletionSource.hpp"
#include "engine/tasks/Task.hpp"

namespace QMX::Core {

/// The failure a callback delivered, with the error object it gave.
template <class T> class AsyncException : public std::runtime_error
{
public:
    explicit AsyncException(T result) : std::runtime_error(TextOf(result)), result_(std::move(result)) {}
    const T& Result() const { return result_; }

private:
    T result_;
};

class AsyncHelper
{
public:
    template <class TResult, class TError>
    using WithCallbacks = std::function<void(std::function<void(TResult)>, std::function<void(TError)>)>;
    template <class TResult> using WithCallback = std::function<void(std::function<void(TResult)>)>;

    /// Calls the method at once; the first callback that answers decides the task (later ones are ignored).
    /// The callbacks may be called on any thread.
    template <class TResult, class TError>
    static engine::Task<TResult> ToAsync(const WithCallbacks<TResult, TError>& methodWithCallbacks)
    {
        engine::CompletionSource<TResult> source;
        methodWithCallbacks([source](TResult result) mutable { source.TrySetResult(std::move(result)); },
                            [source](TError error) mutable {
                                source.TrySetException(
                                    std::make_exception_ptr(AsyncException<TError>(std::move(error))));
                            });
        return source.Task();
    }

    template <class TResult> static engine::Task<TResult> ToAsync(const WithCallback<TResult>& methodWithCallback)
    {
        engine::CompletionSource<TResult> source;
        methodWithCallback([source](TResult result) mutable { source.TrySetResult(std::move(result)); });
        return source.Task();
    }
};

} // namespace QMX::Core

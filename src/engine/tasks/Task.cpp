/*
 * Sends task faults that nobody observed to a replaceable hook, and decides whether a finished
 * task's awaiter has to move to the main thread. The hook is shared between threads behind a
 * mutex, and the thread checks depend on which scheduler is current at the moment of the call.
 */
#include "engine/tasks/Task.hpp"

#include <mutex>

#include "engine/log/Log.hpp"
#include "engine/tasks/Cancellation.hpp"
#include "engine/tasks/Scheduler.hpp"

namespace engine {

namespace {
std::mutex g_handlerMutex;
UnobservedExceptionHandler g_handler;

void DefaultHandler(std::exception_ptr fault)
{
    static const Logger log{"Tasks"};
    try {
        std::rethrow_exception(fault);
    } catch (const std::exception& ex) {
        log.Error(ex, "Unobserved task exception");
    } catch (...) {
        log.Error("Unobserved task exception of an unknown type");
    }
}
} // namespace

UnobservedExceptionHandler SetUnobservedExceptionHandler(UnobservedExceptionHandler handler)
{
    std::lock_guard lock{g_handlerMutex};
    return std::exchange(g_handler, std::move(handler));
}

void ReportUnobservedException(std::exception_ptr fault) noexcept
{
    if (!fault || IsCancellation(fault)) return;
    UnobservedExceptionHandler handler;
    {
        std::lock_guard lock{g_handlerMutex};
        // Copied so the hook runs outside the lock and may itself call
        // SetUnobservedExceptionHandler, which takes the same mutex.
        handler = g_handler;
    }
    try {
        if (handler)
            handler(fault);
        else
            DefaultHandler(fault);
    } catch (...) {
        // A failing crash hook must not take the reporting thread down with it.
    }
}

bool IsCancellation(const std::exception_ptr& fault) noexcept
{
    if (!fault) return false;
    try {
        // An exception_ptr reveals its type only by being rethrown and caught.
        std::rethrow_exception(fault);
    } catch (const OperationCanceledException&) {
        return true;
    } catch (...) {
        return false;
    }
}

namespace detail {

bool PostToMainThread(std::coroutine_handle<> handle) noexcept
{
    MainThreadScheduler* scheduler = MainThreadScheduler::TryCurrent();
    if (!scheduler || scheduler->IsMainThread()) return false;
    // Once posted, the main thread may resume the coroutine at any moment, so the caller must not
    // touch the handle after true.
    scheduler->Post(handle);
    return true;
}

bool OnMainThread() noexcept
{
    MainThreadScheduler* scheduler = MainThreadScheduler::TryCurrent();
    return scheduler && scheduler->IsMainThread();
}

} // namespace detail
} // namespace engine

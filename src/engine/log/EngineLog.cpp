/*
 * Passes engine log lines to stderr and to registered listeners. Write and both Exception
 * overloads build an entry and end in Dispatch, which echoes it and then calls the listeners on
 * the same thread. The listener list is never changed in place: adding or removing swaps in a new
 * copy under a mutex, and Dispatch walks the snapshot it took. An EngineLogListener owns one
 * registration by its id and takes it back when reset or destroyed.
 */
#include "engine/log/EngineLog.hpp"

#include <atomic>
#include <cstdio>
#include <cstdlib>
#include <memory>
#include <mutex>
#include <typeinfo>
#include <utility>
#include <vector>

#include <cxxabi.h>

namespace engine {

namespace {

using Listener = std::function<void(const EngineLogEntry&)>;

struct ListenerEntry
{
    uint64_t Id;
    std::shared_ptr<Listener> Fn;
};

// Mutex guards Listeners and NextId; EchoMutex only keeps echoed lines whole, so a slow stderr
// does not hold up registration. Ids start at 1 because 0 marks a handle that owns nothing.
struct EngineLogState
{
    std::mutex Mutex;
    std::shared_ptr<const std::vector<ListenerEntry>> Listeners = std::make_shared<std::vector<ListenerEntry>>();
    uint64_t NextId = 1;
    std::atomic<bool> Echo{true};
    std::mutex EchoMutex;
};

EngineLogState& State()
{
    // Never destroyed: static objects may still log while the program shuts down.
    static EngineLogState* state = std::make_unique<EngineLogState>().release();
    return *state;
}

// Set while this thread is inside the listener loop. Being per thread, it does not suppress lines
// that other threads write meanwhile.
thread_local bool dispatching = false;

std::string TypeName(const std::type_info& type)
{
    int status = 0;
    // The demangled name is allocated with malloc, hence the free below, which accepts null. If
    // demangling fails, the raw type name is used.
    char* demangled = abi::__cxa_demangle(type.name(), nullptr, nullptr, &status);
    std::string name = status == 0 && demangled ? demangled : type.name();
    std::free(demangled);
    return name;
}

const char* Prefix(EngineLogType type)
{
    switch (type) {
    case EngineLogType::Log:
        return "";
    case EngineLogType::Warning:
        return "Warning: ";
    case EngineLogType::Error:
        return "Error: ";
    case EngineLogType::Exception:
        return "Exception: ";
    }
    return "";
}

} // namespace

EngineLogListener& EngineLogListener::operator=(EngineLogListener&& other) noexcept
{
    // On self-assignment Reset would drop the very registration that is to be kept.
    if (this != &other) {
        Reset();
        id_ = other.id_;
        // Clearing the source leaves one owner; otherwise its destructor would remove the listener
        // that was just moved here.
        other.id_ = 0;
    }
    return *this;
}

void EngineLogListener::Reset()
{
    if (id_ != 0) EngineLog::RemoveListener(id_);
    id_ = 0;
}

void EngineLog::Write(EngineLogType type, std::string_view message, std::string_view stackTrace)
{
    EngineLogEntry entry;
    entry.Type = type;
    entry.Message = std::string(message);
    entry.StackTrace = std::string(stackTrace);
    Dispatch(entry);
}

void EngineLog::Exception(const std::exception& ex, std::string_view stackTrace)
{
    EngineLogEntry entry;
    entry.Type = EngineLogType::Exception;
    entry.Message = ex.what();
    entry.ExceptionType = TypeName(typeid(ex));
    entry.StackTrace = std::string(stackTrace);
    Dispatch(entry);
}

void EngineLog::Exception(std::exception_ptr ex, std::string_view stackTrace)
{
    // Rethrowing a null pointer is undefined, so this check must come first.
    if (!ex) return;
    try {
        // Rethrowing is how the held object's type becomes visible: standard exceptions go to the
        // other overload, anything else is reported as unknown.
        std::rethrow_exception(ex);
    } catch (const std::exception& e) {
        Exception(e, stackTrace);
    } catch (...) {
        EngineLogEntry entry;
        entry.Type = EngineLogType::Exception;
        entry.Message = "unknown exception";
        entry.ExceptionType = "unknown";
        entry.StackTrace = std::string(stackTrace);
        Dispatch(entry);
    }
}

EngineLogListener EngineLog::AddListener(std::function<void(const EngineLogEntry&)> listener)
{
    // An empty function is not registered, and the returned handle is inactive.
    if (!listener) return {};
    auto& s = State();
    std::lock_guard lock(s.Mutex);
    auto next = std::make_shared<std::vector<ListenerEntry>>(*s.Listeners);
    const uint64_t id = s.NextId++;
    next->push_back({id, std::make_shared<Listener>(std::move(listener))});
    s.Listeners = std::move(next);
    return EngineLogListener(id);
}

void EngineLog::RemoveListener(uint64_t id)
{
    auto& s = State();
    std::lock_guard lock(s.Mutex);
    // A dispatch already running keeps the old list, and with it the function, so a listener may
    // still be called once more after its removal. An id not in the list changes nothing.
    auto next = std::make_shared<std::vector<ListenerEntry>>(*s.Listeners);
    std::erase_if(*next, [id](const ListenerEntry& e) { return e.Id == id; });
    s.Listeners = std::move(next);
}

void EngineLog::SetEchoToStderr(bool echo)
{
    State().Echo.store(echo);
}

void EngineLog::Dispatch(const EngineLogEntry& entry)
{
    auto& s = State();
    if (s.Echo.load()) {
        // Built as one string and written in one call, for example "Exception: std::runtime_error:
        // disk full" followed by the stack trace on the next line.
        std::string line = Prefix(entry.Type);
        if (!entry.ExceptionType.empty()) line += entry.ExceptionType + ": ";
        line += entry.Message;
        if (!entry.StackTrace.empty()) line += "\n" + entry.StackTrace;
        line += '\n';
        std::lock_guard lock(s.EchoMutex);
        std::fwrite(line.data(), 1, line.size(), stderr);
    }
    // Checked after the echo, so a line logged by a listener still reaches stderr but does not
    // start another round of listeners.
    if (dispatching) return;
    std::shared_ptr<const std::vector<ListenerEntry>> listeners;
    {
        std::lock_guard lock(s.Mutex);
        // Only the pointer is copied under the lock, so a listener can add or remove listeners
        // without deadlock.
        listeners = s.Listeners;
    }
    dispatching = true;
    for (const auto& l : *listeners) {
        try {
            (*l.Fn)(entry);
        } catch (...) {
            // A failing listener must not stop the others or the code that logged.
        }
    }
    // Always reached, since the loop swallows whatever a listener throws; a flag left set would
    // silence listeners for this thread.
    dispatching = false;
}

} // namespace engine

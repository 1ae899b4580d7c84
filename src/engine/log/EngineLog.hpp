#pragma once

/// The engine's own log: plain, warning, error and exception lines with a message-received event, as the
/// crash handling and the game's console sink expect of a game engine. Uncaught exceptions of frame code and
/// console commands are reported here as exception lines.

#include <cstdint>
#include <exception>
#include <functional>
#include <string>
#include <string_view>

namespace engine {

enum class EngineLogType
{
    Log = 0,
    Warning = 1,
    Error = 2,
    Exception = 3,
};

struct EngineLogEntry
{
    EngineLogType Type = EngineLogType::Log;
    std::string Message;       // for exceptions: what() of the exception
    std::string ExceptionType; // for exceptions: the exception's type name
    std::string StackTrace;    // empty where none is known
};

/// Removes its listener when destroyed.
class EngineLogListener
{
public:
    EngineLogListener() = default;
    explicit EngineLogListener(uint64_t id) : id_(id) {}
    EngineLogListener(EngineLogListener&& other) noexcept : id_(other.id_) { other.id_ = 0; }
    EngineLogListener& operator=(EngineLogListener&& other) noexcept;
    EngineLogListener(const EngineLogListener&) = delete;
    EngineLogListener& operator=(const EngineLogListener&) = delete;
    ~EngineLogListener() { Reset(); }
    void Reset();
    bool Active() const { return id_ != 0; }

private:
    uint64_t id_ = 0;
};

/// Callable from any thread; listeners run on the writing thread, outside any lock, in the order they were
/// added. A listener that writes to the engine log is not called again for that nested line.
class EngineLog
{
public:
    static void Write(EngineLogType type, std::string_view message, std::string_view stackTrace = {});
    static void Log(std::string_view message) { Write(EngineLogType::Log, message); }
    static void Warning(std::string_view message) { Write(EngineLogType::Warning, message); }
    static void Error(std::string_view message) { Write(EngineLogType::Error, message); }
    static void Exception(const std::exception& ex, std::string_view stackTrace = {});
    /// Reports the exception held by the pointer (any type); a null pointer writes nothing.
    static void Exception(std::exception_ptr ex, std::string_view stackTrace = {});

    [[nodiscard]] static EngineLogListener AddListener(std::function<void(const EngineLogEntry&)> listener);
    /// Whether lines are echoed to stderr (on by default).
    static void SetEchoToStderr(bool echo);

private:
    friend class EngineLogListener;
    static void Dispatch(const EngineLogEntry& entry);
    static void RemoveListener(uint64_t id);
};

} // namespace engine

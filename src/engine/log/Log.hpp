#pragma once

/// The structured log: levels, events, sinks, the static Log facade and the per-category Logger.

#include <array>
#include <chrono>
#include <exception>
#include <memory>
#include <span>
#include <string>
#include <string_view>
#include <utility>

#include "engine/log/LogValue.hpp"
#include "engine/log/MessageTemplate.hpp"

namespace engine {

enum class LogLevel
{
    Verbose = 0,
    Debug = 1,
    Information = 2,
    Warning = 3,
    Error = 4,
    Fatal = 5,
};

/// "Verbose", "Debug", "Information", "Warning", "Error", "Fatal".
std::string_view LogLevelName(LogLevel level);
/// Three-letter form for log lines: "VRB", "DBG", "INF", "WRN", "ERR", "FTL".
std::string_view LogLevelShortName(LogLevel level);

struct LogEvent
{
    LogLevel Level = LogLevel::Information;
    std::string Category; // empty for the plain facade
    std::string Template; // the message template as written
    LogProperties Properties;
    std::string Message;   // the rendered template
    std::string Exception; // the exception's full text, empty when none
    std::chrono::system_clock::time_point Timestamp;
};

/// Receives log events. Emit may be called from any thread at the same time; implementations serialise
/// their own state.
class ILogSink
{
public:
    virtual ~ILogSink() = default;
    virtual void Emit(const LogEvent& event) = 0;
};

/// The process-wide log. Sinks see events at or above both the global minimum level and their own.
class Log
{
public:
    static void AddSink(std::shared_ptr<ILogSink> sink, LogLevel minimumLevel = LogLevel::Verbose);
    static void RemoveSink(const std::shared_ptr<ILogSink>& sink);
    static void RemoveAllSinks();
    static void SetMinimumLevel(LogLevel level);
    static LogLevel MinimumLevel();
    /// Whether an event at this level would reach any sink.
    static bool IsEnabled(LogLevel level);

    /// Renders and delivers one event. The templated methods below end here.
    static void Write(LogLevel level, std::string_view category, std::string_view tmpl, std::span<const LogValue> args,
                      std::string_view exception = {});

    template <class... A> static void Verbose(std::string_view tmpl, A&&... args)
    {
        WriteArgs(LogLevel::Verbose, {}, tmpl, {}, std::forward<A>(args)...);
    }
    template <class... A> static void Debug(std::string_view tmpl, A&&... args)
    {
        WriteArgs(LogLevel::Debug, {}, tmpl, {}, std::forward<A>(args)...);
    }
    template <class... A> static void Information(std::string_view tmpl, A&&... args)
    {
        WriteArgs(LogLevel::Information, {}, tmpl, {}, std::forward<A>(args)...);
    }
    template <class... A> static void Warning(std::string_view tmpl, A&&... args)
    {
        WriteArgs(LogLevel::Warning, {}, tmpl, {}, std::forward<A>(args)...);
    }
    template <class... A> static void Warning(const std::exception& ex, std::string_view tmpl, A&&... args)
    {
        WriteArgs(LogLevel::Warning, {}, tmpl, ExceptionText(ex), std::forward<A>(args)...);
    }
    template <class... A> static void Error(std::string_view tmpl, A&&... args)
    {
        WriteArgs(LogLevel::Error, {}, tmpl, {}, std::forward<A>(args)...);
    }
    template <class... A> static void Error(const std::exception& ex, std::string_view tmpl, A&&... args)
    {
        WriteArgs(LogLevel::Error, {}, tmpl, ExceptionText(ex), std::forward<A>(args)...);
    }
    template <class... A> static void Fatal(std::string_view tmpl, A&&... args)
    {
        WriteArgs(LogLevel::Fatal, {}, tmpl, {}, std::forward<A>(args)...);
    }
    template <class... A> static void Fatal(const std::exception& ex, std::string_view tmpl, A&&... args)
    {
        WriteArgs(LogLevel::Fatal, {}, tmpl, ExceptionText(ex), std::forward<A>(args)...);
    }

    /// "<type>: <what>" of an exception, for the event's exception text.
    static std::string ExceptionText(const std::exception& ex);

    template <class... A>
    static void WriteArgs(LogLevel level, std::string_view category, std::string_view tmpl, std::string_view exception,
                          A&&... args)
    {
        if (!IsEnabled(level)) return;
        if constexpr (sizeof...(A) == 0) {
            Write(level, category, tmpl, {}, exception);
        } else {
            const std::array<LogValue, sizeof...(A)> values{LogValue::From(std::forward<A>(args))...};
            Write(level, category, tmpl, values, exception);
        }
    }
};

/// A log with a category (shown by the sinks), e.g. `Logger log{"Persistence"};`.
class Logger
{
public:
    Logger() = default;
    explicit Logger(std::string category) : category_(std::move(category)) {}

    const std::string& Category() const { return category_; }

    template <class... A> void Verbose(std::string_view tmpl, A&&... args) const
    {
        Log::WriteArgs(LogLevel::Verbose, category_, tmpl, {}, std::forward<A>(args)...);
    }
    template <class... A> void Debug(std::string_view tmpl, A&&... args) const
    {
        Log::WriteArgs(LogLevel::Debug, category_, tmpl, {}, std::forward<A>(args)...);
    }
    template <class... A> void Information(std::string_view tmpl, A&&... args) const
    {
        Log::WriteArgs(LogLevel::Information, category_, tmpl, {}, std::forward<A>(args)...);
    }
    template <class... A> void Warning(std::string_view tmpl, A&&... args) const
    {
        Log::WriteArgs(LogLevel::Warning, category_, tmpl, {}, std::forward<A>(args)...);
    }
    template <class... A> void Warning(const std::exception& ex, std::string_view tmpl, A&&... args) const
    {
        Log::WriteArgs(LogLevel::Warning, category_, tmpl, Log::ExceptionText(ex), std::forward<A>(args)...);
    }
    template <class... A> void Error(std::string_view tmpl, A&&... args) const
    {
        Log::WriteArgs(LogLevel::Error, category_, tmpl, {}, std::forward<A>(args)...);
    }
    template <class... A> void Error(const std::exception& ex, std::string_view tmpl, A&&... args) const
    {
        Log::WriteArgs(LogLevel::Error, category_, tmpl, Log::ExceptionText(ex), std::forward<A>(args)...);
    }
    template <class... A> void Fatal(std::string_view tmpl, A&&... args) const
    {
        Log::WriteArgs(LogLevel::Fatal, category_, tmpl, {}, std::forward<A>(args)...);
    }
    template <class... A> void Fatal(const std::exception& ex, std::string_view tmpl, A&&... args) const
    {
        Log::WriteArgs(LogLevel::Fatal, category_, tmpl, Log::ExceptionText(ex), std::forward<A>(args)...);
    }

private:
    std::string category_;
};

} // namespace engine

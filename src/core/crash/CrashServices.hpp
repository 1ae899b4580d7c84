#pragma once

/// What the crash handler needs of the services around it, each as small as it can be: the save store's
/// autosave switch and game id, the analytics queue, and the operating system's restart and quit.

#include <optional>
#include <string>
#include <utility>
#include <vector>

namespace QMX::Core {

class ICrashPersistence
{
public:
    virtual ~ICrashPersistence() = default;
    virtual void SetIsAutoSaveEnabled(bool enabled) = 0;
    /// The game id of the prepared save, none before there is one.
    virtual std::optional<std::string> CurrentGameId() const = 0;
};

/// One property of a telemetry event, internal privacy, no flags.
using TelemetryProperty = std::pair<std::string, std::string>;

class ICrashTelemetry
{
public:
    virtual ~ICrashTelemetry() = default;
    virtual void PushEvent(const std::string& name, std::vector<TelemetryProperty> properties) = 0;
    /// Sends what is queued and stops: later events are not sent.
    virtual void FlushAndStopProcessing() = 0;
};

class IAppLifecycle
{
public:
    virtual ~IAppLifecycle() = default;
    /// False when the app cannot restart itself.
    virtual bool TryRestartingApp() = 0;
    virtual void Quit() = 0;
};

} // namespace QMX::Core

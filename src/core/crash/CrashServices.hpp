#pragma once

/// What the crash handler needs of the services around it, each as small as it can be: the save store's
/// autosave switch and game id, and the operating system's restart and quit.

#include <optional>
#include <string>

#include "core/diagnostics/ITelemetryQueue.hpp"

namespace QMX::Core {

class ICrashPersistence
{
public:
    virtual ~ICrashPersistence() = default;
    virtual void SetIsAutoSaveEnabled(bool enabled) = 0;
    /// The game id of the prepared save, none before there is one.
    virtual std::optional<std::string> CurrentGameId() const = 0;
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

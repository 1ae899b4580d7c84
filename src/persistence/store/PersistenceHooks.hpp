#pragma once

/// What the save store asks of neighbours that the program composes around it (crash screen, analytics,
/// loading screen, recent input, clipboard). Each is optional: without one the store logs and goes on.

#include <chrono>
#include <exception>
#include <optional>
#include <string>
#include <utility>
#include <vector>

namespace QMX::Persistence {

/// The crash handler's entry points the store uses.
class ISaveCrashHandler
{
public:
    virtual ~ISaveCrashHandler() = default;
    /// The crash screen with the translated text of the key (table "QMXLang"), e.g. "ClientIsOutdated".
    virtual void TryCrashingWithSpecialMessage(const std::string& translationKey, std::exception_ptr error,
                                               bool restartRequested) = 0;
    /// The session-error crash screen (a lost or taken-over cloud session), without a restart.
    virtual void TryCrashingWithSessionError(std::exception_ptr error) = 0;
};

using EventProperties = std::vector<std::pair<std::string, std::string>>;

/// The process-wide analytics queue; properties are internal and without flags.
class ISaveAnalytics
{
public:
    virtual ~ISaveAnalytics() = default;
    virtual void PushEvent(const std::string& name, const EventProperties& properties) = 0;
    virtual void PushTelemetryEvent(const std::string& name, const EventProperties& properties) = 0;
};

/// The loading screen's job of type SavePrepare.
class ISaveLoadingJobs
{
public:
    virtual ~ISaveLoadingJobs() = default;
    virtual void AddSavePrepareJob(std::chrono::milliseconds expected) = 0;
    virtual void FinishSavePrepareJob() = 0;
};

/// Whether the player touched the game lately.
class IRecentInput
{
public:
    virtual ~IRecentInput() = default;
    virtual bool HadRecentInput(std::chrono::milliseconds span) const = 0;
};

} // namespace QMX::Persistence

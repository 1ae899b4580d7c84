#pragma once

/// The crash reporter's options and its event processor: each outgoing event gets the game's context and
/// the device's technical properties; events after a crash are tagged and, unless asked otherwise, dropped.
/// Also the scope's tags and user for the crash handler, and a log sink that turns log lines into
/// breadcrumbs and error lines into handled errors.

#include <functional>
#include <optional>
#include <string>
#include <thread>
#include <utility>
#include <vector>

#include <nlohmann/json.hpp>

#include "core/diagnostics/ICrashReportScope.hpp"
#include "core/diagnostics/ITelemetryQueue.hpp"
#include "engine/log/Log.hpp"

namespace QMX::Core {

class CrashReportFile;
struct BuildInfo;

/// Which thread is the main one; stored once at start, before any worker runs.
class ThreadHelper
{
public:
    static void SetMainThread(std::thread::id id);
    static bool IsMainThread();
};

class CrashReportOptionsConfiguration final : public ICrashReportScope
{
public:
    struct Hooks
    {
        std::function<bool()> HasCrashed;
        std::function<std::string()> CurrentRegionId;
        std::function<std::string()> CurrentScene;
        /// Throws when the watcher is not there yet; the processor then logs a warning.
        std::function<std::vector<TelemetryProperty>()> TechProps;
    };

    CrashReportOptionsConfiguration(CrashReportFile& reporter, Hooks hooks);

    bool IsDisabled = false;
    bool ShouldSendPostCrashEvents = false;

    /// Switches reporting on for a shipped build, off for a debuggable one.
    void Configure(const BuildInfo& build);
    void ConfigureGlobalScope() override;
    void SetTag(const std::string& key, const std::string& value) override;
    void SetUserId(const std::string& userId) override;
    std::optional<nlohmann::json> Process(nlohmann::json event) const;
    /// Tags the event "post_crash" = "true" after a crash; true when it did.
    bool TagPostCrashErrors(nlohmann::json& event) const;

private:
    CrashReportFile& reporter_;
    Hooks hooks_;
    bool scopeConfigured_ = false;
};

/// Log lines of information level and above as breadcrumbs, error and fatal lines also as handled errors;
/// values that can log a player in are masked.
class CrashReportLogSink final : public engine::ILogSink
{
public:
    explicit CrashReportLogSink(CrashReportFile& reporter) : reporter_(reporter) {}
    void Emit(const engine::LogEvent& event) override;

private:
    CrashReportFile& reporter_;
};

} // namespace QMX::Core

/*
 * Connects the game to the crash reporter. Configure chooses by build type whether reporting runs
 * and, for a shipped build, installs Process, which adds game context to each outgoing event and
 * decides whether a post-crash one is kept. The log sink is the other way in: it feeds log lines
 * to the same reporter, whose events then pass through Process.
 */
#include "core/diagnostics/CrashReportOptions.hpp"

#include <atomic>

#include "core/diagnostics/BuildInfo.hpp"
#include "core/diagnostics/CrashReportFile.hpp"
#include "core/diagnostics/LogSinks.hpp"
#include "engine/log/EngineLog.hpp"

namespace QMX::Core {

namespace {
// Until SetMainThread is called, this is the thread that ran static initialisation.
std::thread::id gMainThread = std::this_thread::get_id();
const engine::Logger kLog{"CrashReport"};
} // namespace

void ThreadHelper::SetMainThread(std::thread::id id)
{
    gMainThread = id;
}

bool ThreadHelper::IsMainThread()
{
    return std::this_thread::get_id() == gMainThread;
}

CrashReportOptionsConfiguration::CrashReportOptionsConfiguration(CrashReportFile& reporter, Hooks hooks)
    : reporter_(reporter), hooks_(std::move(hooks))
{}

void CrashReportOptionsConfiguration::Configure(const BuildInfo& build)
{
    if (!build.IsDebuggable) {
        engine::EngineLog::Log("Crash reporting is enabled.");
        // The reporter keeps this lambda and it captures `this`, so the configuration must live as
        // long as events can be captured. Each call for a shipped build adds another processor.
        reporter_.AddEventProcessor([this](nlohmann::json e) { return Process(std::move(e)); });
        reporter_.SetTag("env", "REL");
        reporter_.SetTag("release", build.ToAppVersionInfo().VersionName);
        reporter_.SetEnabled(true);
    } else {
        engine::EngineLog::Log("Crash reporting is disabled because the build is debuggable.");
        reporter_.SetEnabled(false);
        IsDisabled = true;
    }
}

void CrashReportOptionsConfiguration::ConfigureGlobalScope()
{
    if (IsDisabled || scopeConfigured_) return;
    scopeConfigured_ = true;
    engine::EngineLog::Log("Crash reporter scope configured.");
}

void CrashReportOptionsConfiguration::SetTag(const std::string& key, const std::string& value)
{
    reporter_.SetTag(key, value);
}

void CrashReportOptionsConfiguration::SetUserId(const std::string& userId)
{
    reporter_.SetUser(userId);
}

bool CrashReportOptionsConfiguration::TagPostCrashErrors(nlohmann::json& event) const
{
    // Without the hook, no crash is assumed.
    if (!hooks_.HasCrashed || !hooks_.HasCrashed()) return false;
    event["tags"]["post_crash"] = "true";
    return true;
}

std::optional<nlohmann::json> CrashReportOptionsConfiguration::Process(nlohmann::json event) const
{
    if (IsDisabled) return event;
    // The scene is asked for on the main thread only; other threads report "Background", as does a
    // missing hook. The region hook has no such check and runs on whichever thread captured the
    // event.
    event["contexts"]["GameContext"] = {{"RegionId", hooks_.CurrentRegionId ? hooks_.CurrentRegionId() : std::string()},
                                        {"CurrentScene", ThreadHelper::IsMainThread() && hooks_.CurrentScene
                                                             ? hooks_.CurrentScene()
                                                             : std::string("Background")}};
    if (hooks_.TechProps) {
        try {
            // Filled as a local object first, so a hook that throws leaves the event without a
            // TechContext rather than with part of one.
            nlohmann::json tech = nlohmann::json::object();
            for (const auto& [key, value] : hooks_.TechProps())
                tech[key] = value;
            event["contexts"]["TechContext"] = std::move(tech);
        } catch (const std::exception&) {
            engine::EngineLog::Warning("Failed to gather tech context.");
        }
    }
    // Tagging comes first in the condition because it changes the event: when post-crash events
    // are to be sent, they leave with the tag on them.
    if (TagPostCrashErrors(event) && !ShouldSendPostCrashEvents) return std::nullopt;
    return event;
}

void CrashReportLogSink::Emit(const engine::LogEvent& event)
{
    if (event.Level < engine::LogLevel::Information) return;
    // Masked before either use, since both the breadcrumb and the error are written to the file.
    const engine::LogEvent clean = WithoutCredentials(event);
    const std::string level(engine::LogLevelName(event.Level));
    reporter_.AddBreadcrumb(level, clean.Message);
    // An error line is recorded twice, first as a breadcrumb and then as an event. No exception
    // type is passed, so the event's type is "error" even when exception text is appended to the
    // message.
    if (event.Level >= engine::LogLevel::Error)
        reporter_.CaptureEvent(level, clean.Exception.empty() ? clean.Message : clean.Message + "\n" + clean.Exception);
}

} // namespace QMX::Core

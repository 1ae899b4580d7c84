/*
 * Turns the build's JSON description into a BuildInfo and keeps one parsed copy for the process.
 * Current takes the text from the installed reader or, with none, from the built-in constant, then
 * logs and parses it. One mutex covers the reader and the copy, and replacing the reader drops the
 * copy so that the next Current reads again. The unit-test flag is a separate atomic outside that
 * mutex.
 */
#include "core/diagnostics/BuildInfo.hpp"

#include <atomic>
#include <cstdio>
#include <memory>
#include <mutex>
#include <optional>
#include <stdexcept>

#include <nlohmann/json.hpp>

#include "engine/log/EngineLog.hpp"

namespace QMX::Core {

extern const char* const kLastBuildInfoJson;

namespace {

std::mutex gMutex;
std::optional<BuildInfo> gCached;
std::function<std::string()> gReader;
std::atomic<bool> gInUnitTest{false};

[[noreturn]] void Fail(const std::string& what)
{
    throw std::runtime_error(std::string(BuildInfo::BuildInfoName) + ": " + what);
}

/// "2023-05-06T07:08:00+02:00" (seconds and offset optional).
void ParseTime(const std::string& text, BuildInfo& info)
{
    int y = 0, mo = 0, d = 0, h = 0, mi = 0, s = 0;
    char sign = '+';
    int oh = 0, om = 0;
    const int n = std::sscanf(text.c_str(), "%d-%d-%dT%d:%d:%d%c%d:%d", &y, &mo, &d, &h, &mi, &s, &sign, &oh, &om);
    // sscanf returns how many fields it filled. Five reach the minutes, so "2023-05-06T07:08"
    // passes and the seconds stay 0.
    if (n < 5) Fail("BuildTime '" + text + "' is not a date and time");
    const std::chrono::year_month_day ymd{std::chrono::year(y), std::chrono::month(static_cast<unsigned>(mo)),
                                          std::chrono::day(static_cast<unsigned>(d))};
    if (!ymd.ok()) Fail("BuildTime '" + text + "' is not a valid date");
    // The clock reading is stored as written, without applying the offset: 07:08 at +02:00 stays
    // 07:08.
    info.BuildTime =
        std::chrono::sys_days(ymd) + std::chrono::hours(h) + std::chrono::minutes(mi) + std::chrono::seconds(s);
    // The offset counts only when all nine fields were read; "-05:30" gives -(5 * 60 + 30) = -330
    // minutes.
    info.BuildTimeOffsetMinutes = n >= 9 ? (sign == '-' ? -1 : 1) * (oh * 60 + om) : 0;
}

} // namespace

BuildInfo BuildInfo::Parse(const std::string& json)
{
    nlohmann::json doc;
    try {
        doc = nlohmann::json::parse(json);
    } catch (const nlohmann::json::exception& ex) {
        Fail(std::string("not JSON: ") + ex.what());
    }
    if (!doc.is_object()) Fail("not a JSON object");
    BuildInfo info;
    try {
        // value() uses the default only for an absent member; one that is present with the wrong
        // type throws and ends in the catch below.
        info.InEditorBuild = doc.value("InEditorBuild", false);
        info.BuildMachineName = doc.value("BuildMachineName", std::string());
        info.CommitCount = doc.value("CommitCount", 0);
        info.CommitHash = doc.value("CommitHash", std::string());
        info.BranchName = doc.value("BranchName", std::string());
        info.IsDebuggable = doc.value("IsDebuggable", false);
        // A failure inside ParseTime is a std::runtime_error, not a JSON exception, so it passes
        // the catch below with its own message.
        if (doc.contains("BuildTime")) ParseTime(doc.at("BuildTime").get<std::string>(), info);
    } catch (const nlohmann::json::exception& ex) {
        Fail(std::string("a member has the wrong type: ") + ex.what());
    }
    return info;
}

const BuildInfo& BuildInfo::Current()
{
    // Held while the reader and the log call run, and the mutex is not recursive, so neither may
    // lead back into Current or SetResourceReader.
    std::lock_guard lock(gMutex);
    if (!gCached) {
        const std::string text = gReader ? gReader() : std::string(kLastBuildInfoJson);
        engine::EngineLog::Log(text);
        gCached = Parse(text);
    }
    return *gCached;
}

void BuildInfo::SetResourceReader(std::function<std::string()> reader)
{
    std::lock_guard lock(gMutex);
    gReader = std::move(reader);
    // This destroys the object Current returned a reference to, so no caller may keep that
    // reference across a change of reader.
    gCached.reset();
}

std::string BuildInfo::ToDebugString() const
{
    const auto local = BuildTime;
    const auto day = std::chrono::floor<std::chrono::days>(local);
    const std::chrono::year_month_day ymd{day};
    const std::chrono::hh_mm_ss hms{local - day};
    char when[32];
    std::snprintf(when, sizeof when, "%02d.%02u.%02u %02d:%02d", static_cast<int>(ymd.year()) % 100,
                  static_cast<unsigned>(ymd.month()), static_cast<unsigned>(ymd.day()),
                  static_cast<int>(hms.hours().count()), static_cast<int>(hms.minutes().count()));
    return std::string(IsDebuggable ? "[D] " : "") + BranchName + "/" + std::to_string(CommitCount) + "-" + CommitHash +
           " by " + BuildMachineName + " @ " + when;
}

bool UnitTestDetector::IsRunningInUnitTest()
{
    return gInUnitTest.load();
}

void UnitTestDetector::SetRunningInUnitTest(bool value)
{
    gInUnitTest.store(value);
}

} // namespace QMX::Core

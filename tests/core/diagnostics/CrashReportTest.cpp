/*
 * Tests crash reporting by writing records to a file in a test folder and reading them back, one
 * JSON object per line. The profiler is static, so the Tracing fixture resets it and plugs the
 * file in for each test, then detaches it before the file is destroyed. The Options fixture wires
 * callbacks that add context to events or hold them back. Both use a manual clock, which moves
 * when a test says so.
 */
#include "core/diagnostics/CrashReportFile.hpp"

#include <fstream>
#include <thread>

#include <gtest/gtest.h>

#include "core/diagnostics/BuildInfo.hpp"
#include "core/diagnostics/CrashReportOptions.hpp"
#include "core/diagnostics/CrashReportProfiler.hpp"
#include "engine/log/MemorySink.hpp"
#include "engine/time/Clocks.hpp"
#include "support/TestFolder.hpp"

namespace {

using namespace QMX::Core;

// The reporter is still alive when the tests call this, so its records must already be on disk. A
// line that is not valid JSON throws and fails the test.
std::vector<nlohmann::json> Lines(const std::filesystem::path& file)
{
    std::vector<nlohmann::json> out;
    std::ifstream in(file);
    std::string line;
    while (std::getline(in, line))
        out.push_back(nlohmann::json::parse(line));
    return out;
}

// Keeps the order of the file, which the checks by index rely on.
std::vector<nlohmann::json> OfType(const std::vector<nlohmann::json>& lines, const std::string& type)
{
    std::vector<nlohmann::json> out;
    for (const auto& l : lines)
        if (l["type"] == type) out.push_back(l);
    return out;
}

struct Tracing : ::testing::Test
{
    qmxtest::TestFolder folder;
    engine::ManualClock clock;
    // Built from the folder and the clock, so it has to be declared after both.
    CrashReportFile file{folder.Path(), clock};
    engine::ScopedMemorySink log;
    void SetUp() override
    {
        CrashReportProfiler::Reset();
        CrashReportProfiler::SetReporter(&file);
    }
    void TearDown() override
    {
        // The profiler holds a plain pointer to the file, which would dangle after this fixture is
        // gone.
        CrashReportProfiler::SetReporter(nullptr);
        CrashReportProfiler::Reset();
    }
};

TEST_F(Tracing, LoadingWithOneChildIsOneTransaction)
{
    CrashReportProfiler::StartLoading();
    CrashReportProfiler::StartOperation("game_scene_load");
    clock.Advance(std::chrono::milliseconds(120));
    CrashReportProfiler::FinishOperation("game_scene_load");
    CrashReportProfiler::FinishLoading();
    const auto lines = Lines(file.Path());
    const auto spans = OfType(lines, "span");
    const auto roots = OfType(lines, "transaction");
    ASSERT_EQ(spans.size(), 1u);
    ASSERT_EQ(roots.size(), 1u);
    EXPECT_EQ(roots[0]["op"], "loading.root");
    EXPECT_EQ(roots[0]["name"], "loading");
    EXPECT_EQ(spans[0]["op"], "game_scene_load");
    // The child is written as a span and the loading itself as a transaction; the parent id is
    // what ties them together.
    EXPECT_EQ(spans[0]["parent"], roots[0]["id"]);
    // The clock moves once between start and finish, so the length is exactly 120 ms.
    EXPECT_EQ(spans[0]["end_ms"].get<int64_t>() - spans[0]["start_ms"].get<int64_t>(), 120);
    EXPECT_TRUE(CrashReportProfiler::IsTracingEnabled());
}

TEST_F(Tracing, MismatchSwitchesTracingOffOnce)
{
    CrashReportProfiler::StartLoading();
    CrashReportProfiler::StartOperation("graph");
    // Operations must finish in reverse order of starting. Here graph is still open on top, so
    // finishing roads is a mismatch.
    CrashReportProfiler::FinishOperation("roads");
    EXPECT_FALSE(CrashReportProfiler::IsTracingEnabled());
    EXPECT_TRUE(log->Contains(engine::LogLevel::Error,
                              "Profiling: Attempted to finish process roads but hierarchy top is graph"));
    // Once tracing is off, a start leaves a debug line and no further exception record, so the
    // count below stays at one.
    CrashReportProfiler::StartOperation("meshing");
    EXPECT_TRUE(log->Contains(engine::LogLevel::Debug, "Attempted to start process meshing but tracing is disabled"));
    const auto errors = OfType(Lines(file.Path()), "exception");
    ASSERT_EQ(errors.size(), 1u);
    EXPECT_EQ(errors[0]["exception_type"], "CrashReportProfilingException");
}

TEST_F(Tracing, SecondStartLoadingSwitchesTracingOff)
{
    CrashReportProfiler::StartLoading();
    // Loading is already open, and a second root is treated like a mismatch.
    CrashReportProfiler::StartLoading();
    EXPECT_FALSE(CrashReportProfiler::IsTracingEnabled());
}

TEST_F(Tracing, AsyncBeforeTheRootIsIgnoredAndAfterItLogsCompleted)
{
    // There is no root to attach to yet, so this start is dropped without switching tracing off.
    CrashReportProfiler::StartAsyncLoadingOperation("read_world_data");
    CrashReportProfiler::StartLoading();
    CrashReportProfiler::FinishLoading();
    // An async operation may outlast the loading, so a late finish is logged and tracing stays on,
    // unlike a mismatch between ordinary operations.
    CrashReportProfiler::FinishAsyncLoadingOperation("read_world_data");
    EXPECT_TRUE(log->Contains("Attempted to finish async loading process read_world_data but loading has already "
                              "completed."));
    EXPECT_TRUE(CrashReportProfiler::IsTracingEnabled());
}

TEST_F(Tracing, ProfiledOperationEndsOnceAndRemovesItsTags)
{
    CrashReportProfiler::StartLoading();
    {
        CrashReportProfiledOperation op("save_loading", {{"slot", "local"}});
        // The tag is present while the operation is open and is gone after the first Dispose.
        EXPECT_EQ(file.Tags().count("slot"), 1u);
        op.Dispose();
        op.Dispose();
        EXPECT_EQ(file.Tags().count("slot"), 0u);
    }
    EXPECT_TRUE(CrashReportProfiler::IsTracingEnabled()) << "the second dispose and the destructor did nothing";
    // The operation is ended three times, by two calls and the destructor, yet it may write one
    // span.
    EXPECT_EQ(OfType(Lines(file.Path()), "span").size(), 1u);
}

struct Options : ::testing::Test
{
    qmxtest::TestFolder folder;
    engine::ManualClock clock;
    CrashReportFile file{folder.Path(), clock};
    // The callback reads this through the fixture at each event, so a test can flip it after the
    // options are built.
    bool crashed = false;
    CrashReportOptionsConfiguration options{file,
                                            {[this] { return crashed; }, [] { return std::string("42"); },
                                             [] { return std::string("MainScene"); },
                                             [] {
                                                 return std::vector<TelemetryProperty>{{"cpu_count", "8"}};
                                             }}};
    void SetUp() override
    {
        // IsDebuggable stays at its default, since a debuggable build would switch reporting off
        // and leave the tests without events.
        BuildInfo shipped;
        shipped.CommitCount = 5;
        shipped.CommitHash = "abc";
        options.Configure(shipped);
    }
};

TEST_F(Options, EventsCarryTheGameAndTechContext)
{
    file.CaptureEvent("Error", "boom");
    // Joined at once, so the worker's record is written before the file is read and comes second.
    std::thread([&] { file.CaptureEvent("Error", "from a worker"); }).join();
    const auto errors = OfType(Lines(file.Path()), "error");
    ASSERT_EQ(errors.size(), 2u);
    EXPECT_EQ(errors[0]["contexts"]["GameContext"]["RegionId"], "42");
    EXPECT_EQ(errors[0]["contexts"]["GameContext"]["CurrentScene"], "MainScene");
    EXPECT_EQ(errors[0]["contexts"]["TechContext"]["cpu_count"], "8");
    // Off the main thread the scene name is replaced by a fixed word instead of being asked for.
    EXPECT_EQ(errors[1]["contexts"]["GameContext"]["CurrentScene"], "Background");
}

TEST_F(Options, AfterACrashEventsAreTaggedAndDroppedUnlessAsked)
{
    crashed = true;
    file.CaptureEvent("Error", "dropped");
    // The first event has already been dropped; the switch affects events captured from here on.
    options.ShouldSendPostCrashEvents = true;
    file.CaptureEvent("Error", "kept");
    const auto errors = OfType(Lines(file.Path()), "error");
    ASSERT_EQ(errors.size(), 1u);
    EXPECT_EQ(errors[0]["message"], "kept");
    EXPECT_EQ(errors[0]["tags"]["post_crash"], "true");
}

TEST_F(Options, DebuggableBuildSwitchesReportingOff)
{
    BuildInfo debug;
    debug.IsDebuggable = true;
    // Configures the same options again, replacing the shipped build from SetUp.
    options.Configure(debug);
    EXPECT_TRUE(options.IsDisabled);
    file.CaptureEvent("Error", "nothing");
    EXPECT_TRUE(OfType(Lines(file.Path()), "error").empty());
}

TEST_F(Options, LogSinkMasksCredentials)
{
    CrashReportLogSink sink(file);
    engine::LogEvent e;
    e.Level = engine::LogLevel::Error;
    e.Template = "Login failed for {CustomId}";
    e.Properties = {{"CustomId", engine::LogValue::From(std::string("secret-id"))}};
    // The rendered message holds the id in plain text, so masking the properties alone would not
    // be enough.
    e.Message = "Login failed for secret-id";
    sink.Emit(e);
    const auto lines = Lines(file.Path());
    // Searches each whole record, so the id may not slip through in a property or a context
    // either.
    for (const auto& l : lines)
        EXPECT_EQ(l.dump().find("secret-id"), std::string::npos) << l.dump();
    // One error line yields two records, a breadcrumb and an error.
    EXPECT_EQ(OfType(lines, "breadcrumb").size(), 1u);
    EXPECT_EQ(OfType(lines, "error").at(0)["message"], "Login failed for ***");
}

} // namespace

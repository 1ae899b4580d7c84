/*
 * Tests two log sinks, one that forwards lines to an analytics queue and one that writes them to
 * the engine log. The first has a static switch with three states: unset holds lines back, true
 * sends the held lines followed by the new one, and false drops both. The switch outlives any
 * single sink, so the fixture sets it back to unset around each test.
 */
#include "core/diagnostics/LogSinks.hpp"

#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "engine/log/EngineLog.hpp"

namespace {

using QMX::Core::AnalyticsLogSink;
using QMX::Core::EngineConsoleLogSink;

struct RecordingQueue final : QMX::Core::IAnalyticsLogQueue
{
    std::vector<std::string> Pushed;
    void PushLogEvent(const engine::LogEvent& event) override { Pushed.push_back(event.Message); }
};

engine::LogEvent Event(engine::LogLevel level, std::string message, std::string tmpl = {})
{
    engine::LogEvent e;
    e.Level = level;
    // Copies the message before the next line moves it; the other way round, the template would
    // come from a moved-from string.
    e.Template = tmpl.empty() ? message : tmpl;
    e.Message = std::move(message);
    return e;
}

struct Analytics : ::testing::Test
{
    RecordingQueue queue;
    AnalyticsLogSink sink{queue};
    void SetUp() override { AnalyticsLogSink::SetIsEnabled(std::nullopt); }
    void TearDown() override { AnalyticsLogSink::SetIsEnabled(std::nullopt); }
};

TEST_F(Analytics, HoldsTheLast1001LinesUntilEnabled)
{
    for (int i = 0; i < 1500; ++i)
        sink.Emit(Event(engine::LogLevel::Debug, "line " + std::to_string(i)));
    EXPECT_EQ(sink.HeldCount(), 1001u);
    EXPECT_TRUE(queue.Pushed.empty());
    // Changing the switch sends nothing by itself; the held lines leave with the next Emit.
    AnalyticsLogSink::SetIsEnabled(true);
    sink.Emit(Event(engine::LogLevel::Information, "now"));
    // The new line makes room for itself by dropping the oldest held one.
    ASSERT_EQ(queue.Pushed.size(), 1001u);
    EXPECT_EQ(queue.Pushed.front(), "line 500");
    EXPECT_EQ(queue.Pushed[999], "line 1499");
    EXPECT_EQ(queue.Pushed.back(), "now");
    EXPECT_EQ(sink.HeldCount(), 0u);
}

TEST_F(Analytics, DisabledDropsTheLineAndTheHeldOnes)
{
    sink.Emit(Event(engine::LogLevel::Debug, "held"));
    AnalyticsLogSink::SetIsEnabled(false);
    sink.Emit(Event(engine::LogLevel::Warning, "dropped"));
    // The held line goes as well, when the next line arrives and finds the switch off.
    EXPECT_EQ(sink.HeldCount(), 0u);
    EXPECT_TRUE(queue.Pushed.empty());
}

TEST_F(Analytics, NeverForwardsAnalyticsOwnLinesOrVerbose)
{
    // Both states are needed: with the switch unset a wrongly accepted line would show up as held,
    // and with it on as pushed.
    for (const std::optional<bool> state : {std::optional<bool>{}, std::optional<bool>{true}}) {
        AnalyticsLogSink::SetIsEnabled(state);
        sink.Emit(Event(engine::LogLevel::Error, "[GE][DISCARD-THROTTLING] Event was not logged because of spam "
                                                 "control."));
        sink.Emit(Event(engine::LogLevel::Verbose, "chatter"));
        EXPECT_EQ(sink.HeldCount(), 0u);
        EXPECT_TRUE(queue.Pushed.empty());
    }
}

TEST_F(Analytics, MasksWhatCanLogAPlayerIn)
{
    AnalyticsLogSink::SetIsEnabled(true);
    // The message already contains both values in plain text, so the sink cannot forward it as it
    // is.
    engine::LogEvent e = Event(engine::LogLevel::Information, "Login with abc123 ticket T-1",
                               "Login with {DeviceId} ticket {SessionTicket}");
    e.Properties = {{"DeviceId", engine::LogValue::From(std::string("abc123"))},
                    {"SessionTicket", engine::LogValue::From(std::string("T-1"))}};
    sink.Emit(e);
    ASSERT_EQ(queue.Pushed.size(), 1u);
    EXPECT_EQ(queue.Pushed[0], "Login with *** ticket ***");
}

TEST(EngineConsoleLogSink, WritesLevelsToTheEngineLogLines)
{
    // Declared before the listener, which appends to it, so that it outlives it.
    std::vector<engine::EngineLogEntry> lines;
    auto listener = engine::EngineLog::AddListener([&](const engine::EngineLogEntry& e) { lines.push_back(e); });
    EngineConsoleLogSink sink;
    engine::LogEvent withError = Event(engine::LogLevel::Information, "failed");
    withError.Exception = "std::runtime_error: boom";
    sink.Emit(withError);
    sink.Emit(Event(engine::LogLevel::Warning, "careful"));
    sink.Emit(Event(engine::LogLevel::Fatal, "gone"));
    ASSERT_EQ(lines.size(), 3u);
    EXPECT_EQ(lines[0].Type, engine::EngineLogType::Log);
    // The exception text follows the message after a newline and a space.
    EXPECT_EQ(lines[0].Message, "failed\n std::runtime_error: boom");
    EXPECT_EQ(lines[1].Type, engine::EngineLogType::Warning);
    // Fatal has no type of its own here and arrives as an error.
    EXPECT_EQ(lines[2].Type, engine::EngineLogType::Error);
}

} // namespace

/*
 * Tests the path of a log event from Log or Logger through the level filters to the sinks, and
 * then the file and memory sinks on their own. The Log tests share global state, so their fixture
 * empties the sink list and resets the minimum level around each test, with a MemorySink recording
 * what gets through. The file tests skip Log and hand events straight to a RotatingFileSink in a
 * test folder. Two tests use several threads, to show that no event is lost and no line is torn.
 */
#include "engine/log/Log.hpp"

#include <atomic>
#include <filesystem>
#include <fstream>
#include <set>
#include <stdexcept>
#include <string>
#include <thread>
#include <vector>

#include <gtest/gtest.h>

#include "engine/log/ConsoleSink.hpp"
#include "engine/log/MemorySink.hpp"
#include "engine/log/RotatingFileSink.hpp"
#include "support/TestFolder.hpp"

using namespace engine;

namespace {

class LogFixture : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // Sinks registered by earlier code in the same process would otherwise receive this test's
        // events too.
        Log::RemoveAllSinks();
        Log::SetMinimumLevel(LogLevel::Verbose);
        sink = std::make_shared<MemorySink>();
        Log::AddSink(sink);
    }
    void TearDown() override
    {
        Log::RemoveAllSinks();
        // The level is global as well; a test that raised it to Debug would otherwise hide Verbose
        // events from later ones.
        Log::SetMinimumLevel(LogLevel::Verbose);
    }
    std::shared_ptr<MemorySink> sink;
};

TEST_F(LogFixture, EventCarriesLevelCategoryTemplateAndProperties)
{
    Logger log{"Persistence"};
    log.Information("Saving to local storage: {SaveKey}", "main");
    const auto events = sink->Events();
    ASSERT_EQ(events.size(), 1u);
    EXPECT_EQ(events[0].Level, LogLevel::Information);
    EXPECT_EQ(events[0].Category, "Persistence");
    EXPECT_EQ(events[0].Template, "Saving to local storage: {SaveKey}");
    EXPECT_EQ(events[0].Message, "Saving to local storage: main");
    ASSERT_EQ(events[0].Properties.size(), 1u);
    EXPECT_EQ(events[0].Properties[0].first, "SaveKey");
    EXPECT_TRUE(events[0].Exception.empty());
}

TEST_F(LogFixture, MinimumLevelsFilterGloballyAndPerSink)
{
    auto warnings = std::make_shared<MemorySink>();
    // An event has to pass two limits: the global one, set to Debug below, and this sink's own. So
    // "d" reaches only the first sink, "w" reaches both, and "v" reaches none.
    Log::AddSink(warnings, LogLevel::Warning);
    Log::SetMinimumLevel(LogLevel::Debug);
    Log::Verbose("v");
    Log::Debug("d");
    Log::Information("i");
    Log::Warning("w");
    Log::Error("e");
    Log::Fatal("f");
    EXPECT_EQ(sink->Messages(), (std::vector<std::string>{"d", "i", "w", "e", "f"}));
    EXPECT_EQ(warnings->Messages(), (std::vector<std::string>{"w", "e", "f"}));
    EXPECT_FALSE(Log::IsEnabled(LogLevel::Verbose));

    // With this sink gone, the one left takes Warning and above. IsEnabled then denies Information
    // although the global minimum is still Debug, so it has to take the sinks into account.
    Log::RemoveSink(sink);
    Log::Information("only warnings now");
    EXPECT_EQ(sink->Count(), 5u);
    EXPECT_FALSE(Log::IsEnabled(LogLevel::Information)); // nobody listens below warning
}

TEST_F(LogFixture, ExceptionTextIsAttached)
{
    try {
        throw std::runtime_error("disk full");
    } catch (const std::exception& ex) {
        Log::Error(ex, "Failed to save {SaveKey}", "main");
    }
    const auto events = sink->Events();
    ASSERT_EQ(events.size(), 1u);
    EXPECT_EQ(events[0].Message, "Failed to save main");
    EXPECT_EQ(events[0].Exception, "std::runtime_error: disk full");
    // The exception goes on a line of its own below the message, indented by one space.
    EXPECT_NE(FormatLogLine(events[0], false).find("Failed to save main\n std::runtime_error: disk full"),
              std::string::npos);
}

struct ThrowingSink final : ILogSink
{
    void Emit(const LogEvent&) override { throw std::runtime_error("sink broke"); }
};

// Logs from inside Emit, as a sink that reports its own trouble would.
struct ReentrantSink final : ILogSink
{
    // Counts every entry into Emit, nested ones included; the test reads it to see how deep the
    // nesting went.
    std::atomic<int> calls{0};
    void Emit(const LogEvent& e) override
    {
        ++calls;
        // This warning is sent to all sinks, this one among them, so Emit calls itself through
        // Log. Without a limit in Log the recursion would not end.
        Log::Warning("sink saw {Message}", e.Message);
    }
};

TEST_F(LogFixture, ThrowingAndReentrantSinksNeitherCrashNorDeadlock)
{
    // Its exception must stay inside Log: neither the caller of Information may see it, nor may it
    // keep the event from the other sinks.
    Log::AddSink(std::make_shared<ThrowingSink>());
    auto reentrant = std::make_shared<ReentrantSink>();
    Log::AddSink(reentrant);
    Log::Information("hello");
    EXPECT_TRUE(sink->Contains("hello"));
    EXPECT_TRUE(sink->Contains(LogLevel::Warning, "sink saw hello"));
    EXPECT_LE(reentrant->calls.load(), 5); // nesting is bounded
}

TEST_F(LogFixture, SinksReceiveEveryEventFromManyThreads)
{
    constexpr int threads = 8;
    constexpr int perThread = 500;
    std::vector<std::thread> workers;
    // Holds the workers back until all threads exist, so that their logging overlaps with the sink
    // changes below.
    std::atomic<bool> go{false};
    for (int t = 0; t < threads; ++t)
        workers.emplace_back([t, &go] {
            while (!go.load()) {
            }
            Logger log{"Worker"};
            for (int i = 0; i < perThread; ++i)
                log.Debug("{Thread}:{Index}", t, i);
        });
    // Sinks come and go while others log.
    auto extra = std::make_shared<MemorySink>();
    go = true;
    for (int i = 0; i < 50; ++i) {
        Log::AddSink(extra);
        Log::RemoveSink(extra);
    }
    for (auto& w : workers)
        w.join();

    const auto messages = sink->Messages();
    // 8 threads with 500 events each make 4000. An assertion stops here on a wrong count, before
    // the messages are taken apart.
    ASSERT_EQ(messages.size(), static_cast<size_t>(threads * perThread));
    // Each message is a unique pair of thread and index, so a set of the same size proves that
    // nothing was delivered twice.
    const std::set<std::string> distinct(messages.begin(), messages.end());
    EXPECT_EQ(distinct.size(), messages.size());
    // Each thread's events arrive in its own order.
    std::vector<int> next(threads, 0);
    // A message such as "3:17" splits at the colon into thread 3 and index 17. The slot for thread
    // 3 must hold 17 at that point and then moves on to 18, so a gap or a swap shows up at once.
    for (const auto& m : messages) {
        const int t = std::stoi(m.substr(0, m.find(':')));
        EXPECT_EQ(std::stoi(m.substr(m.find(':') + 1)), next[static_cast<size_t>(t)]++);
    }
}

class RotatingFileSinkTest : public ::testing::Test
{
protected:
    static std::string Read(const std::filesystem::path& p) { return qmxtest::TestFolder::Read(p); }
    // Must stay above dir, which is a reference obtained from this object; members are initialised
    // in the order they are declared.
    qmxtest::TestFolder folder{"qmx-log"};
    // Sets only the message and the time. The level keeps its default, which the threaded test
    // below expects to be written as [INF].
    static LogEvent Event(std::string message)
    {
        LogEvent e;
        e.Message = std::move(message);
        e.Timestamp = std::chrono::system_clock::now();
        return e;
    }
    const std::filesystem::path& dir = folder.Path();
};

TEST_F(RotatingFileSinkTest, WritesLinesAndRotatesPastTheCap)
{
    // A cap of 200 bytes with two older files kept. Twenty lines overrun that several times, so
    // the oldest files must be dropped and quorblen.3.log must never appear.
    RotatingFileSink file(dir, "quorblen.log", 200, 2);
    for (int i = 0; i < 20; ++i)
        file.Emit(Event("line number " + std::to_string(i)));
    // The sink is still open while the test reads its files, so buffered lines have to be written
    // out first.
    file.Flush();
    EXPECT_TRUE(std::filesystem::exists(dir / "quorblen.log"));
    EXPECT_TRUE(std::filesystem::exists(dir / "quorblen.1.log"));
    EXPECT_TRUE(std::filesystem::exists(dir / "quorblen.2.log"));
    EXPECT_FALSE(std::filesystem::exists(dir / "quorblen.3.log"));
    for (const auto* name : {"quorblen.log", "quorblen.1.log", "quorblen.2.log"})
        EXPECT_LE(std::filesystem::file_size(dir / name), 200u) << name;
    const std::string newest = Read(dir / "quorblen.log");
    EXPECT_NE(newest.find("line number 19\n"), std::string::npos);
    EXPECT_NE(Read(dir / "quorblen.2.log").find("line number"), std::string::npos);
}

TEST_F(RotatingFileSinkTest, AppendsToAnExistingFile)
{
    {
        // The inner scope destroys the first sink before the second opens the same file, as two
        // runs of a program would.
        RotatingFileSink file(dir);
        file.Emit(Event("first run"));
    }
    RotatingFileSink file(dir);
    file.Emit(Event("second run"));
    file.Flush();
    const std::string text = Read(dir / "quorblen.log");
    EXPECT_LT(text.find("first run"), text.find("second run"));
}

TEST_F(RotatingFileSinkTest, UnwritableFolderIsSilent)
{
    std::filesystem::create_directories(dir);
    // A regular file stands where a parent folder is needed, so the path blocker/logs can't be
    // created. This works without changing permissions.
    std::ofstream(dir / "blocker") << "a file where the folder should be";
    RotatingFileSink file(dir / "blocker" / "logs");
    EXPECT_NO_THROW(file.Emit(Event("nowhere to go")));
}

TEST_F(RotatingFileSinkTest, ManyThreadsKeepLinesWhole)
{
    // The cap of 1,048,576 bytes is far above what 800 short lines need, so no rotation moves
    // lines out of the file that is counted.
    auto file = std::make_shared<RotatingFileSink>(dir, "quorblen.log", 1 << 20, 1);
    std::vector<std::thread> workers;
    for (int t = 0; t < 4; ++t)
        workers.emplace_back([&file, t] {
            for (int i = 0; i < 200; ++i)
                file->Emit(Event("thread " + std::to_string(t) + " line " + std::to_string(i)));
        });
    for (auto& w : workers)
        w.join();
    file->Flush();
    std::ifstream in(dir / "quorblen.log");
    int lines = 0;
    // Two lines written into each other would leave a piece without the expected start, or change
    // the total of 4 times 200.
    for (std::string line; std::getline(in, line); ++lines)
        EXPECT_NE(line.find("[INF] thread "), std::string::npos) << line;
    EXPECT_EQ(lines, 800);
}

} // namespace

namespace {

// Five events go into room for three, so 0 and 1 are pushed out and the rest keep their order.
TEST(MemorySink, CapacityKeepsTheNewestEvents)
{
    MemorySink sink(3);
    for (int i = 0; i < 5; ++i) {
        LogEvent e;
        e.Message = std::to_string(i);
        sink.Emit(e);
    }
    EXPECT_EQ(sink.Messages(), (std::vector<std::string>{"2", "3", "4"}));
}

} // namespace

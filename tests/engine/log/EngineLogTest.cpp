/*
 * Checks how EngineLog passes lines to its listeners: the type and text of each entry, the details
 * taken from exceptions, the end of a listener, and adding listeners while other threads write.
 * The fixture collects entries through a listener of its own. Echoing to stderr is a setting
 * shared by the whole process, so it is switched off for a test and on again afterwards.
 */
#include "engine/log/EngineLog.hpp"

#include <atomic>
#include <stdexcept>
#include <string>
#include <thread>
#include <vector>

#include <gtest/gtest.h>

using namespace engine;

namespace {

class EngineLogTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        EngineLog::SetEchoToStderr(false);
        listener = EngineLog::AddListener([this](const EngineLogEntry& e) { entries.push_back(e); });
    }
    void TearDown() override { EngineLog::SetEchoToStderr(true); }
    // Declared before the listener, so it is destroyed after it: the callback writes into this
    // vector.
    std::vector<EngineLogEntry> entries;
    EngineLogListener listener;
};

TEST_F(EngineLogTest, ListenersReceiveEveryTypeWithExceptionDetails)
{
    EngineLog::Log("plain");
    EngineLog::Warning("careful");
    EngineLog::Error("broken");
    EngineLog::Exception(std::logic_error("NONFATAL_ skipped"));
    EngineLog::Exception(std::make_exception_ptr(42));
    // An empty exception pointer adds no entry, which is why six calls leave five entries.
    EngineLog::Exception(std::exception_ptr{});
    ASSERT_EQ(entries.size(), 5u);
    EXPECT_EQ(entries[0].Type, EngineLogType::Log);
    EXPECT_EQ(entries[1].Type, EngineLogType::Warning);
    EXPECT_EQ(entries[2].Message, "broken");
    EXPECT_EQ(entries[3].Type, EngineLogType::Exception);
    EXPECT_EQ(entries[3].Message, "NONFATAL_ skipped");
    EXPECT_EQ(entries[3].ExceptionType, "std::logic_error");
    EXPECT_EQ(entries[4].Message, "unknown exception");
}

TEST_F(EngineLogTest, EndedListenerHearsNothingAndNestedLinesDoNotRecurse)
{
    int nested = 0;
    auto second = EngineLog::AddListener([&](const EngineLogEntry&) {
        ++nested;
        // Written while a line is being delivered, this warning reaches neither listener: nested
        // stays at 1 and entries ends with just "one".
        EngineLog::Warning("from a listener");
    });
    EngineLog::Log("one");
    EXPECT_EQ(nested, 1);
    second.Reset();
    listener.Reset();
    EngineLog::Log("two");
    EXPECT_EQ(nested, 1);
    EXPECT_EQ(entries.size(), 1u);
}

TEST(EngineLogThreads, ListenersCanBeAddedWhileOtherThreadsWrite)
{
    EngineLog::SetEchoToStderr(false);
    std::atomic<int> heard{0};
    auto counting = EngineLog::AddListener([&](const EngineLogEntry&) { ++heard; });
    std::vector<std::thread> writers;
    for (int t = 0; t < 4; ++t)
        writers.emplace_back([] {
            for (int i = 0; i < 500; ++i)
                EngineLog::Log("line");
        });
    // Each handle goes out of scope at once, so listeners come and go while the writers are busy.
    for (int i = 0; i < 100; ++i)
        auto temporary = EngineLog::AddListener([](const EngineLogEntry&) {});
    for (auto& w : writers)
        w.join();
    // Four writers with 500 lines each make 2000. The joins must come first, or lines could still
    // be on their way.
    EXPECT_EQ(heard.load(), 2000);
    EngineLog::SetEchoToStderr(true);
}

} // namespace

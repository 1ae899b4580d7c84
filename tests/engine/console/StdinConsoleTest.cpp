/*
 * Feeds command text through a pipe to a StdinConsole, which takes it in on its own reader, and
 * checks what runs and what is printed. Nothing runs until the test calls Pump, so commands land
 * on the test's thread. The fixture owns the pipe, the registry and two logs: ran for executed
 * commands and printed for output lines. Each test builds its console, starts it, writes or closes
 * the pipe, pumps, then compares the logs.
 */
#include "engine/console/StdinConsole.hpp"

#include <chrono>
#include <string>
#include <thread>
#include <vector>

#include <gtest/gtest.h>
#include <sys/ioctl.h>
#include <unistd.h>

#include "engine/console/ConsoleRegistry.hpp"

using namespace engine;

namespace {

class StdinConsoleTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        ASSERT_EQ(::pipe(fds), 0);
        registry.RegisterInt("add_money", "Adds money", [this](int v) {
            ran.push_back("money " + std::to_string(v));
            EXPECT_EQ(std::this_thread::get_id(), mainThread);
        });
        registry.Register("hello", "Prints", [this] { registry.Print("hi there"); });
    }
    void TearDown() override
    {
        // The console is a local of the test body, so it is already destroyed when the read end
        // closes here.
        if (fds[1] >= 0) ::close(fds[1]);
        ::close(fds[0]);
    }
    void Send(const std::string& text) const
    {
        // A failed assertion here leaves only this helper, and the calling test carries on.
        ASSERT_EQ(::write(fds[1], text.data(), text.size()), (ssize_t)text.size());
    }
    void CloseInput()
    {
        ::close(fds[1]);
        // Marks the write end as closed so TearDown does not close the same descriptor twice.
        fds[1] = -1;
    }
    // Pumps like the frame loop until the condition holds or five seconds pass.
    template <class F> void PumpUntil(StdinConsole& console, F done)
    {
        // A timeout is not reported, so callers must assert the awaited condition themselves
        // afterwards.
        const auto until = std::chrono::steady_clock::now() + std::chrono::seconds(5);
        while (!done() && std::chrono::steady_clock::now() < until) {
            console.Pump();
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
        }
    }

    int fds[2] = {-1, -1};
    ConsoleRegistry registry;
    std::vector<std::string> ran;
    std::vector<std::string> printed;
    // Taken while the fixture is constructed, on the thread that later runs the test body and
    // calls Pump.
    std::thread::id mainThread = std::this_thread::get_id();
};

TEST_F(StdinConsoleTest, LinesRunOnTheMainThreadWhenPumped)
{
    StdinConsole console(registry, fds[0], [this](const std::string& line) { printed.push_back(line); });
    console.Start();
    // Covers a carriage return, an empty line, an unknown name, a bad argument and a command split
    // over two writes: "add_mo" plus "ney 7" must run as one line.
    Send("add_money 5\r\nhello\n\nbogus\nadd_money x\nadd_mo");
    Send("ney 7\n");
    PumpUntil(console, [&] { return ran.size() == 2; });
    EXPECT_EQ(ran, (std::vector<std::string>{"money 5", "money 7"}));
    // The empty line prints nothing, so only hello and the two errors count.
    ASSERT_EQ(printed.size(), 3u);
    EXPECT_EQ(printed[0], "hi there");
    EXPECT_EQ(printed[1].rfind("error: Unknown command 'bogus'", 0), 0u);
    EXPECT_EQ(printed[2].rfind("error: Command 'add_money' expects a whole number", 0), 0u);
    EXPECT_FALSE(console.Finished());
    CloseInput();
    PumpUntil(console, [&] { return console.Finished(); });
    EXPECT_TRUE(console.Finished());
}

TEST_F(StdinConsoleTest, LastLineWithoutNewlineRunsAtEndOfInput)
{
    StdinConsole console(registry, fds[0], [this](const std::string& line) { printed.push_back(line); });
    console.Start();
    Send("add_money 1\nadd_money 2");
    CloseInput();
    PumpUntil(console, [&] { return console.Finished(); });
    EXPECT_EQ(ran, (std::vector<std::string>{"money 1", "money 2"}));
}

TEST_F(StdinConsoleTest, OverlongLinesAreRefused)
{
    StdinConsole console(registry, fds[0], [this](const std::string& line) { printed.push_back(line); });
    console.Start();
    // The refused line must not swallow the next one, so add_money 3 is the only command that
    // runs.
    Send("add_money " + std::string(StdinConsole::MaxLineLength + 10, '1') + "\nadd_money 3\n");
    PumpUntil(console, [&] { return ran.size() == 1; });
    EXPECT_EQ(ran, (std::vector<std::string>{"money 3"}));
    ASSERT_FALSE(printed.empty());
    EXPECT_NE(printed[0].find("line longer than"), std::string::npos);
}

TEST_F(StdinConsoleTest, AFullQueueHoldsTheReaderBackInsteadOfDroppingLines)
{
    // More lines than the queue holds arrive before the first frame: every one runs, the last one too
    // (as a piped "quit" must).
    StdinConsole console(registry, fds[0], [this](const std::string& line) { printed.push_back(line); });
    // Multiplying before dividing keeps the half: a queue of 101 lines would give 252.
    const int lines = static_cast<int>(StdinConsole::MaxQueuedLines) * 5 / 2;
    std::string input;
    for (int i = 0; i < lines; ++i)
        input += "add_money 1\n";
    input += "add_money 2\n";
    // Nobody reads until Start, so a write larger than the pipe's capacity would block Send
    // forever.
    ASSERT_LT(input.size(), 60000u) << "all of it must fit the pipe";
    Send(input);
    CloseInput();
    console.Start();
    // Before the first pump, let the reader take in a full queue's worth.
    const auto until = std::chrono::steady_clock::now() + std::chrono::seconds(5);
    int unread = static_cast<int>(input.size());
    // Each line is 12 bytes, and FIONREAD gives the bytes still in the pipe. The loop ends once a
    // full queue's worth has been taken, with no Pump to make room.
    while (unread > static_cast<int>(input.size()) - 12 * static_cast<int>(StdinConsole::MaxQueuedLines) &&
           std::chrono::steady_clock::now() < until)
        ::ioctl(fds[0], FIONREAD, &unread);
    PumpUntil(console, [&] { return console.Finished(); });
    ASSERT_EQ(ran.size(), static_cast<std::size_t>(lines) + 1);
    EXPECT_EQ(ran.back(), "money 2");
}

TEST_F(StdinConsoleTest, StopEndsTheReaderWhileItWaits)
{
    StdinConsole console(registry, fds[0], [this](const std::string& line) { printed.push_back(line); });
    console.Start();
    // Gives the reader time to enter its wait before Stop is called.
    std::this_thread::sleep_for(std::chrono::milliseconds(10));
    console.Stop(); // must not hang on the blocked read
    Send("add_money 9\n");
    // Text sent after Stop is never queued, so Pump has nothing to run.
    EXPECT_EQ(console.Pump(), 0u);
    EXPECT_TRUE(ran.empty());
}

} // namespace

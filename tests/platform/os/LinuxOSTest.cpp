/*
 * Checks how LinuxOS reads launch arguments, restarts the program, opens addresses and passes on
 * fatal errors. Its quit and spawn actions are handed in as functions, so most tests record the
 * LaunchCommand and start nothing. Only the SpawnDetached test runs real programs.
 */
#include <gtest/gtest.h>

#include <stdexcept>

#include "platform/os/OperatingSystem.hpp"

namespace platform {

TEST(LinuxOS, LaunchArgumentIsTheOneThatFollowsItsName)
{
    // The value is whatever follows the name, returned unchanged, so FALSE keeps its capitals. A
    // name in last place has no value and gives an empty string, as does an empty command line.
    struct Case
    {
        std::vector<std::string> commandLine;
        const char* expected;
    } const cases[] = {
        {{"/usr/bin/quorblen", "platform_autologin", "true"}, "true"},
        {{"/usr/bin/quorblen", "--headless", "platform_autologin", "FALSE", "x"}, "FALSE"},
        {{"/usr/bin/quorblen", "platform_autologin"}, ""},
        {{"/usr/bin/quorblen"}, ""},
        {{"/usr/bin/quorblen", "Platform_Autologin", "true"}, ""}, // names match exactly
        {{}, ""},
    };
    for (auto const& c : cases) {
        LinuxOS os(c.commandLine, {});
        EXPECT_EQ(os.GetLaunchArgument("platform_autologin"), c.expected);
    }
}

TEST(LinuxOS, RestartStartsTheSameProgramWithTheSameArgumentsThenQuits)
{
    std::vector<LaunchCommand> started;
    int quits = 0;
    LinuxOS os(
        {"quorblen", "--data-dir", "/tmp/x"}, [&] { ++quits; },
        [&](const LaunchCommand& c) {
            started.push_back(c);
            return true;
        });
    EXPECT_TRUE(os.TryRestartingApp());
    ASSERT_EQ(started.size(), 1u);
    // The program is the path of the running executable, not the bare name in the first argument.
    // The argument list still begins with that name, as a new process expects.
    EXPECT_EQ(started[0].Program, LinuxOS::OwnExecutable({}));
    EXPECT_EQ(started[0].Arguments, (std::vector<std::string>{"quorblen", "--data-dir", "/tmp/x"}));
    EXPECT_EQ(quits, 1);
}

TEST(LinuxOS, RestartThatCannotStartAnswersFalseAndKeepsRunning)
{
    // Quitting has to depend on the start having worked; otherwise a failed restart would leave
    // the player with no program at all.
    int quits = 0;
    LinuxOS os(
        {"quorblen"}, [&] { ++quits; }, [](const LaunchCommand&) { return false; });
    EXPECT_FALSE(os.TryRestartingApp());
    EXPECT_EQ(quits, 0);
}

TEST(LinuxOS, SpawnRunsARealProgramWithoutAShell)
{
    // The second argument would be a command to a shell, but here it is plain text that the
    // program ignores.
    EXPECT_TRUE(LinuxOS::SpawnDetached({"/bin/true", {"true", "; rm -rf /"}}));
    EXPECT_FALSE(LinuxOS::SpawnDetached({"/nonexistent/program", {"program"}}));
    EXPECT_TRUE(LinuxOS::SpawnDetached({"true", {"true"}})) << "a bare name is looked up on PATH";
}

TEST(LinuxOS, AnAddressOpensThroughTheDesktopOpenerAsOneArgumentAndOnlyWithAWindow)
{
    std::vector<LaunchCommand> started;
    bool spawnWorks = true;
    // spawnWorks is captured by reference, so the end of the test can make the same object's
    // launches fail.
    LinuxOS os({"quorblen"}, {}, [&](const LaunchCommand& c) {
        started.push_back(c);
        return spawnWorks;
    });
    EXPECT_TRUE(os.OpenUrl("file:///usr/share/quorblen/Legal/Terms.html")) << "headless: logged only";
    EXPECT_TRUE(started.empty());

    os.SetHasWindow(true);
    // An address needs a scheme before it is passed on. Text that starts with a dash would
    // otherwise reach the opener as an option, and a scheme with no letters is refused too.
    struct Case
    {
        const char* url;
        bool opens;
    } const cases[] = {{"https://example.org/terms?a=1&b=2", true},
                       {"file:///tmp/with space; rm -rf ~", true},
                       {"", false},
                       {"--help", false},
                       {"terms.html", false},
                       {"://nowhere", false}};
    for (const auto& c : cases) {
        // Emptied for each row, so that the count of one belongs to this address alone.
        started.clear();
        EXPECT_EQ(os.OpenUrl(c.url), c.opens) << c.url;
        if (!c.opens) {
            EXPECT_TRUE(started.empty()) << c.url;
            continue;
        }
        ASSERT_EQ(started.size(), 1u) << c.url;
        EXPECT_EQ(started[0].Program, "xdg-open");
        EXPECT_EQ(started[0].Arguments, (std::vector<std::string>{"xdg-open", c.url}));
    }
    spawnWorks = false;
    EXPECT_FALSE(os.OpenUrl("https://example.org")) << "no opener on this desktop";
}

TEST(LinuxOS, FatalErrorIsRaisedAgainAndVolumeIsUnknown)
{
    LinuxOS os({}, {});
    // The original exception type has to come through, not a wrapper around it.
    EXPECT_THROW(os.SignalFatalError(std::make_exception_ptr(std::runtime_error("boom"))), std::runtime_error);
    EXPECT_EQ(os.GetAudioVolume(), -1);
}

} // namespace platform

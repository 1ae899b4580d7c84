#include <gtest/gtest.h>

#include <fstream>
#include <sstream>

#include "ProgramRunner.hpp"

using apptest::ProgramOptions;
using apptest::RunProgram;
using apptest::TempDir;

namespace {

const std::filesystem::path kProgram = QUORBLEN_EXE;

std::string ReadFile(const std::filesystem::path& path)
{
    std::ifstream in(path);
    std::stringstream s;
    s << in.rdbuf();
    return s.str();
}

} // namespace

TEST(QuorblenProgram, HeadlessRunOfNFramesExitsZero)
{
    TempDir data;
    const auto run = RunProgram(kProgram, {.args = {"--headless", "--frames", "30", "--data-dir", data.Path()}});
    EXPECT_EQ(run.exitCode, 0) << run.output;
    EXPECT_NE(run.output.find("Stopped after 30 frames"), std::string::npos) << run.output;
    const std::string log = ReadFile(data.Path() / "logs" / "quorblen.log");
    EXPECT_NE(log.find("Stopped after 30 frames"), std::string::npos) << "the log file is in the data folder";
}

TEST(QuorblenProgram, BadFlagsExitTwoWithAMessage)
{
    struct Case
    {
        std::vector<std::string> args;
        const char* message;
    } const cases[] = {
        {{"--bogus"}, "Unknown option '--bogus'"},
        {{"--headless", "--frames", "many"}, "--frames' takes a whole number"},
        {{"--headless", "--frames"}, "--frames' needs a number"},
        {{"--headless", "--frames", "1", "--assets", "/nonexistent/assets"}, "/nonexistent/assets' does not exist"},
    };
    for (const auto& c : cases) {
        TempDir data;
        std::vector<std::string> args{"--data-dir", data.Path().string()};
        args.insert(args.end(), c.args.begin(), c.args.end());
        const auto run = RunProgram(kProgram, {.args = args});
        EXPECT_EQ(run.exitCode, 2) << run.output;
        EXPECT_NE(run.output.find(c.message), std::string::npos) << run.output;
    }
}

TEST(QuorblenProgram, HelpListsTheFlags)
{
    const auto run = RunProgram(kProgram, {.args = {"--help"}});
    EXPECT_EQ(run.exitCode, 0);
    for (const char* flag : {"--headless", "--frames", "--data-dir", "--assets", "--console", "no window yet"})
        EXPECT_NE(run.output.find(flag), std::string::npos) << flag;
}

TEST(QuorblenProgram, DefaultDataDirFollowsXdg)
{
    TempDir xdg;
    const auto run = RunProgram(
        kProgram, {.args = {"--headless", "--frames", "1"}, .env = {{"XDG_DATA_HOME", xdg.Path().string()}}});
    EXPECT_EQ(run.exitCode, 0) << run.output;
    EXPECT_TRUE(std::filesystem::exists(xdg.Path() / "quorblen" / "logs" / "quorblen.log"));
}

TEST(QuorblenProgram, WithoutHomeOrDataDirItSaysSo)
{
    const auto run =
        RunProgram(kProgram, {.args = {"--headless", "--frames", "1"}, .unsetEnv = {"HOME", "XDG_DATA_HOME"}});
    EXPECT_EQ(run.exitCode, 2);
    EXPECT_NE(run.output.find("--data-dir"), std::string::npos) << run.output;
}

TEST(QuorblenProgram, WithoutHeadlessItStillRunsHeadless)
{
    TempDir data;
    const auto run = RunProgram(kProgram, {.args = {"--frames", "2", "--data-dir", data.Path()}});
    EXPECT_EQ(run.exitCode, 0) << run.output;
    EXPECT_NE(run.output.find("no window yet"), std::string::npos) << run.output;
}

TEST(QuorblenProgram, AnOpenEndedRunStopsCleanlyOnSigterm)
{
    TempDir data;
    const auto run = RunProgram(kProgram, {.args = {"--headless", "--data-dir", data.Path()},
                                           .keepInputOpen = true,
                                           .signalAfter = std::chrono::milliseconds(500)});
    EXPECT_EQ(run.exitCode, 0) << run.output;
    EXPECT_NE(run.output.find("Stopped after"), std::string::npos) << run.output;
}

TEST(QuorblenProgram, ConsoleCommandsFromStandardInput)
{
    TempDir data;
    const auto run = RunProgram(kProgram, {.args = {"--headless", "--console", "--data-dir", data.Path()},
                                           .input = "help\nno-such-command\nquit\n"});
    EXPECT_EQ(run.exitCode, 0) << run.output;
    EXPECT_NE(run.output.find("quit - Ends the game"), std::string::npos) << "help lists the commands\n" << run.output;
    EXPECT_NE(run.output.find("no-such-command"), std::string::npos) << run.output;
    EXPECT_NE(run.output.find("Stopped after"), std::string::npos) << "quit ends the open-ended run\n" << run.output;
}

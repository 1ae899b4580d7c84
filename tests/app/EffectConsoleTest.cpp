// The effect commands of the developer console, run in the real game headless, across a save and a load.

#include <gtest/gtest.h>

#include <fstream>
#include <regex>
#include <sstream>

#include "ProgramRunner.hpp"

using apptest::ProgramOptions;
using apptest::RunProgram;
using apptest::TempDir;

namespace {

// Runs the game program twice over one data folder, feeding it console commands and checking the
// text it prints, then once more on a fresh folder for the help text. RunWithCommands starts each
// run and returns its exit code and output, which the assertions search, along with the
// clipboard.txt left in the data folder. The first two runs belong together: the second loads the
// effects the first saved and removes one by the id cut out of the first's output, so they must
// share the TempDir and keep their order.
const std::filesystem::path kProgram = QUORBLEN_EXE;

// A file that cannot be opened reads as an empty string rather than an error, so a missing
// clipboard file shows up as a failed check of the header's "Id,".
std::string ReadFile(const std::filesystem::path& path)
{
    std::ifstream in(path);
    std::stringstream s;
    s << in.rdbuf();
    return s.str();
}

/// A run that has accepted the privacy terms before and sends its commands once the game scene is up: a new
/// game saves its first state locally then; a loaded one has restored its save.
apptest::ProgramRun RunWithCommands(const TempDir& data, const std::string& commands, const std::string& readyLine)
{
    // Written only when absent, so a second run on the same folder keeps the settings it finds
    // there. The stream is a temporary that closes at the end of the statement, so the file is
    // complete before the program starts.
    if (!std::filesystem::exists(data.Path() / "settings.json"))
        std::ofstream(data.Path() / "settings.json")
            << R"({"values":{"PrivacyPoliceAcceptance":{"type":"int","value":2}},"version":1})";
    ProgramOptions options;
    options.args = {"--headless", "--console", "--data-dir", data.Path().string()};
    // The quit is glued straight onto the commands, so their last line must end in a newline of
    // its own; "help" without one would be sent as "helpquit".
    options.input = commands + "quit\n";
    options.inputWhen = readyLine;
    options.deadline = std::chrono::seconds(60);
    return RunProgram(kProgram, options);
}

// Counts matches that do not overlap, as each search resumes past the last hit: "aa" is found
// twice in "aaaa". `what` must not be empty, or the position would never advance and the loop
// would not end.
size_t Count(const std::string& text, const std::string& what)
{
    size_t n = 0;
    for (size_t at = text.find(what); at != std::string::npos; at = text.find(what, at + what.size()))
        ++n;
    return n;
}

} // namespace

TEST(EffectConsole, AddListPresetsRemoveAndClearInTheRunningGame)
{
    TempDir data;
    // A new game starts with the ad-stack buff, one effect of its own.
    const auto first = RunWithCommands(data,
                                       "effectlist\n"
                                       "effectpreset TestGroup\n"
                                       "effectlist\n"
                                       "effectadd PlaneVehiclesSpeedIncrease Flat 2 30\n"
                                       "effectadd PlaneVehiclesSpeedIncrease Flat 2 30\n"
                                       "effectlist\n",
                                       "Saving to local storage: Current");
    ASSERT_EQ(first.exitCode, 0) << first.output;
    const std::string& out = first.output;
    EXPECT_NE(out.find("List of effects (count: 1) in CSV format copied to clipboard."), std::string::npos) << out;
    EXPECT_NE(out.find("TestGroup of effects registered."), std::string::npos) << out;
    // One effect at the start plus five from the preset; the two identical adds that follow bring
    // only one more, hence seven below.
    EXPECT_NE(out.find("List of effects (count: 6) in CSV format copied to clipboard."), std::string::npos) << out;
    std::smatch match;
    const std::regex added(
        "Effect works with Id: ([A-Za-z0-9]{16})\\. Command to remove effect copied to clipboard\\.");
    ASSERT_TRUE(std::regex_search(out, match, added)) << out;
    const std::string id = match[1];
    EXPECT_EQ(Count(out, "Effect works with Id: " + id + "."), 2u) << "the repeat merged and names the same effect";
    EXPECT_NE(out.find("List of effects (count: 7) in CSV format copied to clipboard."), std::string::npos) << out;
    // Each add copies a remove command to the clipboard too, so the list has to be the run's last
    // command for this file to hold the CSV.
    const std::string csv = ReadFile(data.Path() / "clipboard.txt");
    EXPECT_EQ(csv.rfind("Id,", 0), 0u) << csv;
    EXPECT_EQ(Count(csv, "\n"), 8u) << "a header and seven rows\n" << csv;
    EXPECT_NE(csv.find(id + ","), std::string::npos) << csv;

    // The effects were saved at the quit: the next run loads them, and the id still removes the plane boost.
    const auto second = RunWithCommands(data,
                                        "effectlist\n"
                                        "effectremove " +
                                            id +
                                            "\n"
                                            "effectlist\n"
                                            "effectpreset hugecount\n"
                                            "effectpreset NoSuchPreset\n"
                                            "effectadd NoSuchProperty Flat 1 10\n"
                                            "effectadd PlaneVehiclesSpeedIncrease Pct 1 10\n"
                                            "effectclear\n"
                                            "effectlist\n",
                                        "Executing save load:");
    ASSERT_EQ(second.exitCode, 0) << second.output;
    const std::string& again = second.output;
    const size_t loaded = again.find("List of effects (count: 7) in CSV format copied to clipboard.");
    ASSERT_NE(loaded, std::string::npos) << again;
    // Searching on from the seven-effect list proves the order: the shorter list was printed after
    // the loaded one, once the removal had run.
    EXPECT_NE(again.find("List of effects (count: 6) in CSV format copied to clipboard.", loaded), std::string::npos)
        << again;
    EXPECT_NE(again.find("Added 1000 random extractor speed boost effects for 10s."), std::string::npos) << again;
    EXPECT_NE(again.find("No available preset with name NoSuchPreset."), std::string::npos) << again;
    EXPECT_NE(again.find("ApplicableGameProperty param is in a wrong format."), std::string::npos) << again;
    // The property name is a valid one here, so the refusal is down to "Pct" alone.
    EXPECT_NE(again.find("EffectValueType param is in a wrong format."), std::string::npos) << again;
    EXPECT_NE(again.find("List of effects (count: 1) in CSV format copied to clipboard."), std::string::npos)
        << "the clear leaves only the owned ad-stack buff a new game starts with\n"
        << again;
}

TEST(EffectConsole, HelpListsTheirDescriptionsInPlainTextAndInFull)
{
    TempDir data;
    const auto run = RunWithCommands(data, "help\n", "Loading complete @ ");
    ASSERT_EQ(run.exitCode, 0) << run.output;
    const std::string& out = run.output;
    EXPECT_EQ(out.find("<b>"), std::string::npos) << out;
    EXPECT_NE(out.find("effectgift - applies an effect via usage of RewardSystem.\n"), std::string::npos) << out;
    // The preset list goes on under its command, each preset on a line of its own.
    const size_t preset = out.find("effectpreset <text> - applies a preset of effects with a single command.");
    ASSERT_NE(preset, std::string::npos) << out;
    // The search starts at the command's own line, so a preset printed before it would not count.
    EXPECT_NE(out.find("\n    TimedExtractorsBoost - adds 100% extractor extraction speed boost for 5s.", preset),
              std::string::npos)
        << out;
}

// The game run headless: the first region the player opens starts with its base cars, a restart brings the same
// cars back from the save, and a region opened later starts with none; the level progression is live.

#include <gtest/gtest.h>

#include <fstream>
#include <regex>

#include "../../app/ProgramRunner.hpp"

namespace {

using apptest::RunProgram;
using apptest::TempDir;

// One parsed report of a region's cars. `how` keeps the matched wording, "starts with" or
// "restored", which tells a fresh region from one brought back.
struct CarsLine
{
    int region = 0;
    std::string how;
    int vehicles = 0;
};

// Returns the reports of all regions in printed order; the test relies on that order to follow the
// player's moves between regions.
std::vector<CarsLine> CarsLines(const std::string& output)
{
    std::vector<CarsLine> out;
    // The region number is captured too, so "Region 1572 starts with 0 vehicles" becomes {1572,
    // "starts with", 0}.
    const std::regex line(R"(Region (\d+) (starts with|restored) (\d+) vehicles)");
    for (auto it = std::sregex_iterator(output.begin(), output.end(), line); it != std::sregex_iterator(); ++it)
        out.push_back({std::stoi((*it)[1]), (*it)[2], std::stoi((*it)[3])});
    return out;
}

TEST(RegionVehiclesProgram, TheFirstRegionsBaseCarsComeBackAfterARestart)
{
    // Shared by both runs, so the second one finds the save of the first.
    TempDir data;
    std::ofstream(data.Path() / "settings.json")
        << R"({"values":{"PrivacyPoliceAcceptance":{"type":"int","value":2}},"version":1})";
    const auto first = RunProgram(QUORBLEN_EXE, {.args = {"--headless", "--console", "--log-level", "debug",
                                                          "--data-dir", data.Path().string(), "--frames", "600"},
                                                 .input = "region 1591\n",
                                                 .inputWhen = "Loading complete @ ",
                                                 .deadline = std::chrono::milliseconds(120000)});
    ASSERT_EQ(first.exitCode, 0) << first.output;
    // The world's regions level up with their boxes and unlocks.
    EXPECT_NE(first.output.find("Region level progression ready: 24 levels with unlocks"), std::string::npos)
        << first.output;
    const auto started = CarsLines(first.output);
    // Stops the test here if there is no report, as the lines below index the first element.
    ASSERT_EQ(started.size(), 1u) << first.output;
    EXPECT_EQ(started[0].region, 1591);
    EXPECT_EQ(started[0].how, "starts with");
    EXPECT_EQ(started[0].vehicles, 3) << "the first region's three base cars";

    // The awaited text is the start of the very line that is parsed later. The commands therefore
    // go in only once the saved region has reported its cars, which makes that report the first of
    // the three.
    const auto second =
        RunProgram(QUORBLEN_EXE, {.args = {"--headless", "--console", "--data-dir", data.Path().string()},
                                  .input = "region 1572\nregion 1591\nquit\n",
                                  .inputWhen = "Region 1591 restored",
                                  .deadline = std::chrono::milliseconds(120000)});
    ASSERT_EQ(second.exitCode, 0) << second.output;
    const auto later = CarsLines(second.output);
    // Expected sequence: 1591 restored from the save, 1572 opened for the first time, 1591
    // restored on return.
    ASSERT_EQ(later.size(), 3u) << second.output;
    EXPECT_EQ(later[0].region, 1591);
    EXPECT_EQ(later[0].how, "restored");
    EXPECT_EQ(later[0].vehicles, 3);
    // 1572 has no saved state in this directory, so it reports "starts with" although the game
    // itself was loaded from a save.
    EXPECT_EQ(later[1].region, 1572);
    EXPECT_EQ(later[1].how, "starts with");
    EXPECT_EQ(later[1].vehicles, 0) << "only the first region opened gets base cars";
    EXPECT_EQ(later[2].region, 1591);
    EXPECT_EQ(later[2].how, "restored");
    EXPECT_EQ(later[2].vehicles, 3) << "leaving and returning keeps the cars";
}

} // namespace

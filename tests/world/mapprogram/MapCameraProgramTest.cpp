// The game run headless with console commands: the camera's place and zoom on the strategic map and in a region.

#include <gtest/gtest.h>

#include <fstream>
#include <regex>

#include "../../app/ProgramRunner.hpp"

namespace {

using apptest::RunProgram;
using apptest::TempDir;

void AcceptPrivacy(const std::filesystem::path& dataDir)
{
    std::ofstream(dataDir / "settings.json")
        << R"({"values":{"PrivacyPoliceAcceptance":{"type":"int","value":2}},"version":1})";
}

struct Printed
{
    double x, y, zoom;
};

std::vector<Printed> CameraPrints(const std::string& output)
{
    std::vector<Printed> out;
    const std::regex line(R"(Camera position: \((-?[0-9]+\.[0-9]{2}), (-?[0-9]+\.[0-9]{2})\), zoom: ([0-9.]+))");
    for (auto it = std::sregex_iterator(output.begin(), output.end(), line); it != std::sregex_iterator(); ++it)
        out.push_back({std::stod((*it)[1]), std::stod((*it)[2]), std::stod((*it)[3])});
    return out;
}

TEST(MapCameraProgram, CameraPrintOnTheStrategicMapAndInBavaria)
{
    TempDir data;
    AcceptPrivacy(data.Path());
    // Each command's frame runs before the next line is read, so the region switch lands before the second print.
    const auto run = RunProgram(
        QUORBLEN_EXE,
        {.args = {"--headless", "--console", "--log-level", "debug", "--data-dir", data.Path().string()},
         .input = "camera_print\ndebug_pointer\nregion 1591\n" + std::string(40, '\n') + "camera_print\nquit\n",
         .inputWhen = "Loading complete @ ",
         .deadline = std::chrono::milliseconds(60000)});
    ASSERT_EQ(run.exitCode, 0) << run.output;
    const auto prints = CameraPrints(run.output);
    ASSERT_EQ(prints.size(), 2u) << run.output;
    EXPECT_GE(prints[0].zoom, 0.1);
    EXPECT_LE(prints[0].zoom, 0.5) << "the game starts on the strategic map";
    EXPECT_GE(prints[1].zoom, 1);
    EXPECT_LE(prints[1].zoom, 7) << "a region is seen up close";
    // DE-BY's bounding box in game kilometres.
    EXPECT_GT(prints[1].x, 999);
    EXPECT_LT(prints[1].x, 1539);
    EXPECT_GT(prints[1].y, 5986);
    EXPECT_LT(prints[1].y, 6545);
    EXPECT_EQ(run.output.find("Unknown command"), std::string::npos) << run.output;
    // All piped lines run in one frame and quit ends the run there: the trace itself is checked in process.
    EXPECT_EQ(run.output.find("[ERR]"), std::string::npos) << run.output;
}

} // namespace

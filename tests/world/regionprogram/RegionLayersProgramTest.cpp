// The game run headless in Bremen, small enough for its fog to be in view, with one layer of the regional map
// switched off at a time: the picture plainly changes against the one with every layer on.

#include <gtest/gtest.h>

#include <fstream>
#include <future>

#include "../../app/ProgramRunner.hpp"
#include "engine/render/Png.hpp"

namespace {

using apptest::RunProgram;
using apptest::TempDir;

/// The share of sampled pixels below the top bar that differ plainly between two pictures of one size.
double ChangedShare(const engine::PngImage& a, const engine::PngImage& b)
{
    int changed = 0, n = 0;
    for (int y = a.Height / 6; y < a.Height; y += 2)
        for (int x = 0; x < a.Width; x += 2, ++n) {
            const uint32_t p = a.At(x, y), q = b.At(x, y);
            int d = 0;
            for (int shift = 8; shift < 32; shift += 8)
                d += std::abs(int((p >> shift) & 0xFF) - int((q >> shift) & 0xFF));
            if (d > 24) ++changed;
        }
    return n ? double(changed) / n : 0;
}

/// Enters Bremen (or stays on the strategic map when `enter` is empty), runs the command given (if any) right
/// after, and takes the screenshot.
engine::PngImage Picture(const std::string& command, const std::string& enter = "region 1575\n")
{
    TempDir data;
    std::ofstream(data.Path() / "settings.json")
        << R"({"values":{"PrivacyPoliceAcceptance":{"type":"int","value":2}},"version":1})";
    const auto shot = data.Path() / "shot.png";
    const auto run = RunProgram(QUORBLEN_EXE, {.args = {"--headless", "--console", "--data-dir", data.Path().string(),
                                                        "--frames", "600", "--screenshot", shot.string()},
                                               .input = enter + command + "\n",
                                               .inputWhen = "Loading complete @ ",
                                               .deadline = std::chrono::milliseconds(180000)});
    EXPECT_EQ(run.exitCode, 0) << command << "\n" << run.output;
    EXPECT_EQ(run.output.find("Unknown command"), std::string::npos) << command << "\n" << run.output;
    return engine::ReadPng(shot);
}

TEST(RegionLayersProgram, EachLayerSwitchedOffChangesThePicture)
{
    struct Case
    {
        const char* command;
        double atLeast;
    } const cases[] = {
        {"fog 0", 0.3},
        {"roads 0", 0.02},
        {"resources 0", 0.004},
        {"ground 0", 0.1},
    };
    // The runs are separate programs: they go side by side.
    std::future<engine::PngImage> all = std::async(std::launch::async, [] { return Picture(""); });
    std::vector<std::future<engine::PngImage>> off;
    for (const Case& c : cases)
        off.push_back(std::async(std::launch::async, [command = std::string(c.command)] { return Picture(command); }));
    const engine::PngImage reference = all.get();
    ASSERT_GT(reference.Width, 0);
    for (std::size_t i = 0; i < off.size(); ++i) {
        const engine::PngImage picture = off[i].get();
        ASSERT_EQ(picture.Width, reference.Width) << cases[i].command;
        EXPECT_GE(ChangedShare(reference, picture), cases[i].atLeast) << cases[i].command;
    }
}

// The sea lies outside the world's border: on a regional map the region's fog covers it beyond the region's
// margin, so it is the strategic map where switching the water off shows.
TEST(RegionLayersProgram, WaterSwitchedOffChangesTheStrategicMap)
{
    std::future<engine::PngImage> on = std::async(std::launch::async, [] { return Picture("", ""); });
    const engine::PngImage off = Picture("water 0", "");
    const engine::PngImage reference = on.get();
    ASSERT_GT(reference.Width, 0);
    ASSERT_EQ(off.Width, reference.Width);
    EXPECT_GE(ChangedShare(reference, off), 0.02);
}

} // namespace

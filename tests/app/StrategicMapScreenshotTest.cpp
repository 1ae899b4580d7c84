// The strategic map of the real game, run headless: a dark nameplate with a light name over every region seen.

#include <gtest/gtest.h>

#include <fstream>

#include "ProgramRunner.hpp"
#include "engine/render/Texture.hpp"

namespace {

const std::filesystem::path kProgram = QUORBLEN_EXE;

bool IsPlate(const std::vector<std::uint8_t>& px, std::size_t i)
{
    // "MainColorDark" (0.09, 0.13, 0.2): an inactive region's plate.
    return std::abs(px[i] - 23) <= 3 && std::abs(px[i + 1] - 33) <= 3 && std::abs(px[i + 2] - 51) <= 3;
}

} // namespace

TEST(StrategicMapScreenshot, EveryRegionSeenCarriesItsNameplate)
{
    apptest::TempDir data;
    std::ofstream(data.Path() / "settings.json")
        << R"({"values":{"PrivacyPoliceAcceptance":{"type":"int","value":2}},"version":1})";
    const auto png = data.Path() / "map.png";
    apptest::ProgramOptions options;
    options.args = {"--headless", "--frames", "900", "--data-dir", data.Path().string(), "--screenshot", png.string()};
    options.deadline = std::chrono::seconds(120);
    const auto run = apptest::RunProgram(kProgram, options);
    ASSERT_EQ(run.exitCode, 0) << run.output;
    const auto frame = engine::Texture::Load(png);
    ASSERT_EQ(frame->Width(), 1280);
    const auto& px = frame->Pixels();
    // Count plate runs, row by row, below the company bar: a plate is a run of at least 60 plate pixels.
    int plates = 0, lightText = 0;
    for (int y = 90; y < 620; y += 4) {
        int run = 0;
        for (int x = 0; x < 1280; ++x) {
            const std::size_t i = (static_cast<std::size_t>(y) * 1280 + x) * 4;
            if (IsPlate(px, i)) {
                ++run;
            } else {
                if (run >= 60) ++plates;
                if (run > 0 && px[i] > 200 && px[i + 1] > 200 && px[i + 2] > 190) ++lightText;
                run = 0;
            }
        }
    }
    // About 60 regions are in view; each plate spans several sampled rows.
    EXPECT_GE(plates, 80) << "nameplates over the map";
    EXPECT_GE(lightText, 100) << "names written on them";
}

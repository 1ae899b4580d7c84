// The HUD of the real game, run headless: the map mode's bar with a counter per currency.

#include <gtest/gtest.h>

#include <cstdint>
#include <fstream>
#include <set>

#include "ProgramRunner.hpp"
#include "engine/render/Texture.hpp"

namespace {

const std::filesystem::path kProgram = QUORBLEN_EXE;

struct Pixel
{
    int r, g, b;
};

Pixel At(const engine::Texture& frame, int x, int y)
{
    const auto& px = frame.Pixels();
    const std::size_t i = (static_cast<std::size_t>(y) * frame.Width() + x) * 4;
    return {px[i], px[i + 1], px[i + 2]};
}

} // namespace

TEST(HudScreenshot, TheMapModeShowsTheCountersOverTheMap)
{
    apptest::TempDir data;
    std::ofstream(data.Path() / "settings.json")
        << R"({"values":{"PrivacyPoliceAcceptance":{"type":"int","value":2}},"version":1})";
    const auto png = data.Path() / "hud.png";
    apptest::ProgramOptions options;
    options.args = {"--headless", "--frames", "900", "--data-dir", data.Path().string(), "--screenshot", png.string()};
    options.deadline = std::chrono::seconds(120);
    const auto run = apptest::RunProgram(kProgram, options);
    ASSERT_EQ(run.exitCode, 0) << run.output;
    const auto frame = engine::Texture::Load(png);
    ASSERT_EQ(frame->Width(), 1280);
    ASSERT_EQ(frame->Height(), 720);
    // Five counter plates along the top bar (2560-wide reference at half size), each with an icon drawn in it.
    for (int i = 0; i < 5; ++i) {
        const int left = 437 + i * 167;
        const Pixel plate = At(*frame, left + 100, 58);
        EXPECT_NEAR(plate.r, 43, 3) << "counter " << i;
        EXPECT_NEAR(plate.g, 54, 3) << "counter " << i;
        EXPECT_NEAR(plate.b, 79, 3) << "counter " << i;
        std::set<std::uint32_t> icon;
        for (int y = 24; y < 54; y += 2)
            for (int x = left + 14; x < left + 44; x += 2) {
                const Pixel p = At(*frame, x, y);
                icon.insert(std::uint32_t(p.r) << 16 | std::uint32_t(p.g) << 8 | std::uint32_t(p.b));
            }
        EXPECT_GE(icon.size(), 8u) << "an emoji, not a flat plate, in counter " << i;
    }
    // Below the bar the map shows: many colours.
    std::set<std::uint32_t> map;
    for (int y = 200; y < 600; y += 7)
        for (int x = 100; x < 1100; x += 13) {
            const Pixel p = At(*frame, x, y);
            map.insert(std::uint32_t(p.r) << 16 | std::uint32_t(p.g) << 8 | std::uint32_t(p.b));
        }
    EXPECT_GE(map.size(), 5u);
}

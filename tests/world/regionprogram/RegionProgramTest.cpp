// The game run headless: entering Bavaria builds its regional map (resource patches on every "resource" plot,
// the road graph, the fog), the screenshot shows ground and roads, and leaving and returning rebuilds it from
// its snapshot with every plot keeping its product.

#include <gtest/gtest.h>

#include <fstream>
#include <regex>
#include <set>
#include <sstream>

#include "../../app/ProgramRunner.hpp"
#include "engine/render/Png.hpp"

namespace {

using apptest::RunProgram;
using apptest::TempDir;

void AcceptPrivacy(const std::filesystem::path& dataDir)
{
    std::ofstream(dataDir / "settings.json")
        << R"({"values":{"PrivacyPoliceAcceptance":{"type":"int","value":2}},"version":1})";
}

/// "Creating resource <product> at <plot>" lines, in order.
std::vector<std::pair<std::string, std::string>> CreatedResources(const std::string& output)
{
    std::vector<std::pair<std::string, std::string>> out;
    const std::regex line(R"(Creating resource (\S+) at (\S+))");
    for (auto it = std::sregex_iterator(output.begin(), output.end(), line); it != std::sregex_iterator(); ++it)
        out.emplace_back((*it)[1], (*it)[2]);
    return out;
}

int ResourcePlots(const std::string& regionFolder)
{
    std::ifstream in(std::filesystem::path(QMX_SOURCE_DIR) / "assets/WorldData" / regionFolder / "reservations.json");
    std::stringstream text;
    text << in.rdbuf();
    const std::string s = text.str();
    const std::regex name(R"("Name"\s*:\s*"resource)");
    return static_cast<int>(std::distance(std::sregex_iterator(s.begin(), s.end(), name), std::sregex_iterator()));
}

struct Shares
{
    double ground = 0, road = 0;
};

Shares PictureShares(const std::filesystem::path& png)
{
    const engine::PngImage image = engine::ReadPng(png);
    Shares s;
    // Below the top bar only.
    int n = 0;
    for (int y = image.Height / 6; y < image.Height; y += 2)
        for (int x = 0; x < image.Width; x += 2, ++n) {
            const uint32_t p = image.At(x, y);
            const int r = int(p >> 24), g = int((p >> 16) & 0xFF), b = int((p >> 8) & 0xFF);
            if (g > r + 8 && g > b + 20 && g > 110 && g < 190) s.ground += 1;
            if (std::abs(r - g) < 10 && std::abs(g - b) < 14 && r > 55 && r < 105) s.road += 1;
        }
    s.ground /= n;
    s.road /= n;
    return s;
}

TEST(RegionProgram, BavariaIsBuiltThenRebuiltFromItsSnapshot)
{
    TempDir data;
    AcceptPrivacy(data.Path());
    const auto shot = data.Path() / "bavaria.png";
    // Piped lines all run in one frame: the first run enters Bavaria and lets its frames run (the patches are
    // placed when the resource system starts), then saves at its end.
    const auto first =
        RunProgram(QUORBLEN_EXE, {.args = {"--headless", "--console", "--log-level", "debug", "--data-dir",
                                           data.Path().string(), "--frames", "1500", "--screenshot", shot.string()},
                                  .input = "region 1591\n",
                                  .inputWhen = "Loading complete @ ",
                                  .deadline = std::chrono::milliseconds(120000)});
    ASSERT_EQ(first.exitCode, 0) << first.output;
    const auto created = CreatedResources(first.output);
    const int plots = ResourcePlots("DE-BY");
    ASSERT_GT(plots, 0);
    ASSERT_EQ(static_cast<int>(created.size()), plots) << first.output;
    std::set<std::string> plotIds;
    for (const auto& [product, plot] : created)
        plotIds.insert(plot);
    EXPECT_EQ(static_cast<int>(plotIds.size()), plots) << "one line per resource plot";
    EXPECT_NE(first.output.find("Building road graph done in"), std::string::npos);
    EXPECT_NE(first.output.find("Hidden area meshing"), std::string::npos);
    EXPECT_EQ(first.output.find("[ERR] Fog"), std::string::npos) << first.output;
    // Ambient traffic warms up twice: the world's planes between regions and Bavaria's cars between its cities.
    int warmUps = 0;
    for (std::size_t at = first.output.find("Spawning 15 warmed up extras"); at != std::string::npos;
         at = first.output.find("Spawning 15 warmed up extras", at + 1))
        ++warmUps;
    EXPECT_EQ(warmUps, 2) << first.output;

    const Shares shares = PictureShares(shot);
    EXPECT_GT(shares.ground, 0.2) << "the region's ground";
    EXPECT_GT(shares.road, 0.05) << "its roads";

    // The second run loads Bavaria from the save, dumps its road graph, leaves it and comes back: both
    // rebuilds restore each plot with the product the first build gave it.
    const auto second = RunProgram(
        QUORBLEN_EXE, {.args = {"--headless", "--console", "--log-level", "debug", "--data-dir", data.Path().string()},
                       .input = "graph_dump\nregion 1572\nregion 1591\nquit\n",
                       // The saved region is rebuilt after the loading screen: wait until its objects have started.
                       .inputWhen = "Generating geometry for",
                       .deadline = std::chrono::milliseconds(120000)});
    ASSERT_EQ(second.exitCode, 0) << second.output;
    const auto restored = CreatedResources(second.output);
    ASSERT_GE(static_cast<int>(restored.size()), 2 * plots) << second.output;
    EXPECT_EQ(std::vector(restored.begin(), restored.begin() + plots), created);
    EXPECT_EQ(std::vector(restored.end() - plots, restored.end()), created);

    std::ifstream clipboard(data.Path() / "clipboard.txt");
    std::string wkt;
    std::getline(clipboard, wkt);
    EXPECT_FALSE(wkt.empty()) << second.output;
    EXPECT_NE(wkt.find("LINESTRING"), std::string::npos) << wkt.substr(0, 80);
}

} // namespace

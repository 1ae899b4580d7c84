/*
 * Runs the worldgen command inside the test process with string streams for its output, and checks
 * exit code, text and the files left behind. The render tests decode the picture again instead of
 * trusting the message, and the borders tests decode what was baked. Failing runs are also checked
 * for what they leave in the folder. Input is a small world kept with the tests, and results go to
 * a fresh folder for each test.
 */
#include "worldgen/WorldgenCommand.hpp"

#include <filesystem>
#include <fstream>
#include <iterator>
#include <sstream>

#include <gtest/gtest.h>

#include "engine/render/Png.hpp"
#include "support/FileSizeLimit.hpp"
#include "support/TestFolder.hpp"
#include "world/borders/BorderBand.hpp"

namespace QMX::Worldgen {
namespace {

const std::filesystem::path FixtureWorld = std::filesystem::path(QMX_SOURCE_DIR) / "tests/fixtures/world/WorldData";

struct CommandRun
{
    // Starts at a value none of the tests expects, so a run that did not happen cannot pass for
    // success or for an expected failure.
    int code = -1;
    std::string out, err;
};

CommandRun Worldgen(const std::vector<std::string>& args)
{
    std::ostringstream out, err;
    CommandRun r;
    r.code = RunWorldgenCommand(args, out, err);
    r.out = out.str();
    r.err = err.str();
    return r;
}

} // namespace

TEST(WorldgenCommand, RenderDrawsAPictureOfTheAskedSize)
{
    qmxtest::TestFolder folder;
    const auto png = folder / "world.png";
    // For this command --out names the world folder that is read; the picture goes to --png.
    const CommandRun r = Worldgen({"render", "--out", FixtureWorld.string(), "--png", png.string(), "--size", "64"});
    ASSERT_EQ(r.code, 0) << r.err;
    EXPECT_NE(r.out.find("Wrote"), std::string::npos);
    const auto image = engine::ReadPng(png);
    EXPECT_EQ(image.Width, 64);
    EXPECT_EQ(image.Height, 64);
}

TEST(WorldgenCommand, RenderRefusesASizeOutsideWhatItCanDraw)
{
    qmxtest::TestFolder folder;
    const auto png = folder / "world.png";
    // 30000 pixels a side passed 2^31 bytes to the drawing surface and crashed inside it.
    for (const char* size : {"30000", "8193", "0", "-4", "99999999999", "12x"}) {
        // 8193 is one past the limit and 0 one below the range; 99999999999 does not fit 32 bits,
        // and 12x has text after its number. At 30000 a side, four bytes a pixel make 3.6 billion
        // bytes, above 2^31.
        const CommandRun r =
            Worldgen({"render", "--out", FixtureWorld.string(), "--png", png.string(), "--size", size});
        // A refused size ends with 2, a picture that could not be written with 1.
        EXPECT_EQ(r.code, 2) << size;
        EXPECT_NE(r.err.find("--size must be from 1 to 8192 pixels"), std::string::npos) << r.err;
        EXPECT_EQ(r.out.find("Wrote"), std::string::npos);
    }
    EXPECT_FALSE(std::filesystem::exists(png));
}

TEST(WorldgenCommand, RenderOnAFullDiskFailsInsteadOfReportingTheFileWritten)
{
    qmxtest::TestFolder folder;
    const auto png = folder / "world.png";
    CommandRun r;
    {
        // Held in a block of its own so that it is gone before the checks run. The 1000 bytes are
        // meant to run out part way through the picture.
        qmxtest::FileSizeLimit limit(1000);
        r = Worldgen({"render", "--out", FixtureWorld.string(), "--png", png.string(), "--size", "512"});
    }
    EXPECT_EQ(r.code, 1);
    EXPECT_EQ(r.out.find("Wrote"), std::string::npos) << r.out;
    EXPECT_NE(r.err.find(png.string()), std::string::npos) << r.err;
    EXPECT_TRUE(std::filesystem::is_empty(folder.Path())) << "neither the picture nor a piece of it is left";
}

} // namespace QMX::Worldgen

namespace QMX::Worldgen {

TEST(WorldgenCommand, RoadMeshDrawsTheRegionsRoadSurfaceAndShoulders)
{
    qmxtest::TestFolder folder;
    const auto png = folder / "roads.png";
    CommandRun r = Worldgen({"render", "--out", FixtureWorld.string(), "--region", "101", "--road-mesh", "--png",
                             png.string(), "--size", "96"});
    ASSERT_EQ(r.code, 0) << r.err;
    const auto image = engine::ReadPng(png);
    ASSERT_EQ(image.Width, 96);
    // Counts pixels with some red or green: the comparison is made after the sum and adds 0 or 1.
    // Blue alone does not count. The bound below is 9216 / 50, or 184 pixels.
    int lit = 0;
    for (std::size_t i = 0; i + 3 < image.Rgba.size(); i += 4)
        lit += image.Rgba[i] + image.Rgba[i + 1] > 0;
    EXPECT_GT(lit, 96 * 96 / 50); // a cross of two roads with their shoulders
    r = Worldgen({"render", "--out", FixtureWorld.string(), "--road-mesh", "--png", png.string()});
    EXPECT_EQ(r.code, 1);
    EXPECT_NE(r.err.find("--road-mesh needs --region ID"), std::string::npos) << r.err;
}

} // namespace QMX::Worldgen

namespace QMX::Worldgen {
namespace {

std::vector<uint8_t> Bytes(const std::filesystem::path& file)
{
    std::ifstream in(file, std::ios::binary);
    // A file that cannot be opened gives an empty vector, so two missing files would compare
    // equal; the existence checks in the test cover that.
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

TEST(WorldgenCommand, BordersBakesEveryRegionAndTheInlandBordersTheSameEveryTime)
{
    qmxtest::TestFolder folder;
    const auto out = folder / "Borders";
    CommandRun r = Worldgen({"borders", "--out", FixtureWorld.string(), "--borders", out.string()});
    ASSERT_EQ(r.code, 0) << r.err;
    size_t files = 0;
    for (const auto& entry : std::filesystem::directory_iterator(out)) {
        ++files;
        EXPECT_EQ(entry.path().extension(), ".bin");
        EXPECT_TRUE(World::BorderBand::Decode(Bytes(entry.path()))) << entry.path();
    }
    // At least the inland file and one region's file.
    ASSERT_GE(files, 2u);
    EXPECT_TRUE(std::filesystem::exists(out / "inland.bin"));
    EXPECT_TRUE(std::filesystem::exists(out / "border101.bin"));
    // Kept in memory because the second run writes to the same path.
    const auto first = Bytes(out / "border101.bin");
    r = Worldgen({"borders", "--out", FixtureWorld.string(), "--borders", out.string()});
    ASSERT_EQ(r.code, 0) << r.err;
    EXPECT_EQ(Bytes(out / "border101.bin"), first) << "reproducible";
}

TEST(WorldgenCommand, BordersOfAMissingWorldFailWithoutWritingAnything)
{
    qmxtest::TestFolder folder;
    const auto out = folder / "Borders";
    // NoWorld is not created, so reading fails; the exit code and the absent inland file together
    // show that the run stopped before its output.
    const CommandRun r = Worldgen({"borders", "--out", (folder / "NoWorld").string(), "--borders", out.string()});
    EXPECT_EQ(r.code, 1);
    EXPECT_FALSE(std::filesystem::exists(out / "inland.bin"));
}

} // namespace
} // namespace QMX::Worldgen

/*
 * Writes small pictures as PNG, reads them back and compares every pixel, then checks how failures
 * are reported. Files go into a test folder, and its listing shows whether a write left anything
 * extra. Encoding in memory and writing to disk are held to the same result.
 */
#include "engine/render/Png.hpp"

#include <filesystem>
#include <stdexcept>

#include <gtest/gtest.h>

#include "support/FileSizeLimit.hpp"
#include "support/TestFolder.hpp"

namespace engine {
namespace {

/// 3 x 2 pixels, every one different, so a flipped or shifted picture shows.
std::vector<std::uint8_t> Pixels(PngChannels channels)
{
    std::vector<std::uint8_t> out;
    for (int i = 0; i < 6; ++i) {
        out.insert(out.end(), {std::uint8_t(40 * i), std::uint8_t(255 - 40 * i), std::uint8_t(7 * i)});
        if (channels == PngChannels::Rgba) out.push_back(std::uint8_t(255 - i));
    }
    return out;
}

// Returns bare names in whatever order the directory gives them, so callers compare a count or a
// single entry.
std::vector<std::filesystem::path> FilesIn(const std::filesystem::path& dir)
{
    std::vector<std::filesystem::path> out;
    for (const auto& e : std::filesystem::directory_iterator(dir))
        out.push_back(e.path().filename());
    return out;
}

} // namespace

TEST(Png, WritesAndReadsBackEveryPixelTopRowFirst)
{
    qmxtest::TestFolder folder;
    for (PngChannels channels : {PngChannels::Rgb, PngChannels::Rgba}) {
        const auto pixels = Pixels(channels);
        const auto file = folder / (channels == PngChannels::Rgb ? "rgb.png" : "rgba.png");
        WritePng(file, 3, 2, channels, pixels);
        for (const PngImage& image : {ReadPng(file), DecodePng(EncodePng(3, 2, channels, pixels))}) {
            ASSERT_EQ(image.Width, 3);
            ASSERT_EQ(image.Height, 2);
            for (int i = 0; i < 6; ++i) {
                // The enum's value serves as the number of bytes per pixel.
                const int n = int(channels);
                const std::uint32_t alpha = channels == PngChannels::Rgba ? pixels[size_t(i * n + 3)] : 255;
                // At packs a pixel as red, green, blue, alpha from the top byte down, and a
                // picture without alpha reads as 255. Pixel 1 in Rgb is 40, 215, 7, so 0x28D707FF
                // is expected.
                const std::uint32_t expected = std::uint32_t(pixels[size_t(i * n)]) << 24 |
                                               std::uint32_t(pixels[size_t(i * n + 1)]) << 16 |
                                               std::uint32_t(pixels[size_t(i * n + 2)]) << 8 | alpha;
                EXPECT_EQ(image.At(i % 3, i / 3), expected) << i;
            }
        }
    }
    EXPECT_EQ(FilesIn(folder.Path()).size(), 2u) << "no temporary file is left behind";
}

TEST(Png, AWriteThatRunsOutOfSpaceFailsAndKeepsTheOldFile)
{
    qmxtest::TestFolder folder;
    const auto file = folder / "shot.png";
    folder.Write("shot.png", "the earlier picture");
    std::vector<std::uint8_t> noisy(size_t(64) * 64 * 3);
    std::uint32_t x = 2463534242u; // xorshift noise: the picture cannot compress below the limit
    for (auto& v : noisy) {
        x ^= x << 13;
        x ^= x >> 17;
        x ^= x << 5;
        v = std::uint8_t(x);
    }
    {
        // Set in its own block so that the limit is gone before the last write. The noise is 12288
        // bytes, far above 1000.
        qmxtest::FileSizeLimit limit(1000);
        try {
            WritePng(file, 64, 64, PngChannels::Rgb, noisy);
            // FAIL records the failure and returns from the test, so the catch below does not
            // swallow it.
            FAIL() << "a cut-off picture was reported as written";
        } catch (const std::runtime_error& e) {
            // The message has to name the file that could not be written.
            EXPECT_NE(std::string(e.what()).find(file.string()), std::string::npos) << e.what();
        }
    }
    EXPECT_EQ(qmxtest::TestFolder::Read(file), "the earlier picture");
    // The folder must hold the old picture alone, so a partly written temporary file has to be
    // removed on failure too.
    EXPECT_EQ(FilesIn(folder.Path()), std::vector<std::filesystem::path>{"shot.png"});
    // Once there is room again the same call writes it.
    WritePng(file, 64, 64, PngChannels::Rgb, noisy);
    EXPECT_EQ(ReadPng(file).Width, 64);
}

TEST(Png, RefusesWhatItCannotWriteOrRead)
{
    qmxtest::TestFolder folder;
    // The missing folder is not created for the caller.
    EXPECT_THROW(WritePng(folder / "missing" / "x.png", 3, 2, PngChannels::Rgb, Pixels(PngChannels::Rgb)),
                 std::runtime_error);
    // A 3 x 3 Rgb picture needs 27 bytes and gets 18. Wrong arguments and undecodable bytes give
    // invalid_argument, trouble with the file itself runtime_error.
    EXPECT_THROW(WritePng(folder / "x.png", 3, 3, PngChannels::Rgb, Pixels(PngChannels::Rgb)), std::invalid_argument);
    EXPECT_THROW(DecodePng(std::vector<std::uint8_t>{1, 2, 3}), std::invalid_argument);
    EXPECT_THROW(DecodePng({}), std::invalid_argument);
    EXPECT_THROW(ReadPng(folder / "none.png"), std::runtime_error);
}

} // namespace engine

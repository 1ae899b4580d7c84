/*
 * Pins the numbers of the climate conversion: map channels to degrees and millimetres, those two
 * to a biome, and a biome to its colour. Each step is tested alone with hand-picked values, so no
 * texture or asset is needed.
 */
#include "world/decor/Climate.hpp"

#include <gtest/gtest.h>

#include <stdexcept>

namespace QMX::World {
namespace {

TEST(ClimateConverter, BytesScaleOverTheDefaultRanges)
{
    const auto& c = ClimateConverter::Default;
    EXPECT_FLOAT_EQ(c.FromMapToUnits(uint8_t{0}, uint8_t{0}, 0, 0).Temperature, -40);
    EXPECT_FLOAT_EQ(c.FromMapToUnits(uint8_t{255}, uint8_t{255}, 0, 0).Temperature, 40);
    // -40 + 80 * 128 / 255 = 0.157: zero degrees would need byte 127.5, so no byte hits it
    // exactly.
    EXPECT_NEAR(c.FromMapToUnits(uint8_t{128}, uint8_t{0}, 0, 0).Temperature, 0.157, 1e-3);
    EXPECT_FLOAT_EQ(c.FromMapToUnits(uint8_t{0}, uint8_t{255}, 0, 0).Precipitation, 7000);
    EXPECT_FLOAT_EQ(c.FromMapToUnits(uint8_t{0}, uint8_t{51}, 0, 0).Precipitation, 1400);
}

TEST(ClimateConverter, FloatChannelsAreTruncatedNotRounded)
{
    const auto& c = ClimateConverter::Default;
    // 0.999 * 255 = 254.745 is cut to 254, and -40 + 80 * 254 / 255 = 39.686. Rounding would give
    // 255 and a full 40.
    EXPECT_NEAR(c.FromMapToUnits(0.999f, 0.0f, 0.7f, 1.0f).Temperature, 39.686, 1e-3) << "0.999 is byte 254";
    EXPECT_FLOAT_EQ(c.FromMapToUnits(1.0f, 0.0f, 0.0f, 0.0f).Temperature, 40);
    EXPECT_FLOAT_EQ(c.FromMapToUnits(0.2f, 0.2f, 0.0f, 0.0f).Precipitation, 1400) << "blue and alpha are ignored";
}

TEST(BiomeMapper, BordersBelongToTheWarmerOrWetterSide)
{
    struct Case
    {
        float t, p;
        Biome expected;
    };
    // Values sit on a border or just beside it. Exactly 800 mm at -3 °C and 500 mm at 12 °C count
    // as wet, but at 24 °C exactly 1000 mm is still Desert, so that border falls to the drier
    // side.
    const Case cases[] = {
        {-3.01f, 9000, Biome::Snowy},   {-3, 0, Biome::Tundra},   {-3, 800, Biome::Taiga},
        {3.9f, 799, Biome::Tundra},     {4, 799, Biome::Savanna}, {5, 800, Biome::Temperate},
        {12, 500, Biome::Temperate},    {12, 499, Biome::Desert}, {24, 1000, Biome::Desert},
        {24, 1000.5f, Biome::Tropical}, {35, 0, Biome::Desert},   {9.99f, 2000, Biome::Temperate},
    };
    const BiomeMapper mapper;
    for (const auto& c : cases)
        EXPECT_EQ(mapper.Map({c.t, c.p}), c.expected) << c.t << " °C, " << c.p << " mm";
}

TEST(BiomeColor, SevenColoursAndAClearErrorBeyondThem)
{
    EXPECT_EQ(BiomeColor(Biome::Desert), (BiomeRgb{162, 99, 57}));
    EXPECT_EQ(BiomeColor(Biome::Snowy), (BiomeRgb{255, 255, 255}));
    try {
        // The seven biomes are numbered 0 to 6, so 7 is the first value past the end.
        BiomeColor(static_cast<Biome>(7));
        FAIL() << "no eighth biome";
    } catch (const std::out_of_range& e) {
        EXPECT_NE(std::string(e.what()).find("biome"), std::string::npos);
        EXPECT_NE(std::string(e.what()).find('7'), std::string::npos);
    }
}

} // namespace
} // namespace QMX::World

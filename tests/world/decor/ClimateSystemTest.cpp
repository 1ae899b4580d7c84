/*
 * Checks how a world position becomes a texel of the climate map, and how that texel becomes a
 * temperature, a precipitation and finally a biome. A small synthetic texture whose bytes name
 * their own texel pins the arithmetic. The committed map is then sampled at real places, with
 * BiomeMapper judging each sample. The last case covers a store that has no map.
 */
#include "world/decor/ClimateSystem.hpp"

#include <gtest/gtest.h>

#include <stdexcept>

#include "core/geometry/Wgs84ToQmxProjection.hpp"
#include "engine/assets/AssetStore.hpp"

namespace QMX::World {
namespace {

// Writes each texel's column into red and its row into green, two bytes per texel in row order, so
// a sampled value tells which texel it came from. This holds up to 256 columns or rows, after
// which the bytes wrap.
ClimateTexture Checker(int width, int height)
{
    ClimateTexture t{width, height, std::vector<uint8_t>(static_cast<size_t>(width) * height * 2)};
    for (int r = 0; r < height; ++r)
        for (int c = 0; c < width; ++c) {
            t.RedGreen[(static_cast<size_t>(r) * width + c) * 2] = static_cast<uint8_t>(c);
            t.RedGreen[(static_cast<size_t>(r) * width + c) * 2 + 1] = static_cast<uint8_t>(r);
        }
    return t;
}

TEST(ClimateSystem, TheOriginSamplesTheMapsCentreAndTheWestEdgeColumnZero)
{
    const ClimateSystem climate(Checker(8, 4));
    EXPECT_EQ(climate.ProjectIntoTextureSpace(0, 0).Column, 4);
    EXPECT_EQ(climate.ProjectIntoTextureSpace(0, 0).Row, 2);
    EXPECT_EQ(climate.ProjectIntoTextureSpace(-ClimateSystem::MapHalfExtentKm, 0).Column, 0);
    // Scaling alone would give column 8 here, one past the last of 0 to 7. Only the temperature is
    // compared, so the row does not matter.
    const auto east = climate.SampleData(ClimateSystem::MapHalfExtentKm, ClimateSystem::MapHalfExtentKm);
    EXPECT_FLOAT_EQ(east.Temperature, ClimateConverter::Default.FromMapToUnits(uint8_t{7}, 0, 0, 0).Temperature)
        << "the square's far edge clamps to the last texel";
    // A 2 by 2 texture needs 2 * 2 * 2 = 8 bytes, so three are refused at construction.
    EXPECT_THROW(ClimateSystem(ClimateTexture{2, 2, {1, 2, 3}}), std::invalid_argument);
}

TEST(ClimateSystem, TheCommittedMapGivesEachPlaceItsBiome)
{
    const engine::AssetStore assets(QMX_SOURCE_DIR "/assets");
    const ClimateSystem climate(assets);
    struct Place
    {
        const char* name;
        double lon, lat;
        Biome expected;
    };
    const Place places[] = {
        {"Munich", 11.58, 48.14, Biome::Temperate},     {"Amsterdam", 4.90, 52.37, Biome::Temperate},
        {"Vienna", 16.37, 48.21, Biome::Temperate},     {"Jungfrau", 7.96, 46.54, Biome::Snowy},
        {"Sahara", 10.0, 23.0, Biome::Desert},          {"Amazon", -60.0, -3.0, Biome::Tropical},
        {"Central Siberia", 100.0, 65.0, Biome::Snowy},
    };
    const BiomeMapper biomes;
    for (const Place& p : places) {
        const auto at = Core::Wgs84ToQmxProjection::Project(p.lon, p.lat);
        const ClimateDataPoint sample = climate.SampleData(static_cast<float>(at.x), static_cast<float>(at.y));
        EXPECT_EQ(biomes.Map(sample), p.expected)
            << p.name << ": " << sample.Temperature << " °C, " << sample.Precipitation << " mm";
    }
}

TEST(ClimateSystem, AMissingMapNamesItsFile)
{
    const engine::AssetStore empty(QMX_SOURCE_DIR "/tests/fixtures");
    try {
        // Construction and the first sample both stand inside the try block, so the test holds
        // whichever of them reads the map.
        const ClimateSystem climate(empty);
        climate.SampleData(0, 0);
        FAIL() << "no climate map there";
    } catch (const std::exception& e) {
        EXPECT_NE(std::string(e.what()).find("ClimateMap.png"), std::string::npos) << e.what();
    }
}

} // namespace
} // namespace QMX::World

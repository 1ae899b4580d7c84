/*
 * Turns the red and green of a climate map texel into temperature and precipitation, and sorts
 * such a pair into one of seven biomes. Float channels are first cut down to bytes and passed to
 * the byte overload, so both routes give equal units. Biome names and colours come from one table
 * behind a range check.
 */
#include "world/decor/Climate.hpp"

#include <iterator>
#include <stdexcept>
#include <string>

namespace QMX::World {

const ClimateConverter ClimateConverter::Default{-40.0f, 40.0f, 0.0f, 7000.0f};

ClimateConverter::ClimateConverter(float minTemperature, float maxTemperature, float minPrecipitation,
                                   float maxPrecipitation)
    : minTemperature_(minTemperature), maxTemperature_(maxTemperature), minPrecipitation_(minPrecipitation),
      maxPrecipitation_(maxPrecipitation)
{}

namespace {

// Going through int64_t keeps values above 255 defined before the mask: 1.01 gives 257, which
// wraps to 1.
uint8_t ChannelByte(float channel)
{
    // Truncated towards zero and wrapped, as the map's bytes were written.
    return static_cast<uint8_t>(static_cast<int64_t>(channel * 255.0f) & 0xFF);
}

} // namespace

ClimateDataPoint ClimateConverter::FromMapToUnits(float red, float green, float blue, float alpha) const
{
    return FromMapToUnits(ChannelByte(red), ChannelByte(green), ChannelByte(blue), ChannelByte(alpha));
}

ClimateDataPoint ClimateConverter::FromMapToUnits(uint8_t red, uint8_t green, uint8_t, uint8_t) const
{
    // With the default ranges, red 51 gives −40 + 0.2 · 80 = −24 °C and green 51 gives 1400 mm.
    return {minTemperature_ + (static_cast<float>(red) / 255.0f) * (maxTemperature_ - minTemperature_),
            minPrecipitation_ + (static_cast<float>(green) / 255.0f) * (maxPrecipitation_ - minPrecipitation_)};
}

namespace {

struct BiomeFacts
{
    const char* Name;
    BiomeRgb Color;
};

// Rows must stay in the order of the enum's values, since FactsOf indexes by them.
constexpr BiomeFacts Biomes[] = {
    {"Desert", {162, 99, 57}},   {"Tropical", {40, 220, 0}}, {"Temperate", {90, 160, 40}}, {"Savanna", {160, 132, 40}},
    {"Tundra", {125, 160, 140}}, {"Taiga", {49, 160, 73}},   {"Snowy", {255, 255, 255}},
};

const BiomeFacts& FactsOf(Biome biome)
{
    const auto index = static_cast<int32_t>(biome);
    if (index < 0 || index >= static_cast<int32_t>(std::size(Biomes)))
        throw std::out_of_range("biome: " + std::to_string(index));
    return Biomes[index];
}

} // namespace

BiomeRgb BiomeColor(Biome biome)
{
    return FactsOf(biome).Color;
}

const char* BiomeName(Biome biome)
{
    return FactsOf(biome).Name;
}

// Each temperature test relies on the ones above it having failed. Limits belong to the warmer or
// wetter side, except the last: 24° with exactly 1000 mm is still Desert.
Biome BiomeMapper::Map(const ClimateDataPoint& cdp) const
{
    const float t = cdp.Temperature, p = cdp.Precipitation;
    if (t < -3) return Biome::Snowy;
    if (t < 4) return p < 800 ? Biome::Tundra : Biome::Taiga;
    if (t < 10) return p < 800 ? Biome::Savanna : Biome::Temperate;
    if (t < 24) return p < 500 ? Biome::Desert : Biome::Temperate;
    return p > 1000 ? Biome::Tropical : Biome::Desert;
}

} // namespace QMX::World

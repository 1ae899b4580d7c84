#include "world/decor/Climate.hpp"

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
    return {minTemperature_ + (static_cast<float>(red) / 255.0f) * (maxTemperature_ - minTemperature_),
            minPrecipitation_ + (static_cast<float>(green) / 255.0f) * (maxPrecipitation_ - minPrecipitation_)};
}

BiomeRgb BiomeColor(Biome biome)
{
    switch (biome) {
    case Biome::Desert:
        return {162, 99, 57};
    case Biome::Tropical:
        return {40, 220, 0};
    case Biome::Temperate:
        return {90, 160, 40};
    case Biome::Savanna:
        return {160, 132, 40};
    case Biome::Tundra:
        return {125, 160, 140};
    case Biome::Taiga:
        return {49, 160, 73};
    case Biome::Snowy:
        return {255, 255, 255};
    }
    throw std::out_of_range("biome: " + std::to_string(static_cast<int32_t>(biome)));
}

const char* BiomeName(Biome biome)
{
    switch (biome) {
    case Biome::Desert:
        return "Desert";
    case Biome::Tropical:
        return "Tropical";
    case Biome::Temperate:
        return "Temperate";
    case Biome::Savanna:
        return "Savanna";
    case Biome::Tundra:
        return "Tundra";
    case Biome::Taiga:
        return "Taiga";
    case Biome::Snowy:
        return "Snowy";
    }
    throw std::out_of_range("biome: " + std::to_string(static_cast<int32_t>(biome)));
}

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

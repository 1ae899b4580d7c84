#pragma once
/// The climate of a place as the climate map encodes it, and the seven biomes decorations are chosen by.

#include <cstdint>

namespace QMX::World {

struct ClimateDataPoint
{
    float Temperature = 0;
    float Precipitation = 0;
};

/// Red is temperature, green precipitation, each a byte scaled over the converter's range.
class ClimateConverter
{
public:
    ClimateConverter(float minTemperature, float maxTemperature, float minPrecipitation, float maxPrecipitation);

    /// −40 to 40 °C, 0 to 7000 mm a year.
    static const ClimateConverter Default;

    /// Channels in [0, 1]; truncated to bytes, so 0.999 is 254, not 255. Blue and alpha are ignored.
    ClimateDataPoint FromMapToUnits(float red, float green, float blue, float alpha) const;
    ClimateDataPoint FromMapToUnits(uint8_t red, uint8_t green, uint8_t blue, uint8_t alpha) const;

    float MinTemperature() const { return minTemperature_; }
    float MaxTemperature() const { return maxTemperature_; }
    float MinPrecipitation() const { return minPrecipitation_; }
    float MaxPrecipitation() const { return maxPrecipitation_; }

private:
    float minTemperature_, maxTemperature_, minPrecipitation_, maxPrecipitation_;
};

enum class Biome : int32_t
{
    Desert = 0,
    Tropical = 1,
    Temperate = 2,
    Savanna = 3,
    Tundra = 4,
    Taiga = 5,
    Snowy = 6,
};

struct BiomeRgb
{
    uint8_t R = 0, G = 0, B = 0;
    bool operator==(const BiomeRgb&) const = default;
};

/// The biome's display colour; throws std::out_of_range naming "biome" for a value outside the seven.
BiomeRgb BiomeColor(Biome biome);
const char* BiomeName(Biome biome);

class BiomeMapper
{
public:
    Biome Map(const ClimateDataPoint& cdp) const;
};

} // namespace QMX::World

#pragma once
/// The world climate map ("Graphics/Textures/ClimateMap.png", made by quorblen-climatemap) sampled at a place
/// of the game plane: red is the yearly mean temperature, green the yearly precipitation.

#include <cstdint>
#include <string>
#include <vector>

#include "world/decor/Climate.hpp"

namespace engine {
class AssetStore;
}

namespace QMX::World {

/// The climate map's texels, row 0 at the bottom (the south), two bytes each: red, green.
struct ClimateTexture
{
    int Width = 0;
    int Height = 0;
    std::vector<uint8_t> RedGreen;
};

class IClimateSystem
{
public:
    virtual ~IClimateSystem() = default;
    virtual const ClimateTexture& Texture() const = 0;
    /// At a game-plane position in kilometres.
    virtual ClimateDataPoint SampleData(float x, float y) const = 0;
};

class ClimateSystem final : public IClimateSystem
{
public:
    static constexpr const char* TexturePath = "Graphics/Textures/ClimateMap.png";
    /// The map covers this square of the game plane around the origin, on both axes.
    static constexpr float MapHalfExtentKm = 20026.377f;

    /// Reads the map on first use (the strategic map never needs it); throws std::runtime_error naming the
    /// file when it is missing or not a picture.
    explicit ClimateSystem(const engine::AssetStore& assets) : assets_(&assets) {}
    explicit ClimateSystem(ClimateTexture texture);

    const ClimateTexture& Texture() const override;
    ClimateDataPoint SampleData(float x, float y) const override;

    struct TexelIndex
    {
        int32_t Column = 0, Row = 0;
    };
    /// Truncated toward zero; a place on the square's right or top edge clamps to the last texel.
    TexelIndex ProjectIntoTextureSpace(float x, float y) const;

private:
    const engine::AssetStore* assets_ = nullptr;
    mutable ClimateTexture texture_;
};

} // namespace QMX::World

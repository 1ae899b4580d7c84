#pragma once
/// A single-channel density raster over an area of the game plane, sampled as 0 or 1.

#include <cstdint>
#include <string_view>
#include <utility>
#include <vector>

#include "core/geometry/geos/Geometry.hpp"

namespace QMX::World {

/// The bytes of a PNG image and the game-plane area it covers.
struct AtlasRegionRasterData
{
    std::vector<uint8_t> PngData;
    Core::Geometry Boundary;
};

class RasterLayer
{
public:
    static constexpr std::string_view Forest = "forest";
    static constexpr std::string_view Farm = "farmland";
    static constexpr std::string_view Residential = "residential";

    /// Keeps the red channel of the image; a picture that does not decode throws std::invalid_argument.
    explicit RasterLayer(const AtlasRegionRasterData& data);

    /// 1 where the pixel under the point is above one half, else 0; points outside read the nearest edge.
    float SampleDensity(float x, float y) const;
    /// Column from the raster's minimum x, row from its minimum y: row 0 is the bottom row of the picture
    /// (textures count rows upward, as the game plane's y runs north).
    std::pair<int, int> ProjectIntoTextureSpace(float x, float y) const;

    int TextureWidth() const { return textureWidth_; }
    int TextureHeight() const { return textureHeight_; }

private:
    double minX_ = 0, minY_ = 0, width_ = 0, height_ = 0;
    int textureWidth_ = 0, textureHeight_ = 0;
    std::vector<uint8_t> red_; // row 0 first: the bottom row of the picture, at the raster's minimum y
};

} // namespace QMX::World

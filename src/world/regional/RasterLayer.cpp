#include "world/regional/RasterLayer.hpp"

#include <algorithm>
#include <cmath>
#include <limits>
#include <stdexcept>

#include "engine/render/Png.hpp"

namespace QMX::World {

RasterLayer::RasterLayer(const AtlasRegionRasterData& data)
{
    if (!data.Boundary) throw std::invalid_argument("Raster data needs a boundary");
    const auto env = data.Boundary.GetEnvelope();
    minX_ = env.minX;
    minY_ = env.minY;
    width_ = env.Width();
    height_ = env.Height();

    const engine::PngImage image = engine::DecodePng(data.PngData);
    textureWidth_ = image.Width;
    textureHeight_ = image.Height;
    red_.resize(size_t(textureWidth_) * size_t(textureHeight_));
    // Texture rows count from the bottom of the picture, so row 0 (the raster's minimum y, its south edge)
    // is the picture's last row.
    for (int row = 0; row < textureHeight_; ++row) {
        const int fromTop = textureHeight_ - 1 - row;
        for (int x = 0; x < textureWidth_; ++x)
            red_[size_t(row) * size_t(textureWidth_) + size_t(x)] =
                image.Rgba[(size_t(fromTop) * size_t(textureWidth_) + size_t(x)) * 4];
    }
}

std::pair<int, int> RasterLayer::ProjectIntoTextureSpace(float x, float y) const
{
    // Truncation toward zero, as a plain conversion does; far-off points saturate instead of overflowing int.
    auto toInt = [](double v) {
        if (std::isnan(v)) return 0;
        return int(std::clamp(v, double(std::numeric_limits<int>::min()), double(std::numeric_limits<int>::max())));
    };
    const int column = toInt((double(x) - minX_) / width_ * textureWidth_);
    const int row = toInt((double(y) - minY_) / height_ * textureHeight_);
    return {column, row};
}

float RasterLayer::SampleDensity(float x, float y) const
{
    if (red_.empty()) return 0;
    auto [column, row] = ProjectIntoTextureSpace(x, y);
    column = std::clamp(column, 0, textureWidth_ - 1);
    row = std::clamp(row, 0, textureHeight_ - 1);
    const float value = float(red_[size_t(row) * size_t(textureWidth_) + size_t(column)]) / 255.0f;
    return value > 0.5f ? 1.0f : 0.0f;
}

} // namespace QMX::World

#include "world/regional/RasterLayer.hpp"

#include <algorithm>
#include <cmath>
#include <limits>
#include <memory>
#include <stdexcept>

#include <SDL.h>
#include <SDL_image.h>

namespace QMX::World {

RasterLayer::RasterLayer(const AtlasRegionRasterData& data)
{
    if (!data.Boundary) throw std::invalid_argument("Raster data needs a boundary");
    const auto env = data.Boundary.GetEnvelope();
    minX_ = env.minX;
    minY_ = env.minY;
    width_ = env.Width();
    height_ = env.Height();

    SDL_RWops* rw = SDL_RWFromConstMem(data.PngData.data(), int(data.PngData.size()));
    std::unique_ptr<SDL_Surface, void (*)(SDL_Surface*)> image(rw ? IMG_LoadTyped_RW(rw, 1, "PNG") : nullptr,
                                                               SDL_FreeSurface);
    if (!image) throw std::invalid_argument(std::string("Raster PNG does not decode: ") + SDL_GetError());
    std::unique_ptr<SDL_Surface, void (*)(SDL_Surface*)> rgba(
        SDL_ConvertSurfaceFormat(image.get(), SDL_PIXELFORMAT_RGBA32, 0), SDL_FreeSurface);
    if (!rgba) throw std::invalid_argument(std::string("Raster PNG does not convert: ") + SDL_GetError());
    textureWidth_ = rgba->w;
    textureHeight_ = rgba->h;
    red_.resize(size_t(textureWidth_) * size_t(textureHeight_));
    for (int y = 0; y < textureHeight_; ++y) {
        const auto* row = static_cast<const uint8_t*>(rgba->pixels) + size_t(y) * size_t(rgba->pitch);
        for (int x = 0; x < textureWidth_; ++x)
            red_[size_t(y) * size_t(textureWidth_) + size_t(x)] = row[x * 4];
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

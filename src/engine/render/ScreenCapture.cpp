/*
 * Widens tightly packed RGB pixels to RGBA with full alpha and hands the buffer to a new texture.
 */
#include "engine/render/ScreenCapture.hpp"

#include <stdexcept>

namespace engine {

std::shared_ptr<Texture> TextureFromRgb(int width, int height, const std::vector<std::uint8_t>& rgb)
{
    // Widened before multiplying so that large sizes do not overflow int; negative ones are
    // refused before the product is used.
    const std::size_t pixels = static_cast<std::size_t>(width) * static_cast<std::size_t>(height);
    if (width <= 0 || height <= 0 || rgb.size() != pixels * 3)
        throw std::invalid_argument("The frame's bytes do not match its size");
    std::vector<std::uint8_t> rgba(pixels * 4);
    for (std::size_t i = 0; i < pixels; ++i) {
        rgba[i * 4] = rgb[i * 3];
        rgba[i * 4 + 1] = rgb[i * 3 + 1];
        rgba[i * 4 + 2] = rgb[i * 3 + 2];
        rgba[i * 4 + 3] = 255;
    }
    return Texture::FromPixels(width, height, std::move(rgba));
}

} // namespace engine

#pragma once
/// Sums over a picture the game saved: what share of it, or what mean, a colour rule gives.

#include <cstdint>
#include <filesystem>

#include "engine/render/Png.hpp"

namespace apptest {

struct Rgb
{
    int R, G, B;
};

/// The mean of `value` over every pixel of the picture.
template <class Value> double MeanOverPixels(const std::filesystem::path& picture, Value value)
{
    const engine::PngImage image = engine::ReadPng(picture);
    double sum = 0;
    for (int y = 0; y < image.Height; ++y)
        for (int x = 0; x < image.Width; ++x) {
            const std::uint32_t p = image.At(x, y);
            sum += value(Rgb{static_cast<int>(p >> 24), static_cast<int>((p >> 16) & 0xFF),
                             static_cast<int>((p >> 8) & 0xFF)});
        }
    return image.Width > 0 ? sum / (static_cast<double>(image.Width) * image.Height) : 0;
}

} // namespace apptest

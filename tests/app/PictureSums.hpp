#pragma once
/// Sums over pictures the game saved: what share of them, or what mean, a colour rule gives.

#include <cstdint>
#include <filesystem>

#include "engine/render/Png.hpp"

namespace apptest {

struct Rgb
{
    int R, G, B;
};

inline Rgb ToRgb(std::uint32_t pixel)
{
    return {static_cast<int>(pixel >> 24), static_cast<int>((pixel >> 16) & 0xFF),
            static_cast<int>((pixel >> 8) & 0xFF)};
}

/// The mean of `value` over every pixel of the picture.
template <class Value> double MeanOverPixels(const std::filesystem::path& picture, Value value)
{
    const engine::PngImage image = engine::ReadPng(picture);
    double sum = 0;
    for (int y = 0; y < image.Height; ++y)
        for (int x = 0; x < image.Width; ++x)
            sum += value(ToRgb(image.At(x, y)));
    return image.Width > 0 ? sum / (static_cast<double>(image.Width) * image.Height) : 0;
}

/// The share of pixel places where `rule` holds for the two pictures' pixels there; none for pictures of two sizes.
template <class Rule>
double ShareOfPixelPairs(const std::filesystem::path& first, const std::filesystem::path& second, Rule rule)
{
    const engine::PngImage a = engine::ReadPng(first), b = engine::ReadPng(second);
    if (a.Width != b.Width || a.Height != b.Height || a.Width == 0) return 0;
    long holds = 0;
    for (int y = 0; y < a.Height; ++y)
        for (int x = 0; x < a.Width; ++x)
            if (rule(ToRgb(a.At(x, y)), ToRgb(b.At(x, y)))) ++holds;
    return static_cast<double>(holds) / (static_cast<double>(a.Width) * a.Height);
}

} // namespace apptest

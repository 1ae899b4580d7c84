#pragma once
/// Reading and writing PNG pictures: the one place that speaks to the image library.

#include <cstdint>
#include <filesystem>
#include <span>
#include <vector>

namespace engine {

enum class PngChannels
{
    Rgb = 3,
    Rgba = 4,
};

/// A decoded picture, RGBA with 8 bits a channel. Row 0 is the top row, as the file stores it (and as a
/// texture's pixels are kept); a raster that counts rows from the bottom flips them.
struct PngImage
{
    int Width = 0;
    int Height = 0;
    std::vector<std::uint8_t> Rgba;

    /// The pixel at column x of row y (from the top), as 0xRRGGBBAA.
    std::uint32_t At(int x, int y) const;
};

/// Decodes PNG bytes; throws std::invalid_argument when they are not a picture.
PngImage DecodePng(std::span<const std::uint8_t> bytes);
/// Reads a PNG file; throws std::runtime_error naming the file.
PngImage ReadPng(const std::filesystem::path& file);

/// Encodes rows of pixels (top row first) as PNG bytes.
std::vector<std::uint8_t> EncodePng(int width, int height, PngChannels channels, std::span<const std::uint8_t> pixels);

/// Writes a PNG next to `file` under a temporary name, checks every write and the flush to disk, then
/// renames it into place: a full disk leaves the old file (or none) and throws std::runtime_error naming
/// the file, never a cut-off picture reported as written.
void WritePng(const std::filesystem::path& file, int width, int height, PngChannels channels,
              std::span<const std::uint8_t> pixels);

/// Writes bytes the same way (temporary file, every write checked, rename at the end).
void WriteFileAtomically(const std::filesystem::path& file, std::span<const std::uint8_t> bytes);

} // namespace engine

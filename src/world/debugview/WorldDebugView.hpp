#pragma once
/// A debug picture of the geodata: the world border, region borders, one region's roads, cities and plots,
/// drawn on the CPU with SDL's software renderer, for tests and for checking the data by eye.

#include <cstdint>
#include <filesystem>
#include <vector>

#include "world/atlas/Atlas.hpp"

namespace QMX::World {

struct DebugColour
{
    uint8_t r = 0, g = 0, b = 0;
    bool operator==(const DebugColour&) const = default;
};

struct DebugPalette
{
    static constexpr DebugColour Background{16, 24, 32};
    static constexpr DebugColour WorldBorder{255, 255, 255};
    static constexpr DebugColour RegionBorder{110, 120, 140};
    static constexpr DebugColour FocusBorder{255, 200, 0};
    static constexpr DebugColour Road{220, 80, 60};
    static constexpr DebugColour City{0, 170, 255};
    static constexpr DebugColour HqPlot{0, 230, 0};
    static constexpr DebugColour ResourcePlot{190, 0, 220};
    static constexpr DebugColour PlaceholderPlot{150, 150, 150};
    static constexpr DebugColour Headquarters{255, 140, 0};
    static constexpr DebugColour BuildableRing{120, 230, 255};
    static constexpr DebugColour Entrance{255, 255, 255};
};

/// What a built region placed, drawn over its geodata: headquarters and cities with their entrances, and the
/// rings processors may be built in.
struct DebugMapObjects
{
    struct Building
    {
        Core::Coord Position, Entrance;
    };
    struct City
    {
        Core::Coord Position, Entrance;
        /// The city area's outline in game-plane kilometres, closed or not.
        std::vector<Core::Coord> BuildableRing;
    };
    std::vector<Building> Headquarters;
    std::vector<City> Cities;
};

/// The picture and how game-plane kilometres map onto it (y up in the plane, down in the picture).
class DebugImage
{
public:
    DebugImage(int width, int height, Core::Envelope frame);

    int Width() const { return width_; }
    int Height() const { return height_; }
    DebugColour At(int x, int y) const;
    /// The pixel of a game-plane point.
    std::pair<int, int> PixelOf(Core::Coord p) const;
    const std::vector<uint32_t>& Pixels() const { return pixels_; }
    std::vector<uint32_t>& MutablePixels() { return pixels_; }
    /// Throws std::runtime_error when the file cannot be written.
    void SavePng(const std::filesystem::path& file) const;

private:
    int width_, height_;
    Core::Envelope frame_;
    double scale_ = 1, offsetX_ = 0, offsetY_ = 0;
    std::vector<uint32_t> pixels_; // 0xRRGGBBAA
};

/// Every region border and the world border, framed on the world.
DebugImage RenderWorld(const IAtlas& atlas, int width, int height);
/// One region's border, roads, cities and plots over its neighbours' borders, framed on the region.
DebugImage RenderRegion(IAtlas& atlas, int32_t regionId, int width, int height);
/// Draws the map objects over a picture of `RenderRegion`: rings first, then cities, headquarters and entrances.
void DrawMapObjects(DebugImage& image, const DebugMapObjects& objects);

} // namespace QMX::World

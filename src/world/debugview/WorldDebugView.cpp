/*
 * Draws the atlas, a single region or map objects into an in-memory picture that can be saved as
 * PNG. DebugImage owns the pixels and turns world coordinates into pixel positions; Canvas draws
 * straight into those pixels through SDL, so nothing is copied back. The two render functions make
 * and clear a new image, while DrawMapObjects adds to one it is given. Later shapes cover earlier
 * ones, and Present must come last, as SDL may hold draw calls back until then.
 */
#include "world/debugview/WorldDebugView.hpp"

#include <algorithm>
#include <cmath>
#include <limits>
#include <memory>
#include <stdexcept>

#include <SDL.h>

#include "engine/render/Png.hpp"
#include "world/geodata/CityProps.hpp"
#include "world/geodata/StorageConstants.hpp"

namespace QMX::World {
namespace {

struct SurfaceDeleter
{
    void operator()(SDL_Surface* s) const { SDL_FreeSurface(s); }
};
struct RendererDeleter
{
    void operator()(SDL_Renderer* r) const { SDL_DestroyRenderer(r); }
};

/// Draws into the image's pixels through a software renderer over a surface that wraps them.
class Canvas
{
public:
    explicit Canvas(DebugImage& image) : image_(image)
    {
        // The surface borrows the pixels, so the image's buffer must stay in place while the
        // canvas draws. A row takes width * 4 bytes, four for each packed RGBA pixel.
        surface_.reset(SDL_CreateRGBSurfaceWithFormatFrom(image.MutablePixels().data(), image.Width(), image.Height(),
                                                          32, image.Width() * 4, SDL_PIXELFORMAT_RGBA8888));
        if (!surface_) throw std::runtime_error(std::string("Debug view surface: ") + SDL_GetError());
        renderer_.reset(SDL_CreateSoftwareRenderer(surface_.get()));
        if (!renderer_) throw std::runtime_error(std::string("Debug view renderer: ") + SDL_GetError());
    }

    void Clear(DebugColour c)
    {
        Colour(c);
        SDL_RenderClear(renderer_.get());
    }

    void Line(const std::vector<Core::Coord>& pts, DebugColour c)
    {
        if (pts.size() < 2) return;
        points_.clear();
        for (auto p : pts) {
            auto [x, y] = image_.PixelOf(p);
            points_.push_back(SDL_Point{x, y});
        }
        Colour(c);
        SDL_RenderDrawLines(renderer_.get(), points_.data(), int(points_.size()));
    }

    // A missing geometry draws nothing, so callers pass borders and roads without a check.
    // Multi-part geometries reach the last branch, which calls this method again for each part.
    void Outline(Core::GeometryView g, DebugColour c)
    {
        if (!g) return;
        using Core::GeometryType;
        const GeometryType type = g.Type();
        if (type == GeometryType::Polygon) {
            for (const auto& ring : g.Rings())
                Line(ring, c);
        } else if (type == GeometryType::LineString || type == GeometryType::LinearRing) {
            Line(g.Coordinates(), c);
        } else if (type == GeometryType::Point) {
            if (!g.IsEmpty()) Dot(g.Centroid(), 2, c);
        } else {
            for (int i = 0; i < g.NumGeometries(); ++i)
                Outline(g.Part(i), c);
        }
    }

    void Dot(Core::Coord p, int halfSize, DebugColour c)
    {
        auto [x, y] = image_.PixelOf(p);
        // The centre pixel comes on top of both halves: at x 10 with half size 2 the square starts
        // at 8 and is 5 wide, covering 8 to 12.
        SDL_Rect r{x - halfSize, y - halfSize, 2 * halfSize + 1, 2 * halfSize + 1};
        Colour(c);
        SDL_RenderFillRect(renderer_.get(), &r);
    }

    void Present() { SDL_RenderPresent(renderer_.get()); }

private:
    void Colour(DebugColour c) { SDL_SetRenderDrawColor(renderer_.get(), c.r, c.g, c.b, 255); }

    DebugImage& image_;
    std::unique_ptr<SDL_Surface, SurfaceDeleter> surface_;
    // Declared after the surface so that it is destroyed first, since the renderer draws into that
    // surface.
    std::unique_ptr<SDL_Renderer, RendererDeleter> renderer_;
    std::vector<SDL_Point> points_;
};

Core::Envelope Grow(Core::Envelope e, double share)
{
    // Counting a side shorter than 1 as 1 leaves a margin even around a single point. With share
    // 0.03, a width of 200 grows by 6 on each side to 212.
    const double dx = std::max(e.Width(), 1.0) * share, dy = std::max(e.Height(), 1.0) * share;
    return {e.minX - dx, e.minY - dy, e.maxX + dx, e.maxY + dy};
}

/// Checked before anything is allocated: the drawing surface addresses its bytes with an int.
size_t PixelCount(int width, int height)
{
    if (width <= 0 || height <= 0) throw std::invalid_argument("Debug image needs a positive size");
    // Multiplied in 64 bits: 30000 x 20000 pixels need 2,400,000,000 bytes, more than the limit of
    // 2,147,483,647, and are refused, while 20000 x 20000 still passes.
    if (int64_t(width) * int64_t(height) * 4 > std::numeric_limits<int32_t>::max())
        throw std::invalid_argument("Debug image of " + std::to_string(width) + "x" + std::to_string(height) +
                                    " pixels is too large");
    return size_t(width) * size_t(height);
}

} // namespace

DebugImage::DebugImage(int width, int height, Core::Envelope frame)
    : width_(width), height_(height), frame_(frame), pixels_(PixelCount(width, height), 0)
{
    // The smaller ratio fits the whole frame in without distorting it. A frame of 200 x 100 in a
    // 400 x 400 picture gets scale 2, not 4, which fills the width and leaves 100 pixels above and
    // below. The tiny minimum keeps a flat frame from dividing by zero.
    const double w = std::max(frame.Width(), 1e-9), h = std::max(frame.Height(), 1e-9);
    scale_ = std::min(width / w, height / h);
    // Centre the frame in the picture.
    offsetX_ = (width - w * scale_) / 2;
    offsetY_ = (height - h * scale_) / 2;
}

std::pair<int, int> DebugImage::PixelOf(Core::Coord p) const
{
    const double x = offsetX_ + (p.x - frame_.minX) * scale_;
    // World y grows upwards but pixel rows grow downwards, hence the subtraction. For a 200 x 100
    // frame in a 400 x 400 picture, the lower edge lands on row 300 and the upper edge on row 100.
    const double y = height_ - (offsetY_ + (p.y - frame_.minY) * scale_);
    // Rounding down, not towards zero, puts -0.5 at pixel -1, outside the picture, instead of on
    // its first row or column.
    return {int(std::floor(x)), int(std::floor(y))};
}

DebugColour DebugImage::At(int x, int y) const
{
    if (x < 0 || y < 0 || x >= width_ || y >= height_) return {};
    const uint32_t v = pixels_[size_t(y) * size_t(width_) + size_t(x)];
    return {uint8_t(v >> 24), uint8_t(v >> 16), uint8_t(v >> 8)};
}

void DebugImage::SavePng(const std::filesystem::path& file) const
{
    std::vector<uint8_t> rgba;
    rgba.reserve(pixels_.size() * 4);
    // Shifting the bytes out gives red, green, blue, alpha on any byte order, which copying the
    // memory would not.
    for (const uint32_t v : pixels_)
        for (const int shift : {24, 16, 8, 0})
            rgba.push_back(uint8_t(v >> shift));
    engine::WritePng(file, width_, height_, engine::PngChannels::Rgba, rgba);
}

DebugImage RenderWorld(const IAtlas& atlas, int width, int height)
{
    Core::Envelope frame = atlas.WorldBorder() ? atlas.WorldBorder().GetEnvelope() : Core::Envelope{};
    for (const auto* r : atlas.Regions()) {
        const auto b = r->Bounds();
        if (b.IsNull()) continue;
        frame.ExpandToInclude({b.minX, b.minY});
        frame.ExpandToInclude({b.maxX, b.maxY});
    }
    DebugImage image(width, height, Grow(frame, 0.03));
    Canvas canvas(image);
    canvas.Clear(DebugPalette::Background);
    for (const auto* r : atlas.Regions())
        canvas.Outline(r->Border(), DebugPalette::RegionBorder);
    canvas.Outline(atlas.WorldBorder(), DebugPalette::WorldBorder);
    for (const auto* r : atlas.Regions())
        canvas.Dot(r->BiggestCityPosition(), 1, DebugPalette::City);
    canvas.Present();
    return image;
}

DebugImage RenderRegion(IAtlas& atlas, int32_t regionId, int width, int height)
{
    const AtlasRegion& region = atlas.GetRegionData(regionId);
    DebugImage image(width, height, Grow(region.BasicInfo().Bounds(), 0.08));
    Canvas canvas(image);
    canvas.Clear(DebugPalette::Background);
    for (int32_t n : region.BasicInfo().ConnectedRegions())
        if (const auto* other = atlas.Region(n)) canvas.Outline(other->Border(), DebugPalette::RegionBorder);
    canvas.Outline(atlas.WorldBorder(), DebugPalette::WorldBorder);
    for (const auto& plot : region.Reservations()) {
        const auto name = plot.Attributes.value(std::string(AttributeNames::Name), std::string());
        DebugColour c = DebugPalette::PlaceholderPlot;
        if (name.starts_with(ReservationNames::RegionalHq)) c = DebugPalette::HqPlot;
        // This test runs whatever the first one found, so the resource colour wins if a name
        // matches both; a name with neither prefix stays a placeholder.
        if (name.starts_with(ReservationNames::ResourcePatch)) c = DebugPalette::ResourcePlot;
        canvas.Outline(plot.Geometry, c);
    }
    canvas.Outline(region.Roads(), DebugPalette::Road);
    canvas.Outline(region.Border(), DebugPalette::FocusBorder);
    for (const auto& city : region.Cities()) {
        auto it = city.Attributes.find(std::string(CityAttributes::CityRank));
        // The type check guards get, which throws on a value that is not a string; such a city
        // ends up with an empty rank and is skipped.
        const std::string rank = it != city.Attributes.end() && it->is_string() ? it->get<std::string>() : "";
        if (rank != "main" && rank != "big" && rank != "small") continue;
        canvas.Dot(city.Geometry.Centroid(), rank == "main" ? 4 : rank == "big" ? 3 : 2, DebugPalette::City);
    }
    canvas.Present();
    return image;
}

void DrawMapObjects(DebugImage& image, const DebugMapObjects& objects)
{
    Canvas canvas(image);
    for (const auto& city : objects.Cities) {
        // Works on a copy, so the caller's ring is not changed. A triangle given as 3 points is
        // drawn with 4, or its last side would be missing.
        std::vector<Core::Coord> ring = city.BuildableRing;
        if (ring.size() > 2 && !(ring.front().x == ring.back().x && ring.front().y == ring.back().y))
            ring.push_back(ring.front());
        canvas.Line(ring, DebugPalette::BuildableRing);
    }
    for (const auto& city : objects.Cities)
        canvas.Dot(city.Position, 4, DebugPalette::City);
    for (const auto& hq : objects.Headquarters)
        canvas.Dot(hq.Position, 5, DebugPalette::Headquarters);
    // Entrances are squares of 3 pixels and are drawn after the cities (9 pixels) and headquarters
    // (11 pixels), which would otherwise hide them where they overlap.
    for (const auto& city : objects.Cities)
        canvas.Dot(city.Entrance, 1, DebugPalette::Entrance);
    for (const auto& hq : objects.Headquarters)
        canvas.Dot(hq.Entrance, 1, DebugPalette::Entrance);
    canvas.Present();
}

} // namespace QMX::World

#pragma once
// A synthetic atlas of square regions in a grid (each with a jagged edge of 240 points), for how the strategic
// map grows with the number of regions.

#include <cmath>
#include <memory>
#include <stdexcept>
#include <string>
#include <vector>

#include "core/geometry/geos/Geometry.hpp"
#include "world/atlas/Atlas.hpp"
#include "world/atlas/RegionInformation.hpp"

namespace QMX::World::Bench {

/// A region of the synthetic atlas: a square with a jagged edge of 240 points.
class GridRegion final : public IRegionInformation
{
public:
    GridRegion(int32_t id, int col, int row, int cols, int rows) : id_(id), name_("R" + std::to_string(id))
    {
        const double size = 40, x0 = 200 + col * size, y0 = 5800 + row * size;
        std::vector<Core::Coord> ring;
        const auto side = [&](double ax, double ay, double bx, double by) {
            for (int i = 0; i < 60; ++i) {
                const double t = i / 60.0;
                // The wobble depends on the place only, so neighbours share their edge.
                const double x = ax + (bx - ax) * t, y = ay + (by - ay) * t;
                const double w = 0.8 * std::sin(x * 0.9 + y * 1.3);
                ring.push_back({x + (ax == bx ? 0 : 0) + (ay == by ? 0 : w), y + (ay == by ? w : 0)});
            }
        };
        side(x0, y0, x0 + size, y0);
        side(x0 + size, y0, x0 + size, y0 + size);
        side(x0 + size, y0 + size, x0, y0 + size);
        side(x0, y0 + size, x0, y0);
        ring.push_back(ring.front());
        border_ = Core::Geometry::MakePolygon(ring);
        city_ = {x0 + size / 3, y0 + size / 3};
        for (int dr = -1; dr <= 1; ++dr)
            for (int dc = -1; dc <= 1; ++dc)
                if ((dr || dc) && col + dc >= 0 && col + dc < cols && row + dr >= 0 && row + dr < rows)
                    neighbours_.push_back((row + dr) * cols + col + dc + 1);
    }
    int32_t RegionId() const override { return id_; }
    const std::string& Country() const override { return name_; }
    Core::Envelope Bounds() const override { return border_.GetEnvelope(); }
    Core::GeometryView Border() const override { return border_; }
    const std::string& BiggestCity() const override { return name_; }
    Core::Coord BiggestCityPosition() const override { return city_; }
    const std::string& RegionName() const override { return name_; }
    const std::vector<int32_t>& ConnectedRegions() const override { return neighbours_; }
    bool Equals(const IRegionInformation* o) const override { return o && o->RegionId() == id_; }
    int32_t GetHashCode() const override { return id_; }
    std::string ToString() const override { return name_; }

private:
    int32_t id_;
    std::string name_;
    Core::Geometry border_;
    Core::Coord city_;
    std::vector<int32_t> neighbours_;
};

class GridAtlas final : public IAtlas
{
public:
    GridAtlas(int cols, int rows)
    {
        for (int r = 0; r < rows; ++r)
            for (int c = 0; c < cols; ++c) {
                regions_.push_back(std::make_unique<GridRegion>(r * cols + c + 1, c, r, cols, rows));
                order_.push_back(regions_.back().get());
            }
    }
    const std::vector<const IRegionInformation*>& Regions() const override { return order_; }
    /// No region for an id the grid does not hold, as the atlas answers (the lighting asks for its profiles' ids).
    const IRegionInformation* Region(int32_t id) const override
    {
        return id >= 1 && size_t(id) <= order_.size() ? order_[size_t(id - 1)] : nullptr;
    }
    const AtlasRegion& GetRegionData(int32_t) override { throw std::out_of_range("synthetic"); }
    Core::GeometryView WorldBorder() const override { return {}; }
    void Load(std::string_view) override {}
    void ClearCache() override {}
    const IRegionInformation* FindRegionByPosition(double, double) const override { return nullptr; }

private:
    std::vector<std::unique_ptr<GridRegion>> regions_;
    std::vector<const IRegionInformation*> order_;
};

} // namespace QMX::World::Bench

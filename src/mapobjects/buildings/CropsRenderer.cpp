/*
 * Lays out blade roots once, then turns them into triangles scaled by growth. RegenerateMesh fixes
 * the grid, the map and each blade's cell; later calls only change map values or the growth step,
 * and BuildLocal combines them when it builds the geometry. Each change that affects the drawing
 * raises version_, which LocalVersion reports, so a new mutator has to do the same.
 */
#include "mapobjects/buildings/CropsRenderer.hpp"

#include <algorithm>
#include <cmath>
#include <random>

#include "engine/log/Log.hpp"
#include "engine/scene/SceneObject.hpp"
#include "engine/scene/Transform.hpp"

namespace QMX::MapObjects {

namespace {
const engine::Logger kLog{"CropsRenderer"};
}

void CropsRenderer::SetGrowProgress(float progress)
{
    growProgress_ = std::clamp(progress, 0.0f, 1.0f);
    const int step = static_cast<int>(std::floor(growProgress_ * GrowthSteps));
    // Progress inside the same step leaves the version alone, so writing it every frame stays
    // cheap. 0.5 gives step 32 and 0.99 gives 63; only a full 1 reaches 64.
    if (step == drawnStep_) return;
    drawnStep_ = step;
    ++version_;
}

// Works in unscaled local units, though the grid's cell counts come from the scaled size. With a
// width of 6 and 2 cells, x = -3 falls in row 0, x = 0 in row 1, and x = 3 is already outside,
// giving -1.
int CropsRenderer::CellAt(engine::Vec2 local) const
{
    const int row = static_cast<int>(std::floor((local.x + FieldSize.x / 2) * fieldMapSize_.X / FieldSize.x));
    const int column = static_cast<int>(std::floor((local.y + FieldSize.y / 2) * fieldMapSize_.Y / FieldSize.y));
    if (row < 0 || row >= fieldMapSize_.X || column < 0 || column >= fieldMapSize_.Y) return -1;
    return row * fieldMapSize_.Y + column;
}

void CropsRenderer::RegenerateMesh()
{
    roots_.clear();
    const engine::Vec3 scale = Object().Transform().LocalScale();
    // The cast drops the remainder: a scaled side of 10 makes 3 cells, each a little wider than
    // CellSide.
    fieldMapSize_ = {std::max(static_cast<int>(FieldSize.x * scale.x / CellSide), 1),
                     std::max(static_cast<int>(FieldSize.y * scale.y / CellSide), 1)};
    const int cells = fieldMapSize_.Cells();
    fieldMap_.assign(static_cast<std::size_t>(cells), 1.0f);
    // With 9 cells and 2 disabled, cells 7 and 8 are cleared; a count above the total clears the
    // whole map.
    for (int i = std::max(cells - disabledCells_, 0); i < cells; ++i)
        fieldMap_[static_cast<std::size_t>(i)] = 0;
    // Raised before the early return, because the roots are already gone even when no new ones
    // follow.
    ++version_;
    if (Density <= 0 || FieldSize.x <= 0 || FieldSize.y <= 0) return;
    // One seed for every field: a field looks the same each time it is built.
    std::mt19937 random(7);
    std::uniform_real_distribution<float> unit(0, 1);
    // A density of 10 on a width of 1 spaces blades 0.1 apart, starting at -0.45, half a spacing
    // in from the edge.
    const float s = 1 / Density, h = s / 2;
    const float w = FieldSize.x, d = FieldSize.y;
    for (float y = -d / 2 + FieldMargin + h; y <= d / 2 - FieldMargin; y += s)
        for (float x = -w / 2 + FieldMargin + h; x <= w / 2 - FieldMargin; x += s) {
            // A random point inside the unit circle.
            float cx = 0, cy = 0;
            // Points outside the circle are drawn again, which spreads the offsets evenly in all
            // directions. The number and order of draws per blade shape the rest of the field, so
            // an added draw changes every blade after it.
            do {
                cx = unit(random) * 2 - 1;
                cy = unit(random) * 2 - 1;
            } while (cx * cx + cy * cy > 1);
            Blade blade;
            blade.Root = {x + PositionVariance * h * cx, y + PositionVariance * h * cy};
            blade.Height = GrassHeight - GrassHeightVariance * unit(random);
            // At most half a blade width either way, so the tip stays above the blade's base.
            blade.Lean = (unit(random) - 0.5f) * GrassWidth;
            blade.Cell = CellAt(blade.Root);
            roots_.push_back(blade);
        }
    // Rows further up the picture first, so nearer blades are drawn over them.
    std::stable_sort(roots_.begin(), roots_.end(), [](const Blade& a, const Blade& b) { return a.Root.y > b.Root.y; });
}

bool CropsRenderer::RemoveCrop(engine::Vec3 worldPoint)
{
    const engine::Vec3 local = Object().Transform().InverseTransformPoint(worldPoint);
    // The grid size starts as 1 by 1 while the map is still empty, so without this check CellAt
    // could return 0 for a cell that does not exist.
    const int cell = fieldMap_.empty() ? -1 : CellAt({local.x, local.y});
    if (cell < 0 || fieldMap_[static_cast<std::size_t>(cell)] < 1) return false;
    fieldMap_[static_cast<std::size_t>(cell)] = 0;
    ++version_;
    return true;
}

void CropsRenderer::DisableCells(int count)
{
    // Kept for the next RegenerateMesh. Cells are only cleared here, so a smaller count brings
    // none back until the map is laid out again.
    disabledCells_ = std::max(count, 0);
    const int cells = static_cast<int>(fieldMap_.size());
    for (int i = std::max(cells - disabledCells_, 0); i < cells; ++i)
        fieldMap_[static_cast<std::size_t>(i)] = 0;
    ++version_;
}

std::vector<engine::Vec3> CropsRenderer::GetResourcesPositions() const
{
    std::vector<engine::Vec3> centres;
    const engine::Transform& t = Object().Transform();
    for (int x = 0; x < fieldMapSize_.X; ++x)
        for (int y = 0; y < fieldMapSize_.Y; ++y)
            if (fieldMap_[static_cast<std::size_t>(x * fieldMapSize_.Y + y)] > 0)
                centres.push_back(t.TransformPoint({-FieldSize.x / 2 + (x + 0.5f) * FieldSize.x / fieldMapSize_.X,
                                                    -FieldSize.y / 2 + (y + 0.5f) * FieldSize.y / fieldMapSize_.Y, 0}));
    return centres;
}

void CropsRenderer::StopRendering()
{
    kLog.Debug("Stopping crops rendering");
    shouldStopRender_ = true;
    ++version_;
}

void CropsRenderer::BuildLocal(engine::WorldGeometry& out)
{
    out.Clear();
    drawnBlades_ = 0;
    // Taken from the drawn step, not the raw progress, so the geometry matches the version that
    // announced it. Below 1/64 progress nothing is drawn.
    const float grown = static_cast<float>(drawnStep_) / GrowthSteps;
    if (shouldStopRender_ || grown <= 0 || roots_.empty()) return;
    out.Positions.reserve(roots_.size() * 3);
    out.Colors.reserve(roots_.size() * 3);
    out.UVs.reserve(roots_.size() * 3);
    out.Indices.reserve(roots_.size() * 3);
    const engine::Color tint = EffectiveColor();
    const engine::Color tip = engine::Color::Lerp(RootColor, TipColor, grown) * tint;
    const engine::Color root = RootColor * tint;
    for (const Blade& b : roots_) {
        // A blade whose root lies outside the grid has cell -1 and no map entry to clear it, so it
        // is drawn regardless.
        if (b.Cell >= 0 && fieldMap_[static_cast<std::size_t>(b.Cell)] <= 0) continue;
        ++drawnBlades_;
        // Must be read before the three vertices are added, as the blade's indices count from it.
        const auto first = static_cast<std::uint32_t>(out.Positions.size());
        const float top = b.Height * grown;
        out.Positions.push_back({b.Root.x - GrassWidth / 2, b.Root.y, -0.01f});
        out.Positions.push_back({b.Root.x + GrassWidth / 2, b.Root.y, -0.01f});
        out.Positions.push_back({b.Root.x + b.Lean, b.Root.y + top, -0.01f});
        out.Colors.insert(out.Colors.end(), {root, root, tip});
        out.UVs.insert(out.UVs.end(), 3, engine::Vec2{});
        out.Indices.insert(out.Indices.end(), {first, first + 1, first + 2});
    }
}

} // namespace QMX::MapObjects

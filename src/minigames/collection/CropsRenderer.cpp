/*
 * Lays grass blades over a field divided into cells and builds their geometry, leaving out the
 * blades of cleared cells. RegenerateMesh settles the grid and assigns each blade a cell;
 * PrepareFieldMap then fills the map of that grid, so the two run in this order. Removing or
 * disabling cells changes the map alone, and BuildLocal reads it to choose what to draw. Blades
 * are kept in scaled units, while lookups by world point work in the object's unscaled space.
 */
#include "minigames/collection/CropsRenderer.hpp"

#include <algorithm>
#include <cmath>
#include <numbers>
#include <random>

#include "engine/log/Log.hpp"
#include "engine/render/Renderer.hpp"
#include "engine/scene/SceneObject.hpp"
#include "engine/scene/Transform.hpp"

namespace QMX::Minigames {

namespace {

const engine::Logger kLog{"CropsRenderer"};
/// Scaled units along each side of one cell of the field map.
constexpr float CellSide = 3;

} // namespace

void CropsRenderer::Awake()
{
    // The grid is known before a minigame lays its units out.
    RegenerateMesh();
    PrepareFieldMap();
}

// Cells cleared earlier stand again after this; the disabled ones stay empty, because their count
// is kept apart from the map.
void CropsRenderer::RebuildDataObjects()
{
    RegenerateMesh();
    PrepareFieldMap();
}

void CropsRenderer::RegenerateMesh()
{
    const engine::Vec3 scale = Object().Transform().LocalScale();
    previousScale_ = scale;
    const float width = settings_.FieldSize.x * scale.x, depth = settings_.FieldSize.y * scale.y;
    // Holds the lowest and highest x, then the lowest and highest y. A field 30 by 15 gets 10 by 5
    // cells; a partial cell is dropped, but each side has at least one.
    fieldSize_ = {-width / 2, width / 2, -depth / 2, depth / 2};
    fieldMapSize_ = {std::max(static_cast<int>(width / CellSide), 1), std::max(static_cast<int>(depth / CellSide), 1)};
    // Density counts blades per unit of length, so 2 puts them 0.5 apart. The lower bound avoids a
    // division by zero.
    const float spacing = 1 / std::max(settings_.Density, 0.001f);
    const float half = spacing / 2;
    // Starting from the same seed gives the same blades on each rebuild with unchanged settings;
    // adding or reordering draws below would change the whole field.
    std::mt19937 random(seed_);
    std::uniform_real_distribution<float> unit(0, 1);
    blades_.clear();
    for (float y = -depth / 2 + settings_.FieldMargin + half; y <= depth / 2 - settings_.FieldMargin; y += spacing)
        for (float x = -width / 2 + settings_.FieldMargin + half; x <= width / 2 - settings_.FieldMargin;
             x += spacing) {
            // A random point of the unit disc moves the blade off its grid point.
            const float angle = unit(random) * 2 * std::numbers::pi_v<float>, radius = std::sqrt(unit(random));
            // The square root in the radius spreads points evenly over the disc instead of
            // crowding its centre. At a variance of 1 a blade moves at most half a spacing.
            const engine::Vec2 root{x + settings_.PositionVariance * half * radius * std::cos(angle),
                                    y + settings_.PositionVariance * half * radius * std::sin(angle)};
            const float height = settings_.GrassHeight - settings_.GrassHeightVariance * unit(random);
            const float lean = (unit(random) - 0.5f) * settings_.GrassWidth * 2;
            blades_.push_back({root, height, lean, CellOf(root)});
        }
    ++version_;
}

// The index runs along y first, then x. On a 30 by 15 field with 10 by 5 cells, the point (0, 0)
// has column 2 and row 5, so index 27. Rounding down, not towards zero, keeps points just below
// the lower edge out of cell 0. Points outside give -1.
int CropsRenderer::CellOf(engine::Vec2 p) const
{
    const int column =
        static_cast<int>(std::floor((p.y - fieldSize_.z) * fieldMapSize_.Y / (fieldSize_.w - fieldSize_.z)));
    const int row =
        static_cast<int>(std::floor((p.x - fieldSize_.x) * fieldMapSize_.X / (fieldSize_.y - fieldSize_.x)));
    if (row < 0 || row >= fieldMapSize_.X || column < 0 || column >= fieldMapSize_.Y) return -1;
    return column + row * fieldMapSize_.Y;
}

void CropsRenderer::PrepareFieldMap()
{
    const int cells = fieldMapSize_.Cells();
    fieldMap_.assign(static_cast<std::size_t>(cells), 1.0f);
    // The empty cells are those with the highest indices: with 43 of 50 disabled, cells 0 to 6
    // remain.
    for (int i = std::max(cells - disabledCells_, 0); i < cells; ++i)
        fieldMap_[static_cast<std::size_t>(i)] = 0;
    ++version_;
}

void CropsRenderer::Update()
{
    // A new scale lays the roots out again and refills the map.
    const engine::Vec3 scale = Object().Transform().LocalScale();
    // The rebuild stores the new scale, so it runs once per change; the threshold ignores rounding
    // noise.
    if ((scale - previousScale_).SqrLength() >= 1e-10f) RebuildDataObjects();
}

bool CropsRenderer::RemoveCrop(engine::Vec3 worldPoint)
{
    // The local point has the scale taken out, which is why it is measured against FieldSize from
    // the settings and not the scaled bounds.
    const engine::Vec3 local = Object().Transform().InverseTransformPoint(worldPoint);
    const float minX = -settings_.FieldSize.x / 2, maxX = settings_.FieldSize.x / 2;
    const float minY = -settings_.FieldSize.y / 2, maxY = settings_.FieldSize.y / 2;
    const int column = static_cast<int>(std::floor((local.y - minY) * fieldMapSize_.Y / (maxY - minY)));
    const int row = static_cast<int>(std::floor((local.x - minX) * fieldMapSize_.X / (maxX - minX)));
    if (fieldMap_.empty() || row < 0 || row >= fieldMapSize_.X || column < 0 || column >= fieldMapSize_.Y) return false;
    float& cell = fieldMap_[static_cast<std::size_t>(column + row * fieldMapSize_.Y)];
    // A cell that is already empty reports false, so a caller sees true once per standing cell.
    if (cell < 1) return false;
    cell = 0;
    ++version_;
    MarkDirty();
    return true;
}

void CropsRenderer::DisableCells(int count)
{
    disabledCells_ = std::max(count, 0);
    // Before the map exists the count is merely remembered, and PrepareFieldMap applies it. A
    // smaller count later refills nothing until the map is prepared again.
    if (fieldMap_.empty()) return;
    const int cells = static_cast<int>(fieldMap_.size());
    for (int i = std::max(cells - disabledCells_, 0); i < cells; ++i)
        fieldMap_[static_cast<std::size_t>(i)] = 0;
    ++version_;
    MarkDirty();
}

std::vector<engine::Vec3> CropsRenderer::GetResourcesPositions() const
{
    std::vector<engine::Vec3> centres;
    if (fieldMap_.empty()) return centres;
    const engine::Transform& t = Object().Transform();
    const float minX = -settings_.FieldSize.x / 2, minY = -settings_.FieldSize.y / 2;
    for (int x = 0; x < fieldMapSize_.X; ++x)
        for (int y = 0; y < fieldMapSize_.Y; ++y)
            if (fieldMap_[static_cast<std::size_t>(x * fieldMapSize_.Y + y)] > 0)
                centres.push_back(t.TransformPoint({minX + (x + 0.5f) * settings_.FieldSize.x / fieldMapSize_.X,
                                                    minY + (y + 0.5f) * settings_.FieldSize.y / fieldMapSize_.Y, 0}));
    return centres;
}

void CropsRenderer::StopRendering()
{
    kLog.Debug("Stopping crops rendering");
    shouldStopRender_ = true;
    ++version_;
    MarkDirty();
}

void CropsRenderer::BuildLocal(engine::WorldGeometry& out)
{
    drawnBlades_ = 0;
    if (shouldStopRender_) return;
    const engine::Vec3 scale = Object().Transform().LocalScale();
    // Blades are in scaled units and the object's transform scales again, so dividing here keeps
    // their size. A zero scale is replaced by 1 to avoid the division.
    const float sx = scale.x != 0 ? 1 / scale.x : 1, sy = scale.y != 0 ? 1 / scale.y : 1;
    const int segments = std::max(settings_.NumSegmentsPerBlade, 1);
    const float grow = std::clamp(GrowProgress, 0.0f, 1.0f);
    for (const Blade& blade : blades_) {
        // Blades pushed off the field have cell -1, which must be ruled out before indexing the
        // map.
        if (blade.Cell < 0 || fieldMap_[static_cast<std::size_t>(blade.Cell)] <= 0) continue;
        ++drawnBlades_;
        const auto base = static_cast<std::uint32_t>(out.Positions.size());
        const float height = blade.Height * grow;
        for (int i = 0; i < segments; ++i) {
            const float f = static_cast<float>(i) / segments;
            // The blade narrows evenly towards the tip, while the lean grows with the square of
            // the height and so bends it. With 2 segments and a width of 0.6, the half widths are
            // 0.3 and 0.15, then the single tip point.
            const float halfWidth = settings_.GrassWidth / 2 * (1 - f);
            const float x = blade.Root.x + blade.Lean * f * f, y = blade.Root.y + height * f;
            const engine::Color c = engine::Color::Lerp(settings_.RootColor, settings_.TipColor, f);
            out.Positions.push_back({(x - halfWidth) * sx, y * sy, 0});
            out.Positions.push_back({(x + halfWidth) * sx, y * sy, 0});
            out.Colors.push_back(c);
            out.Colors.push_back(c);
        }
        out.Positions.push_back({(blade.Root.x + blade.Lean) * sx, (blade.Root.y + height) * sy, 0});
        out.Colors.push_back(settings_.TipColor);
        out.UVs.resize(out.Positions.size());
        // Neighbouring triangles share two points: 2 segments make 5 points and the triangles
        // 0-1-2, 1-2-3 and 2-3-4, offset by the blade's first point.
        for (std::uint32_t i = 0; i + 2 < static_cast<std::uint32_t>(2 * segments + 1); ++i)
            out.Indices.insert(out.Indices.end(), {base + i, base + i + 1, base + i + 2});
    }
}

} // namespace QMX::Minigames

#pragma once
/// A field of crop blades over a rectangle in the object's x-y plane, standing up the picture (+y) by how grown
/// the field is, with a coarse grid (the field map) of which cells still carry crops: a cleared or disabled cell
/// draws no blades. The map's crop farms grow it with their buffer; the crop-field minigame harvests it cell by
/// cell.

#include <cstdint>
#include <vector>

#include "engine/render/Renderer.hpp"

namespace QMX::MapObjects {

/// Cells of the field map along x and along y.
struct FieldGrid
{
    int X = 1;
    int Y = 1;
    int Cells() const { return X * Y; }
    bool operator==(const FieldGrid&) const = default;
};

class CropsRenderer final : public engine::Renderer
{
public:
    /// Growth steps the field is drawn in: a new height only when the progress passes the next step.
    static constexpr int GrowthSteps = 64;
    /// Scaled units along each side of one cell of the field map.
    static constexpr float CellSide = 3;

    /// The field's width (x) and depth (y) in local units, centred on the object.
    engine::Vec2 FieldSize{1, 1};
    /// Blades per unit of length along each axis.
    float Density = 10;
    float GrassHeight = 0.14f;
    float GrassWidth = 0.05f;
    /// Difference between the highest and the lowest blade.
    float GrassHeightVariance = 0.05f;
    /// Random offset of a blade, as a share of half the spacing (0 to 1).
    float PositionVariance = 0.5f;
    /// Strip along the border left without blades.
    float FieldMargin = 0;
    engine::Color RootColor{0.33f, 0.52f, 0.18f, 1};
    engine::Color TipColor{0.86f, 0.76f, 0.3f, 1};

    /// 0 to 1; values outside are clamped. May be written every frame.
    void SetGrowProgress(float progress);
    float GrowProgress() const { return growProgress_; }
    /// Lays the blade roots out anew from the settings and the object's scale (the same field every time), and
    /// fills the field map but for the disabled cells; call it after setting them.
    void RegenerateMesh();
    std::size_t BladeCount() const { return roots_.size(); }

    /// Cells along x and y: one per 3 by 3 scaled units (the field's size times the object's scale), at least one.
    FieldGrid FieldMapSize() const { return fieldMapSize_; }
    /// 1 where crops stand, 0 where cleared or disabled; cell (x, y) at x * Y + y.
    const std::vector<float>& FieldMap() const { return fieldMap_; }
    /// Clears the cell under a world point; false when there is no crop there (cleared, disabled or off the field).
    bool RemoveCrop(engine::Vec3 worldPoint);
    /// The last `count` cells of the map carry nothing (also those of a map laid out later).
    void DisableCells(int count);
    /// The world centres of the cells still carrying crops, row by row.
    std::vector<engine::Vec3> GetResourcesPositions() const;
    /// Draws nothing from now on.
    void StopRendering();
    bool IsStopped() const { return shouldStopRender_; }
    /// Blades drawn by the last build of the geometry.
    std::size_t DrawnBlades() const { return drawnBlades_; }

protected:
    void BuildLocal(engine::WorldGeometry& out) override;
    std::uint64_t LocalVersion() const override { return version_; }

private:
    struct Blade
    {
        engine::Vec2 Root;
        float Height = 0;
        float Lean = 0;
        int Cell = -1;
    };
    int CellAt(engine::Vec2 local) const;

    std::vector<Blade> roots_;
    FieldGrid fieldMapSize_;
    std::vector<float> fieldMap_;
    int disabledCells_ = 0;
    float growProgress_ = 1;
    int drawnStep_ = GrowthSteps;
    bool shouldStopRender_ = false;
    std::size_t drawnBlades_ = 0;
    std::uint64_t version_ = 1;
};

} // namespace QMX::MapObjects

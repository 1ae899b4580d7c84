#pragma once
/// A field of crops drawn blade by blade over a flat rectangle, with a coarse grid (the field map) of which
/// parts still carry crops: cells cleared or disabled draw no blades. The blades lie in the object's x-y plane
/// and rise along its y axis; the geometry is built on the CPU once per change of the map.

#include <cstdint>
#include <vector>

#include "engine/math/Vector.hpp"
#include "minigames/core/CustomRenderer.hpp"

namespace QMX::Minigames {

/// Cells of the field map along x and along y.
struct FieldGrid
{
    int X = 1;
    int Y = 1;
    int Cells() const { return X * Y; }
    bool operator==(const FieldGrid&) const = default;
};

class CropsRenderer final : public CustomRenderer
{
public:
    struct Settings
    {
        /// The field's rectangle in local units (before the object's scale), centred on the object.
        engine::Vec2 FieldSize{100, 50};
        /// Blades per scaled unit along each axis.
        float Density = 1;
        float GrassHeight = 7;
        float GrassWidth = 1;
        float GrassHeightVariance = 2;
        /// 0 to 1: a blade's random offset as a share of half the spacing.
        float PositionVariance = 0.5f;
        float FieldMargin = 0;
        int NumSegmentsPerBlade = 2;
        engine::Color RootColor{0.25f, 0.45f, 0.12f, 1};
        engine::Color TipColor{0.93f, 0.8f, 0.3f, 1};
    };
    CropsRenderer(Settings settings, std::uint32_t seed) : settings_(settings), seed_(seed) {}

    /// How grown the field is, 0 to 1.
    float GrowProgress = 1;

    /// Clears the cell under a world point; false when there is no crop there (cleared, disabled or outside).
    bool RemoveCrop(engine::Vec3 worldPoint);
    /// The last `count` cells of the map carry nothing.
    void DisableCells(int count);
    /// The centres of the cells still carrying crops, row by row.
    std::vector<engine::Vec3> GetResourcesPositions() const;
    /// Draws nothing from now on.
    void StopRendering();
    bool IsStopped() const { return shouldStopRender_; }
    /// Cells along x and along y: one per 3 by 3 scaled units, at least one each way.
    FieldGrid FieldMapSize() const { return fieldMapSize_; }
    const std::vector<float>& FieldMap() const { return fieldMap_; }
    /// Blades the field draws now.
    std::size_t DrawnBlades() const { return drawnBlades_; }
    /// The roots again (for a new scale) and the map refilled but for the disabled cells.
    void RebuildDataObjects();

protected:
    void Awake() override;
    void Update() override;
    void BuildLocal(engine::WorldGeometry& out) override;
    std::uint64_t LocalVersion() const override { return version_; }

private:
    struct Blade
    {
        engine::Vec2 Root; // scaled local units
        float Height;
        float Lean;
        int Cell;
    };
    void RegenerateMesh();
    void PrepareFieldMap();
    int CellOf(engine::Vec2 scaledLocal) const;

    Settings settings_;
    std::uint32_t seed_;
    std::vector<Blade> blades_;
    engine::Vec4 fieldSize_; // scaled x min, x max, y min, y max
    FieldGrid fieldMapSize_;
    std::vector<float> fieldMap_;
    int disabledCells_ = 0;
    engine::Vec3 previousScale_{0, 0, 0};
    bool shouldStopRender_ = false;
    std::uint64_t version_ = 1;
    std::size_t drawnBlades_ = 0;
};

} // namespace QMX::Minigames

#pragma once
/// A field of crop blades over a rectangle in the object's x-y plane, standing up the picture (+y) by how grown
/// the field is. The map's crop farms grow it with their buffer.

#include <cstdint>
#include <vector>

#include "engine/render/Renderer.hpp"

namespace QMX::MapObjects {

class CropsRenderer final : public engine::Renderer
{
public:
    /// Growth steps the field is drawn in: a new height only when the progress passes the next step.
    static constexpr int GrowthSteps = 64;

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
    /// Lays the blade roots out anew from the settings (the same field every time); call it after setting them.
    void RegenerateMesh();
    std::size_t BladeCount() const { return roots_.size(); }

protected:
    void BuildLocal(engine::WorldGeometry& out) override;
    std::uint64_t LocalVersion() const override { return version_; }

private:
    struct Blade
    {
        engine::Vec2 Root;
        float Height = 0;
        float Lean = 0;
    };
    std::vector<Blade> roots_;
    float growProgress_ = 1;
    int drawnStep_ = GrowthSteps;
    std::uint64_t version_ = 1;
};

} // namespace QMX::MapObjects

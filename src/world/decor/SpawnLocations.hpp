#pragma once
/// Candidate spots for a chunk's decorations: a jittered grid over the chunk, on the region's dry land only,
/// each with the climate there, plus thinned copies for sparse layers.

#include <vector>

#include "core/geometry/geos/Geometry.hpp"
#include "engine/math/Vector.hpp"
#include "world/decor/Climate.hpp"

namespace engine {
class SceneObject;
}

namespace QMX::World {

class IClimateSystem;

struct DecorSpawnLocation
{
    engine::Vec3 Position;
    ClimateDataPoint ClimateData;
};

class DecorSpawnLocationSet
{
public:
    explicit DecorSpawnLocationSet(float minStep);

    /// Pauses each thinned copy whose last spot lies closer than its spacing to the new row.
    void NewRow(float newRowY);
    void Add(const DecorSpawnLocation& location);

    size_t Count() const { return baseSet_.size(); }
    float MinStep() const { return minStep_; }
    const std::vector<DecorSpawnLocation>& EnumerateBaseline() const { return baseSet_; }
    const std::vector<DecorSpawnLocation>& EnumerateSub2() const { return subsets_[0].Locations; }
    const std::vector<DecorSpawnLocation>& EnumerateSub4() const { return subsets_[1].Locations; }
    const std::vector<DecorSpawnLocation>& EnumerateSub8() const { return subsets_[2].Locations; }
    const std::vector<DecorSpawnLocation>& EnumerateSub16() const { return subsets_[3].Locations; }

private:
    struct Subset
    {
        float Spacing;
        std::vector<DecorSpawnLocation> Locations;
        bool Paused = false;
    };
    float minStep_;
    std::vector<DecorSpawnLocation> baseSet_;
    Subset subsets_[4];
};

class DecorSpawnLocationGenerator
{
public:
    static constexpr size_t MaxLocations = 50'000;

    /// `region` is the region's root, whose collider on the regions layer marks its land.
    DecorSpawnLocationGenerator(const IClimateSystem& climate, const Core::Envelope& envelope,
                                const engine::SceneObject& region);

    /// Probes every interval on the region's dry land, and strides faster across water (up to four intervals
    /// a probe) and foreign ground (up to twenty).
    DecorSpawnLocationSet GenerateDecorLocations(float minIntervalKm, float radius);

private:
    const IClimateSystem& climate_;
    Core::Envelope envelope_;
    const engine::SceneObject& region_;
};

} // namespace QMX::World

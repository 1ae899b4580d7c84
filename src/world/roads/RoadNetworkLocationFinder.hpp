#pragma once
/// Random places anywhere along a region's roads, optionally moved sideways, with the road's direction.

#include <memory>
#include <utility>

#include "core/random/IRandomnessSource.hpp"
#include "engine/math/Vector.hpp"
#include "world/roads/IRoadNetworkOwner.hpp"

namespace QMX::World {

class RoadNetworkLocationFinder
{
public:
    /// With a new unseeded random source.
    explicit RoadNetworkLocationFinder(const IRoadNetworkOwner& region);
    RoadNetworkLocationFinder(const IRoadNetworkOwner& region, Core::IRandomnessSource& rng);

    /// A point on the roads moved by `offset` to the left of the road's direction (right when negative).
    engine::Vec3 FindRandomPointTangentToRoad(float offset);
    /// The same with the road's direction there (reversed for a negative offset).
    std::pair<engine::Vec3, engine::Vec3> FindRandomPointAndOrientationTangentToRoad(float offset);

private:
    double RandomIndex() const;

    const IRoadNetworkOwner& region_;
    std::unique_ptr<Core::IRandomnessSource> owned_;
    Core::IRandomnessSource& random_;
};

} // namespace QMX::World

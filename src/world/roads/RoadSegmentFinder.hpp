#pragma once
/// Random middles of road pieces longer than a minimum, moved sideways, with the piece's direction.

#include <span>
#include <utility>
#include <vector>

#include "core/random/IRandomnessSource.hpp"
#include "world/roads/RoadSegment.hpp"

namespace QMX::World {

class RoadSegmentFinder
{
public:
    /// Keeps the pieces strictly longer than `minSegmentLen`, shuffled by one random key each.
    RoadSegmentFinder(std::span<const RoadSegment> allSegments, float minSegmentLen, Core::IRandomnessSource& random);

    /// The middle of a random kept piece moved by `offset` to the right of its direction, and the direction.
    /// Throws std::logic_error when no piece was kept.
    std::pair<engine::Vec3, engine::Vec3> FindRandomMidSegment(float offset);
    const std::vector<RoadSegment>& Segments() const { return filteredSegments_; }

private:
    std::vector<RoadSegment> filteredSegments_;
    Core::IRandomnessSource& random_;
};

} // namespace QMX::World

/*
 * Filters and shuffles road pieces once at construction, then picks one at random on each request
 * and returns a point beside its middle.
 */
#include "world/roads/RoadSegmentFinder.hpp"

#include <algorithm>
#include <stdexcept>

namespace QMX::World {

RoadSegmentFinder::RoadSegmentFinder(std::span<const RoadSegment> allSegments, float minSegmentLen,
                                     Core::IRandomnessSource& random)
    : random_(random)
{
    std::vector<std::pair<int32_t, RoadSegment>> keyed;
    for (const RoadSegment& s : allSegments)
        if (s.Length() > minSegmentLen) keyed.emplace_back(0, s);
    // Keys are drawn after the filter, one for each kept piece in input order; the stable sort
    // leaves pieces with equal keys in that order.
    for (auto& k : keyed)
        k.first = random_.NextInt();
    std::stable_sort(keyed.begin(), keyed.end(), [](const auto& a, const auto& b) { return a.first < b.first; });
    filteredSegments_.reserve(keyed.size());
    for (const auto& k : keyed)
        filteredSegments_.push_back(k.second);
}

std::pair<engine::Vec3, engine::Vec3> RoadSegmentFinder::FindRandomMidSegment(float offset)
{
    if (filteredSegments_.empty()) throw std::logic_error("No road piece is long enough to place on.");
    const RoadSegment& s =
        filteredSegments_[std::size_t(random_.NextInt(0, static_cast<int32_t>(filteredSegments_.size())))];
    const engine::Vec3 delta = s.End() - s.Start();
    const float length = delta.Length();
    // A near-zero length gives a zero direction instead of a division by it, and so no sideways
    // shift either.
    const engine::Vec3 direction = length <= 1e-5f ? engine::Vec3{} : delta / length;
    // From (0, 0) to (10, 0) with offset 2 this gives (5, -2).
    const engine::Vec3 position =
        s.Start() + delta * 0.5f + engine::Vec3{direction.y * offset, -direction.x * offset, 0};
    return {position, direction};
}

} // namespace QMX::World

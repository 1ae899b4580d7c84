/*
 * Picks places by drawing a distance along the region's combined road length and turning it into a
 * point. The network is fetched from the region on every call, so it must exist and be initialised
 * by then, but not yet when the finder is constructed. Each public method draws one random number.
 */
#include "world/roads/RoadNetworkLocationFinder.hpp"

#include <algorithm>
#include <stdexcept>

#include "core/random/DefaultRandomnessSource.hpp"
#include "world/roads/RoadNetwork.hpp"

namespace QMX::World {

namespace {

const LengthIndexedLine& Roads(const IRoadNetworkOwner& region)
{
    const RoadNetwork* network = region.GetRoadNetwork();
    if (!network) throw std::logic_error("The region has no road network to place on.");
    return network->LengthIndexedroads();
}

engine::Vec3 ToVec3(Core::Coord c)
{
    return {float(c.x), float(c.y), 0};
}

} // namespace

RoadNetworkLocationFinder::RoadNetworkLocationFinder(const IRoadNetworkOwner& region)
    : region_(region), owned_(std::make_unique<Core::DefaultRandomnessSource>()), random_(*owned_)
{}

RoadNetworkLocationFinder::RoadNetworkLocationFinder(const IRoadNetworkOwner& region, Core::IRandomnessSource& rng)
    : region_(region), random_(rng)
{}

double RoadNetworkLocationFinder::RandomIndex() const
{
    const LengthIndexedLine& roads = Roads(region_);
    return random_.Between(roads.StartIndex(), roads.EndIndex());
}

engine::Vec3 RoadNetworkLocationFinder::FindRandomPointTangentToRoad(float offset)
{
    const double d = RandomIndex();
    return ToVec3(Roads(region_).ExtractPoint(d, offset));
}

std::pair<engine::Vec3, engine::Vec3>
RoadNetworkLocationFinder::FindRandomPointAndOrientationTangentToRoad(float offset)
{
    const LengthIndexedLine& roads = Roads(region_);
    const double d = RandomIndex();
    const engine::Vec3 position = ToVec3(roads.ExtractPoint(d, offset));
    // The direction is taken over up to half a unit on either side. Near an end the window
    // shrinks: with an end index of 100, d = 99.8 gives 99.3 to 100.
    const double from = std::clamp(d - 0.5, roads.StartIndex(), roads.EndIndex());
    const double to = std::clamp(d + 0.5, roads.StartIndex(), roads.EndIndex());
    const engine::Vec3 delta = ToVec3(roads.ExtractPoint(to)) - ToVec3(roads.ExtractPoint(from, 0, true));
    // When the two points practically coincide, the direction is the zero vector, which avoids
    // dividing by zero; callers must expect it.
    engine::Vec3 direction = delta.Length() <= 1e-5f ? engine::Vec3{} : delta / delta.Length();
    if (offset < 0) direction = -direction;
    return {position, direction};
}

} // namespace QMX::World

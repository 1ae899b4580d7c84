/*
 * Drives a car from city to city on the region map being shown. Update asks for that map each
 * frame and counts the frames it has been up; on frame StartFrame it warps the car to a random
 * city and starts the first trip, and later each arrival leads to another draw. Awake must have
 * found the agent first, as the routing uses it unchecked.
 */
#include "devtools/testscenes/TestCar.hpp"

#include <limits>
#include <vector>

#include "core/shared/Errors.hpp"
#include "devtools/testscenes/RegionMap.hpp"
#include "engine/log/Log.hpp"
#include "engine/pathfinding/NavAgent.hpp"
#include "engine/scene/SceneObject.hpp"
#include "engine/scene/Transform.hpp"
#include "mapobjects/cities/City.hpp"
#include "world/region/Region.hpp"

namespace QMX::DevTools {

namespace {

const engine::Logger kLog{"TestCar"};

// Measured in the x-y plane alone; a difference in z doesn't count.
float DistanceTo(const MapObjects::City& city, engine::Vec3 at)
{
    return engine::Vec2::Distance(city.Object().Transform().Position().xy(), at.xy());
}

} // namespace

void TestCar::Awake()
{
    agent_ = Object().GetComponent<engine::NavAgent>();
    if (!agent_) throw Core::InvalidOperationError("TestCar needs a NavAgent on its object.");
}

MapObjects::City* TestCar::RandomCity(const World::Region& region, float minDistance)
{
    const engine::Vec3 at = Object().Transform().Position();
    std::vector<MapObjects::City*> far;
    for (const World::SpawnedCity& spawned : region.Cities())
        if (spawned.Object && DistanceTo(*spawned.Object, at) > minDistance) far.push_back(spawned.Object);
    if (far.empty()) return nullptr;
    return far[std::uniform_int_distribution<std::size_t>(0, far.size() - 1)(random_)];
}

void TestCar::RouteToRandomCity(const World::Region& region, float minDistance)
{
    // While a path is still being worked out, a new draw would replace the goal it is meant for.
    if (agent_->PathPending()) return;
    MapObjects::City* city = RandomCity(region, minDistance);
    if (!city) {
        // A small region: the car waits where it is, drawing again each frame; said once per wait.
        if (!waiting_) kLog.Warning("No city farther than {0} from the test car.", minDistance);
        waiting_ = true;
        return;
    }
    waiting_ = false;
    const engine::Vec3 at = Object().Transform().Position();
    const MapObjects::City* closest = nullptr;
    float best = std::numeric_limits<float>::max();
    for (const World::SpawnedCity& spawned : region.Cities())
        if (spawned.Object && DistanceTo(*spawned.Object, at) < best) {
            best = DistanceTo(*spawned.Object, at);
            closest = spawned.Object;
        }
    destination_ = city;
    agent_->SetDestination(city->Object().Transform().Position());
    kLog.Information("Moving from {0} to ({1})", closest ? closest->Name() : std::string("nowhere"), city->Name());
}

void TestCar::Update()
{
    const World::Region* region = CurrentRegionMap(world_);
    // Leaving a region gives null here, so coming back to the same one also restarts the count.
    if (region != region_) {
        // A region entered anew counts its frames from its first one.
        region_ = region;
        regionFrames_ = 0;
        destination_ = nullptr;
    }
    if (!region) return;
    // The frame that first shows the region counts as 1, so with StartFrame at 30 the car is
    // placed on the thirtieth.
    if (++regionFrames_ == StartFrame) {
        if (MapObjects::City* start = RandomCity(*region, 0)) agent_->Warp(start->Object().Transform().Position());
        RouteToRandomCity(*region, FirstTripMinDistance);
        return;
    }
    if (regionFrames_ > StartFrame && agent_->ReachedDestination()) RouteToRandomCity(*region, NextTripMinDistance);
}

} // namespace QMX::DevTools

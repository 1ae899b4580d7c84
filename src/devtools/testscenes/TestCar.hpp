#pragma once
/// A car that drives itself between the current region's cities, to watch path finding on the real roads.

#include <cstdint>
#include <random>

#include "engine/scene/Component.hpp"

namespace engine {
class IFrameClock;
class NavAgent;
} // namespace engine

namespace QMX::MapObjects {
class City;
}

namespace QMX::World {
class IWorld;
class Region;
} // namespace QMX::World

namespace QMX::DevTools {

class TestCar final : public engine::Component
{
public:
    /// The frame of the region on which the car is put at a city and sent off.
    static constexpr int64_t StartFrame = 30;
    static constexpr float FirstTripMinDistance = 50;
    static constexpr float NextTripMinDistance = 100;

    TestCar(World::IWorld& world, const engine::IFrameClock& frames) : world_(world), frames_(frames) {}

    const MapObjects::City* DestinationCity() const { return destination_; }

protected:
    /// Throws InvalidOperationError without a path-finding agent on the same object.
    void Awake() override;
    void Update() override;

private:
    /// Uniformly one of the region's cities farther than `minDistance` from the car; none when there is none.
    MapObjects::City* RandomCity(const World::Region& region, float minDistance);
    void RouteToRandomCity(const World::Region& region, float minDistance);

    World::IWorld& world_;
    const engine::IFrameClock& frames_;
    engine::NavAgent* agent_ = nullptr;
    const World::Region* region_ = nullptr;
    int64_t regionFrames_ = 0;
    const MapObjects::City* destination_ = nullptr;
    bool waiting_ = false;
    std::mt19937 random_{std::random_device{}()};
};

} // namespace QMX::DevTools

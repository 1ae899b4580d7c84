#pragma once

/// The one route service of the game scene: road routes by A* on the current road graph, air routes with climb
/// and descent, the last 2000 of them (and the pairs without a road) cached by their rounded ends, and the
/// fuel-station zones' speed at a point.

#include <array>
#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "core/util/LRUCache.hpp"
#include "engine/di/Lifecycle.hpp"
#include "engine/signals/Subscription.hpp"
#include "transport/routes/IRouteFinder.hpp"

namespace engine {
class Collider2D;
class Pathfinder;
class SignalBus;
} // namespace engine
namespace QMX::World {
class RoadGraph;
class RoadNetwork;
} // namespace QMX::World

namespace QMX::Transport {

/// Builds a car's route between two points of the current road network.
class RoadRouteConstructor
{
public:
    /// None when no road path joins them (the search logs why).
    static RoutePtr GetRoadPath(engine::Vec3 start, engine::Vec3 end, IRouteFinder& routeFinder,
                                engine::Pathfinder& pathfinder, const World::RoadNetwork* network);
};

/// Builds a plane's route: up to 85 km over the first 250 km, down over the last 250 km (halves when shorter).
class PlaneRouteConstructor
{
public:
    static constexpr float MaxPossibleAltitude = 85;
    static constexpr float FullAltitudeChangeDistance = 250;
    static float AscendCurve(float t);
    static float DescendCurve(float t);
    static RoutePtr GetPlanePath(engine::Vec3 start, engine::Vec3 end);
};

class RouteFinder final : public IRouteFinder, public engine::IInitializable, public engine::ITickable
{
public:
    static constexpr int RouteCacheCapacity = 2000;
    static constexpr int SpeedZoneCapacity = 128;
    static constexpr uint32_t SpeedZoneLayerMask = 8192;

    /// Without a bus the speed zones are read afresh only when told (`MarkSpeedZonesDirty`).
    RouteFinder(engine::Pathfinder& pathfinder, engine::SignalBus* bus);

    RoutePtr GetFullRoute(engine::Vec3 start, engine::Vec3 end, DistanceCalculationMode mode) override;
    float GetSpeedForLocation(engine::Vec3 position) override;
    /// Any collider on the speed-zone layer.
    bool HasSpeedZones() const override;
    void DrawRoutesInEditor() override;
    void ClearSegmentCache() override;

    void Initialize() override;
    void Tick() override;
    void MarkSpeedZonesDirty() { dirty_ = true; }

    /// The mode and both ends' coordinates as their two-decimal texts would read ("F2"): points within 10 m
    /// share a route. Held as numbers, so a lookup makes no text.
    struct RouteKey
    {
        int32_t Mode = 0;
        std::array<uint64_t, 6> Coordinates{};
        bool operator==(const RouteKey&) const = default;
    };
    struct RouteKeyHash
    {
        std::size_t operator()(const RouteKey& key) const;
    };
    static RouteKey KeyOf(engine::Vec3 start, engine::Vec3 end, DistanceCalculationMode mode);
    /// The value's "F2" text as a count of hundredths (NaN and the infinities as themselves).
    static double Hundredths(float value);
    /// What the last `DrawRoutesInEditor` collected.
    const std::vector<RouteDebugLine>& DebugLines() const { return debugLines_; }
    std::size_t CachedRouteCount() const { return routes_.Count(); }

private:
    engine::Pathfinder& pathfinder_;
    engine::SignalBus* bus_;
    engine::Subscription onSpeedModified_;
    Core::LRUCache<RouteKey, RoutePtr, RouteKeyHash> routes_{RouteCacheCapacity};
    Core::LRUCache<const engine::Collider2D*, float> zoneValues_{SpeedZoneCapacity};
    std::array<engine::Collider2D*, SpeedZoneCapacity> zoneBuffer_{};
    std::vector<RouteDebugLine> debugLines_;
    bool dirty_ = false;
    const World::RoadGraph* seenGraph_ = nullptr;
    std::size_t seenNodes_ = 0;
};

} // namespace QMX::Transport

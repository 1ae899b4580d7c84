#pragma once

/// A built region as its cars see it (spawn points, vehicle parent, the region's vehicle register), and the
/// face through which the region saves, restores and starts its cars.

#include "engine/scene/Component.hpp"
#include "transport/extras/VehicleExtras.hpp"
#include "transport/vehicles/VehicleServices.hpp"
#include "world/region/RegionalSystems.hpp"

namespace QMX::World {
class IWorld;
class Region;
} // namespace QMX::World

namespace QMX::Transport {

class VehicleSystem;

class RegionalVehicles final : public engine::Component, public IVehicleRegion, public World::IRegionalVehicles
{
public:
    RegionalVehicles(World::Region& region, VehicleSystem& system);

    int32_t RegionId() const override;
    std::vector<MapObjects::Targetable*> SpawnPoints() const override;
    /// The region's vehicle parent, else its root.
    engine::SceneObject* VehicleParent() const override;
    IVehicleSystem& Vehicles() override;
    /// Empty while the region has no main headquarters.
    std::string MainRegionAccessBuildingId() const override;
    /// The strategic region's activation index; -1 while it has none, so an unactivated region gets no cars.
    int32_t ActivationOrderIndex() const override;

    void GrantBaseVehicles() override;
    Persistence::VehicleSystemSaveModel SaveVehicles() const override;
    void LoadVehicles(const Persistence::VehicleSystemSaveModel& saved) override;
    /// The region's ambient car spawner, when the scene composed one.
    std::optional<Persistence::VehicleExtrasSystemSaveModel> SaveExtras() const override;
    bool LoadExtras(const Persistence::VehicleExtrasSystemSaveModel& saved) override;

    VehicleSystem& System() const { return system_; }

private:
    World::Region& region_;
    VehicleSystem& system_;
};

/// The region's cities as the ambient cars' points of interest: each city's entrance and its placement.
class RegionCityPOIs final : public engine::Component, public IVehicleExtrasPOISource
{
public:
    explicit RegionCityPOIs(World::Region& region) : region_(region) {}
    std::vector<VehicleExtrasPOI> PointsOfInterest() const override;

private:
    World::Region& region_;
};

/// The strategic map's regions as the ambient planes' points of interest: each region's entrance and its
/// centroid.
class StrategicRegionPOIs final : public engine::Component, public IVehicleExtrasPOISource
{
public:
    explicit StrategicRegionPOIs(const World::IWorld& world) : world_(world) {}
    std::vector<VehicleExtrasPOI> PointsOfInterest() const override;

private:
    const World::IWorld& world_;
};

} // namespace QMX::Transport

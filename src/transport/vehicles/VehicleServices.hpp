#pragma once

/// What vehicles use of the services around them, and the narrow faces of the region and world they drive in.

#include <cstdint>
#include <string>
#include <vector>

#include "engine/math/Vector.hpp"
#include "mapobjects/components/MapObject.hpp"
#include "mapobjects/production/ProductionServices.hpp"

namespace engine {
class IFrameClock;
class SceneObject;
class SignalBus;
} // namespace engine
namespace QMX::Economy {
class IProductLibrary;
}
namespace QMX::MapObjects {
class Targetable;
}

namespace QMX::Transport {

class IRouteFinder;
class IVehicleSystem;
class TransportMission;

/// The missions transporters serve, found by id.
class ITransportMissionLookup
{
public:
    virtual ~ITransportMissionLookup() = default;
    virtual TransportMission* GetTransportMission(const std::string& missionId) const = 0;
    /// Changes whenever a mission comes or goes, so a mission found by id stays the one found until it changes.
    virtual std::uint64_t MissionsRevision() const = 0;
};

/// The built region cars drive in, as vehicles need it.
class IVehicleRegion
{
public:
    virtual ~IVehicleRegion() = default;
    virtual int32_t RegionId() const = 0;
    /// The targetables of the region's active spawn-point buildings, whose entrances cars enter and leave by.
    virtual std::vector<MapObjects::Targetable*> SpawnPoints() const = 0;
    virtual engine::SceneObject* VehicleParent() const = 0;
    virtual IVehicleSystem& Vehicles() = 0;
    /// The main headquarters' id, the target of the owned-vehicle cap effects.
    virtual std::string MainRegionAccessBuildingId() const = 0;
    /// 0 for the first region the player opened.
    virtual int32_t ActivationOrderIndex() const = 0;
};

struct VehicleServices
{
    Core::ITimeSystem* Clock = nullptr;
    const engine::IFrameClock* EngineTime = nullptr;
    Economy::IEffectSystem* Effects = nullptr;
    Economy::IEffectFactory* EffectFactory = nullptr;
    IRouteFinder* Routes = nullptr;
    engine::SignalBus* Bus = nullptr;
    Economy::IGameStatsSystem* Stats = nullptr;
    Economy::IProductLibrary* ProductLibrary = nullptr;
    Economy::IProductFactory* ProductFactory = nullptr;
    Core::IdentifiableSystem* Ids = nullptr;
    MapObjects::IMapObjectRegistry* Registry = nullptr;
    ITransportMissionLookup* Missions = nullptr;
    /// The world-wide system planes register in.
    IVehicleSystem* GlobalVehicles = nullptr;
    /// What a vehicle's purchasable needs.
    MapObjects::ProductionServices Production;
};

} // namespace QMX::Transport

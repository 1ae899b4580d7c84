#pragma once

/// The game scene's composition of vehicles and missions: the route finder, the vehicle library and factory,
/// the world-wide vehicle system, the mission factory and the transport manager.

#include "persistence/store/PersistenceOrdering.hpp"

namespace engine {
class Container;
class Scene;
} // namespace engine

namespace QMX::Transport {

class GlobalVehicleSystem;

/// The save's world-level vehicles: handed to the world-wide system once the scene made it, kept as loaded
/// until then.
class GlobalVehiclePersistence final : public Persistence::IGlobalVehiclePersistence
{
public:
    void Attach(GlobalVehicleSystem* system);
    void OnLoadSignal(Persistence::VehicleSystemSaveModel* vehicles) override;
    Persistence::Box<Persistence::VehicleSystemSaveModel> OnSaveSignal() override;

private:
    GlobalVehicleSystem* system_ = nullptr;
    Persistence::Box<Persistence::VehicleSystemSaveModel> kept_;
};

struct VehicleSystemInstaller
{
    /// The scene's one route finder, as the map's and as its own; before the world's installer, whose road
    /// networks take it.
    static void BindRouteFinder(engine::Container& container);
    /// The route finder (also as the road network's), the vehicle library and the vehicle factory.
    static void Install(engine::Container& container);
    /// The "GlobalVehicleSystem" object of the game scene with the planes' system; bound as the save's
    /// world-level vehicle participant.
    static GlobalVehicleSystem& BuildGlobalVehicleSystem(engine::Scene& scene, engine::Container& container);
    /// The world-wide system once the scene made it; none before, or in a composition without vehicles.
    static GlobalVehicleSystem* FindGlobalVehicleSystem(engine::Container& container);
};

struct MissionsInstaller
{
    /// The mission factory and the transport manager, created at start-up; the mission signals declared.
    static void Install(engine::Container& container);
};

} // namespace QMX::Transport

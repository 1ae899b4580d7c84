#pragma once
/// Puts a building of the first processor kind under its host and starts building it, without a claim or a
/// cost, to try a building's construction on its own.

#include "engine/math/Vector.hpp"
#include "engine/scene/Component.hpp"

namespace QMX::MapObjects {
class Building;
class BuildingLibrary;
class IBuildingFactory;
} // namespace QMX::MapObjects

namespace QMX::DevTools {

class DebugBuildingSpawn final : public engine::Component
{
public:
    DebugBuildingSpawn(const MapObjects::BuildingLibrary& library, MapObjects::IBuildingFactory& factory)
        : library_(library), factory_(factory)
    {}

    /// The region's building parent: a building joins the region whose parent it is made under.
    engine::SceneObject* mapObjectsHost = nullptr;
    /// Where on the map the building stands.
    engine::Vec3 spawnPosition{};

    /// Once: throws InvalidOperationError without a host or without a processor kind in the library.
    MapObjects::Building& Spawn();
    MapObjects::Building* Spawned() const { return spawned_; }

protected:
    void Start() override;

private:
    const MapObjects::BuildingLibrary& library_;
    MapObjects::IBuildingFactory& factory_;
    MapObjects::Building* spawned_ = nullptr;
};

} // namespace QMX::DevTools

#pragma once

/// The region's building system as its buildings and the construction views see it.

#include <optional>
#include <string>
#include <vector>

#include "engine/math/Vector.hpp"

namespace engine {
class SceneObject;
}

namespace QMX::MapObjects {

class BuildingDefinition;

class IBuildingSystemInformation
{
public:
    static constexpr int MaxSimultaneousBuildingConstruction = 3;

    virtual ~IBuildingSystemInformation() = default;
    virtual int BuildingsInConstructionCount() const = 0;
    virtual const std::vector<engine::SceneObject*>& SpawnedBuildings() const = 0;
    virtual bool CanPlayerAffordBuilding(const BuildingDefinition& definition) const = 0;
    virtual float GetFinalBuildingPrice(const BuildingDefinition& definition) const = 0;
    /// None, with a warning, when no spawned building has the id.
    virtual engine::SceneObject* GetBuildingWithId(const std::string& id) const = 0;
    virtual void RegisterBuilding(engine::SceneObject& building) = 0;
    virtual void UnregisterBuilding(engine::SceneObject& building) = 0;
};

class IBuildingSpawner
{
public:
    virtual ~IBuildingSpawner() = default;
    /// The player's purchase; none, with nothing changed, when the balance does not cover the price.
    virtual engine::SceneObject* BuyBuilding(const BuildingDefinition& definition, engine::Vec3 position,
                                             float rotationDegrees, std::optional<engine::Vec3> entrance) = 0;
    /// Placed by the game: free, at once, without a claim.
    virtual engine::SceneObject& SpawnBuilding(const BuildingDefinition& definition, engine::Vec3 position,
                                               float rotationDegrees, std::optional<engine::Vec3> entrance) = 0;
};

} // namespace QMX::MapObjects

#pragma once

/// Composes a building, new or from its save record, under a parent object.

#include "persistence/records/MapObjectRecords.hpp"

namespace engine {
class SceneObject;
}

namespace QMX::MapObjects {

class Building;
class BuildingDefinition;

class IBuildingFactory
{
public:
    virtual ~IBuildingFactory() = default;
    /// In state Init; buying or placing it is the caller's next step.
    virtual Building& Create(const BuildingDefinition& definition, engine::SceneObject& parent) = 0;
    /// None, logged, for a record whose type names no definition or whose record is not its kind's class.
    virtual Building* Create(const Persistence::BuildingSaveModel& record, engine::SceneObject& parent) = 0;
};

} // namespace QMX::MapObjects

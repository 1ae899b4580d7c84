#pragma once
/// The root of the map: the current region, the view shown and the region switch.

#include <cstdint>
#include <vector>

#include "core/shared/SharedEnums.hpp"
#include "engine/signals/Event.hpp"
#include "engine/tasks/Task.hpp"
#include "persistence/records/WorldRecords.hpp"

namespace engine {
class Transform;
}

namespace QMX::World {

class IRegionInformation;
class IStrategicRegion;
class StrategicMap;

using MapViewState = Core::MapViewState;

class IWorld
{
public:
    virtual ~IWorld() = default;

    engine::Event<IStrategicRegion*> OnCurrentRegionChanged;

    virtual IStrategicRegion* CurrentRegion() const = 0;
    virtual MapViewState CurrentMapViewState() const = 0;
    virtual engine::Transform* VehicleParentObject() const = 0;
    virtual engine::Transform* RegionAnchorTransform() const = 0;
    virtual int32_t Seed() const { return 42; }
    virtual QMX::World::StrategicMap& StrategicMap() const = 0;
    /// Whether `StrategicMap()` may be asked: only a world whose scene made the map has one.
    virtual bool HasStrategicMap() const { return false; }
    virtual void TransitionToView(MapViewState toView) = 0;
    virtual engine::Task<> SetCurrentRegion(IStrategicRegion& region, bool isInit) = 0;
    virtual const IRegionInformation* FindRegionByPosition(float x, float y, float z) const = 0;
    virtual engine::Task<> InitializeVisualizersAsync(int timeSliceMs) = 0;
    virtual std::vector<Persistence::StrategicRegionSaveModel> GetAllPlayableRegionsData() const = 0;
    virtual IStrategicRegion* GetRegionWithActivationIndex(int32_t activationIndex) = 0;
};

} // namespace QMX::World

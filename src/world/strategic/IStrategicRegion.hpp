#pragma once
/// One region of the strategic map as the rest of the game sees it.

#include <cstdint>
#include <optional>
#include <string>

#include "core/shared/EventArgs.hpp"
#include "core/shared/IIdentifiable.hpp"
#include "core/shared/SharedEnums.hpp"
#include "engine/math/Vector.hpp"
#include "engine/signals/Event.hpp"
#include "persistence/records/WorldRecords.hpp"

namespace QMX::Economy {
class IProductionChainDefinition;
}

namespace QMX::World {

class IRegion;
class IRegionInformation;
class RegionComponentData;
class RegionLevelingData;
class RegionOpeningTracker;
class StrategicRegionVisualizer;

using RegionState = Core::RegionState;

class IStrategicRegion : public Core::IIdentifiable
{
public:
    engine::Event<const IStrategicRegion&, Core::ValueChangedArgs<RegionState>> OnStateChanged;

    virtual RegionState State() const = 0;
    virtual const IRegionInformation& Info() const = 0;
    virtual IRegion* ChildRegion() const = 0;
    virtual std::optional<int32_t> RegionActivationOrderIndex() const = 0;
    virtual const Economy::IProductionChainDefinition* RegionProductionChain() const = 0;
    virtual RegionComponentData& Components() const = 0;
    virtual RegionLevelingData& LevelInformation() const = 0;
    virtual engine::Vec3 Centroid() const = 0;
    /// The products still needed to open the region, once it was unlocked without force.
    virtual const RegionOpeningTracker* OpeningTracker() const = 0;
    virtual void UnlockRegion(bool forceUnlock) = 0;
    virtual void UnfreezeRegion() = 0;
    virtual void FreezeRegion() = 0;
    virtual const Persistence::FrozenRegionSaveModel* FrozenRegionData() const = 0;
    virtual Persistence::StrategicRegionSaveModel GetSaveSnapshot() const = 0;
    /// Restores the region without entry or exit actions.
    virtual void LoadSignal(const Persistence::StrategicRegionSaveModel& save) = 0;
    virtual StrategicRegionVisualizer* InitializeVisualizer() = 0;
};

} // namespace QMX::World

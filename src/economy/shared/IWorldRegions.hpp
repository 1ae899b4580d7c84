#pragma once

/// What the economy reads of the world: the current region and the strategic regions in map order.

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "core/shared/SharedEnums.hpp"
#include "engine/signals/Event.hpp"

namespace QMX::Economy {

class IProductionChainDefinition;

/// One strategic region as the economy sees it.
struct StrategicRegionInfo
{
    int32_t RegionId = 0;
    Core::RegionState RegionState = Core::RegionState::Inactive;
    int32_t Level = 0;
    std::string RegionName;
    /// None before the region has its chain.
    const IProductionChainDefinition* ProductionChain = nullptr;
};

class IWorldRegions
{
public:
    virtual ~IWorldRegions() = default;
    /// The region id of the current strategic region, or none.
    virtual std::optional<int32_t> CurrentRegionId() const = 0;
    /// Every strategic region of the strategic map, in map order.
    virtual std::vector<StrategicRegionInfo> StrategicRegions() const = 0;

    /// Raised with the region id whenever a region's level changes.
    engine::Event<int32_t> OnRegionLevelChanged;
    /// Raised with the region id and its new state when a region enters InOpeningProcess, Playable or Frozen.
    engine::Event<int32_t, Core::RegionState> OnStrategicRegionStateChanged;
};

} // namespace QMX::Economy

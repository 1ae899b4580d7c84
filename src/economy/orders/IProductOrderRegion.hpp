#pragma once

/// The built region as orders see it: its strategic region, chain progress, storage, cities and headquarters.

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "economy/shared/IWorldRegions.hpp"

namespace QMX::MapObjects {
class Storage;
}

namespace QMX::Economy {

class IRegionProductionChainProgress;
class ProductOrderSystem;

/// A city of the region that may post orders; rank 0 is the region's main city.
struct OrderCity
{
    std::string MapObjectId;
    int32_t Rank = 0;
};

class IProductOrderRegion
{
public:
    virtual ~IProductOrderRegion() = default;
    virtual int32_t RegionId() const = 0;
    /// The strategic region above: level, production chain, activation order.
    virtual const StrategicRegionInfo& StrategicRegion() const = 0;
    /// The strategic region's id (its number padded to four digits): the receiver of region experience.
    virtual std::string StrategicRegionId() const = 0;
    /// 0 for the first region the player activated; none for a region never activated.
    virtual std::optional<int32_t> RegionActivationOrderIndex() const = 0;
    /// None until the region's chain progress exists.
    virtual const IRegionProductionChainProgress* ChainProgress() const = 0;
    /// The strategic region's storage, whose stock decides whether an order could be filled.
    virtual MapObjects::Storage* RegionStorage() const = 0;
    /// The registered cities in registration order.
    virtual std::vector<OrderCity> RegisteredCities() const = 0;
    /// The id of the region's main headquarters, the target of the order maximum effects; none before it exists.
    virtual std::optional<std::string> MainRegionAccessBuildingId() const = 0;
    /// The accumulated experience needed to reach a level.
    virtual int64_t GetRequiredAccumulatedExperienceForLevel(int32_t level) const = 0;
    /// The region's order registry; none while the region is not built.
    virtual ProductOrderSystem* OrderSystem() const = 0;
};

/// The region level at which the region of a production-chain tier opens.
class IRegionUnlockProgress
{
public:
    virtual ~IRegionUnlockProgress() = default;
    virtual int32_t LevelToUnlockRegion(int32_t regionTier) const = 0;
};

/// 0 for tier 0, 10 for tier 1, 5 x tier + 5 from tier 2 on.
class RegionUnlockProgress final : public IRegionUnlockProgress
{
public:
    int32_t LevelToUnlockRegion(int32_t regionTier) const override
    {
        if (regionTier <= 0) return 0;
        if (regionTier == 1) return 10;
        return 5 * regionTier + 5;
    }
};

} // namespace QMX::Economy

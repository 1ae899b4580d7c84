#pragma once
/// The built region as its order system and orders see it: the strategic region above, its cities with their
/// ranks, the main headquarters. Sits on the region's root beside the region.

#include "economy/orders/IProductOrderRegion.hpp"
#include "engine/scene/Component.hpp"

namespace QMX::World {

class Region;

class RegionProductOrderSource final : public engine::Component, public Economy::IProductOrderRegion
{
public:
    int32_t RegionId() const override;
    const Economy::StrategicRegionInfo& StrategicRegion() const override;
    std::string StrategicRegionId() const override;
    std::optional<int32_t> RegionActivationOrderIndex() const override;
    /// None while the region's chain progress is not composed or not started.
    const Economy::IRegionProductionChainProgress* ChainProgress() const override;
    /// The strategic region's storage; none before the region is built.
    MapObjects::Storage* RegionStorage() const override;
    std::vector<Economy::OrderCity> RegisteredCities() const override;
    std::optional<std::string> MainRegionAccessBuildingId() const override;
    int64_t GetRequiredAccumulatedExperienceForLevel(int32_t level) const override;
    Economy::ProductOrderSystem* OrderSystem() const override;

private:
    const Region* Owner() const;

    mutable Economy::StrategicRegionInfo info_;
};

} // namespace QMX::World

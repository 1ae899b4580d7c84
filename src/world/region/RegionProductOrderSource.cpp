/*
 * Answers the order system's questions about a region by reading the components on the same object
 * and the strategic region behind them. Apart from the info record that StrategicRegion() refills,
 * nothing is stored, so answers follow the current state. Missing pieces give zero, null, an empty
 * list or no value instead of an error, which lets the methods be called before the region is
 * fully composed.
 */
#include "world/region/RegionProductOrderSource.hpp"

#include <fmt/format.h>

#include "economy/orders/ProductOrderSystem.hpp"
#include "engine/scene/SceneObject.hpp"
#include "mapobjects/buildings/Building.hpp"
#include "mapobjects/buildings/BuildingSystem.hpp"
#include "mapobjects/cities/CitySystem.hpp"
#include "world/atlas/RegionInformation.hpp"
#include "world/region/Region.hpp"
#include "world/region/RegionChainProgress.hpp"
#include "world/region/RegionalSystems.hpp"
#include "world/strategic/IStrategicRegion.hpp"
#include "world/strategic/RegionComponentData.hpp"
#include "world/strategic/RegionLevelingData.hpp"

namespace QMX::World {

const Region* RegionProductOrderSource::Owner() const
{
    return Object().GetComponent<Region>();
}

int32_t RegionProductOrderSource::RegionId() const
{
    const Region* region = Owner();
    return region ? region->RegionId() : 0;
}

// The returned reference is to one member that each call resets and fills again. A caller that
// needs the values to stay fixed, for example to compare levels before and after a change, must
// copy them. Without a strategic region the record holds its defaults.
const Economy::StrategicRegionInfo& RegionProductOrderSource::StrategicRegion() const
{
    // Read afresh at each call: level and state move while the region stands.
    info_ = {};
    const Region* region = Owner();
    const IStrategicRegion* strategic = region ? region->StrategicRegion() : nullptr;
    if (!strategic) return info_;
    info_.RegionId = strategic->Info().RegionId();
    info_.RegionState = strategic->State();
    info_.Level = strategic->LevelInformation().Level();
    info_.RegionName = strategic->Info().RegionName();
    info_.ProductionChain = strategic->RegionProductionChain();
    return info_;
}

MapObjects::Storage* RegionProductOrderSource::RegionStorage() const
{
    const Region* region = Owner();
    const IStrategicRegion* strategic = region ? region->StrategicRegion() : nullptr;
    return strategic ? strategic->Components().Storage() : nullptr;
}

const Economy::IRegionProductionChainProgress* RegionProductOrderSource::ChainProgress() const
{
    // Null has two causes: the component is absent, or it is there but has not been initialized or
    // was already destroyed.
    const auto* progress = Object().GetComponent<RegionChainProgress>();
    return progress ? progress->Progress() : nullptr;
}

std::string RegionProductOrderSource::StrategicRegionId() const
{
    // Padded with zeros to at least four digits: 7 becomes "0007" and 12345 stays "12345". Without
    // a region the id is 0, which gives "0000".
    return fmt::format("{:04}", RegionId());
}

std::optional<int32_t> RegionProductOrderSource::RegionActivationOrderIndex() const
{
    const Region* region = Owner();
    const IStrategicRegion* strategic = region ? region->StrategicRegion() : nullptr;
    return strategic ? strategic->RegionActivationOrderIndex() : std::nullopt;
}

std::vector<Economy::OrderCity> RegionProductOrderSource::RegisteredCities() const
{
    std::vector<Economy::OrderCity> out;
    const auto* cities = Object().GetComponent<MapObjects::CitySystem>();
    if (!cities) return out;
    // The rank is passed on as a plain number, so the order code depends on the numeric values of
    // the rank enumeration.
    for (const MapObjects::City* city : cities->RegisteredCities())
        out.push_back({city->Id(), static_cast<int32_t>(city->Properties().Rank())});
    return out;
}

std::optional<std::string> RegionProductOrderSource::MainRegionAccessBuildingId() const
{
    const auto* buildings = Object().GetComponent<MapObjects::BuildingSystem>();
    // No building system and no main access building are treated alike: both give no id.
    const MapObjects::Building* hq = buildings ? buildings->MainRegionAccessBuilding() : nullptr;
    if (!hq) return std::nullopt;
    return hq->Id();
}

int64_t RegionProductOrderSource::GetRequiredAccumulatedExperienceForLevel(int32_t level) const
{
    // Static leveling data, so this works without a region.
    return RegionLevelingData::GetRequiredAccumulatedExperienceForLevel(level);
}

Economy::ProductOrderSystem* RegionProductOrderSource::OrderSystem() const
{
    return Object().GetComponent<Economy::ProductOrderSystem>();
}

} // namespace QMX::World

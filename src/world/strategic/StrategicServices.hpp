#pragma once
/// The narrow services a strategic region uses of other subsystems, each behind its own small interface so
/// that the world runs before they exist and tests give fakes.

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "persistence/records/WorldRecords.hpp"

namespace engine {
class SceneObject;
class SignalBus;
} // namespace engine

namespace QMX::Core {
class ICacheProvider;
class IdentifiableSystem;
} // namespace QMX::Core

namespace QMX::Economy {
class IGameStatsSystem;
class IProductionChainDefinition;
class IProductionChainLibrary;
class IProductFactory;
class IProductLibrary;
} // namespace QMX::Economy

namespace QMX::MapObjects {
struct ProductionServices;
}

namespace QMX::World {

class IAtlas;
class IRegionUnlockProgress;
class IStrategicRegion;
class IWorld;

/// The region's analytics events.
class IStrategicAnalytics
{
public:
    virtual ~IStrategicAnalytics() = default;
    /// "region_state_change" with its four properties.
    virtual void RegionStateChange(const std::string& action, int32_t regionId, const std::string& orderIndex,
                                   double expansionDistance) = 0;
    /// "region_level_up".
    virtual void RegionLevelUp(int32_t previousLevel, int32_t newLevel, int32_t tier, int64_t experience) = 0;
};

/// Grants the rewards and unlocks of one reached region level.
class IStrategicRegionLevelProgressionSystem
{
public:
    virtual ~IStrategicRegionLevelProgressionSystem() = default;
    virtual void OnStrategicRegionLevelUp(int32_t reachedLevel, int32_t regionId) = 0;
};

/// The regional map of a region while it is built.
class IRegion
{
public:
    virtual ~IRegion() = default;
    virtual int32_t RegionId() const = 0;
    virtual Persistence::Box<Persistence::RegionSaveModel> GetSaveSnapshot() const = 0;
    virtual void DestroyRegion() = 0;
};

/// Builds a region's regional map under the world's region anchor.
class IRegionFactory
{
public:
    virtual ~IRegionFactory() = default;
    virtual std::unique_ptr<IRegion> CreateFresh(IStrategicRegion& owner) = 0;
    virtual std::unique_ptr<IRegion> CreateFromSnapshot(IStrategicRegion& owner,
                                                        const Persistence::RegionSaveModel& snapshot) = 0;
};

/// Puts under an object the marker that shows while a transport mission its owner owns runs.
class IMissionIndicators
{
public:
    virtual ~IMissionIndicators() = default;
    /// The marker's container under `parent`, scaled by `scale`, shown while `ownerId` owns a running mission.
    virtual engine::SceneObject& Attach(engine::SceneObject& parent, const std::string& ownerId, float scale) = 0;
};

/// What every strategic region is given at creation; null members are features that are not there.
struct StrategicServices
{
    engine::SignalBus* Bus = nullptr;
    IWorld* World = nullptr;
    IRegionUnlockProgress* UnlockProgress = nullptr;
    Core::IdentifiableSystem* Identifiables = nullptr;
    Economy::IGameStatsSystem* Stats = nullptr;
    IStrategicAnalytics* Analytics = nullptr;
    IStrategicRegionLevelProgressionSystem* LevelProgression = nullptr;
    IRegionFactory* Regions = nullptr;
    const Economy::IProductionChainLibrary* Chains = nullptr;
    const Economy::IProductLibrary* Products = nullptr;
    /// Makes the stacks of the region's storage and buffer.
    Economy::IProductFactory* ProductFactory = nullptr;
    /// What the region's extractor produces with: the clock, effects, ids and statistics.
    const MapObjects::ProductionServices* Production = nullptr;
    /// The marker of a running transport mission on each region's visual.
    IMissionIndicators* MissionIndicators = nullptr;
    /// Keeps each region's triangulated overlay between runs.
    Core::ICacheProvider* Cache = nullptr;
    /// Server time for snapshot stamps.
    std::function<Persistence::DateTimeOffset()> ServerNow;
};

} // namespace QMX::World

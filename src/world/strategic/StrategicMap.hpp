#pragma once
/// Owns one strategic region per atlas region, finds them, writes their snapshots, builds their visuals over
/// several frames behind a loading job and shows them only on the strategic map.

#include <cstdint>
#include <functional>
#include <vector>

#include "engine/scene/Component.hpp"
#include "engine/signals/Subscription.hpp"
#include "engine/tasks/OwnerLifetime.hpp"
#include "engine/tasks/Task.hpp"
#include "persistence/records/WorldRecords.hpp"

namespace engine {
class SignalBus;
class SceneObject;
} // namespace engine

namespace QMX::Core {
class LoadingScreenSystem;
}

namespace QMX::World {

class IAtlas;
class IRegionInformation;
class IStrategicRegion;
class IWorld;
class StrategicRegion;

class StrategicMap final : public engine::Component
{
public:
    static constexpr int TokensPerRegion = 100;
    /// Makes a strategic region object from the template with the region information given.
    using Factory = std::function<StrategicRegion&(const IRegionInformation&)>;

    StrategicMap(const IAtlas& atlas, IWorld& world, Factory factory, engine::SignalBus* bus,
                 Core::LoadingScreenSystem* loadingScreen);

    void LoadWorldIntoMemory();
    const std::vector<IStrategicRegion*>& StrategicRegions() const { return regions_; }
    IStrategicRegion* GetStrategicRegionById(int32_t regionId) const;
    IStrategicRegion* GetStrategicRegionByProductionChainTier(int32_t tier) const;
    Persistence::OrderedMap<int32_t, Persistence::Box<Persistence::StrategicRegionSaveModel>>
    GetStrategicMapSave() const;
    engine::Task<> InitializeVisualizersAsync(int timeSliceMs);

    /// The longest run without a frame in the last visual build, in ms.
    double LongestSliceMs() const { return longestSliceMs_; }
    /// Each region's border colour index from the last visual build.
    const std::vector<std::pair<int32_t, int32_t>>& BorderColors() const { return colors_; }

protected:
    void Start() override;
    void OnDestroy() override { onView_ = {}; }

private:
    void ApplyView();

    const IAtlas& atlas_;
    IWorld& world_;
    Factory factory_;
    engine::SignalBus* bus_;
    Core::LoadingScreenSystem* loadingScreen_;
    std::vector<IStrategicRegion*> regions_;
    std::vector<StrategicRegion*> objects_;
    std::vector<std::pair<int32_t, int32_t>> colors_;
    double longestSliceMs_ = 0;
    engine::Subscription onView_;
    // The game scene may go between two slices (a start going on to a new game): nothing of it is resumed.
    engine::OwnerLifetime lifetime_;
};

} // namespace QMX::World

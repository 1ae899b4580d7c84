#pragma once
/// The scene object at the root of the map: the strategic map, the current region, the view shown, the region
/// switch behind its loading job, the world branch of the save and the "region" console command.

#include <functional>
#include <map>
#include <memory>

#include "engine/scene/Component.hpp"
#include "engine/tasks/OwnerLifetime.hpp"
#include "persistence/store/PersistenceOrdering.hpp"
#include "world/camera/IMapCameraController.hpp"
#include "world/strategic/IWorld.hpp"

namespace engine {
class ConsoleRegistry;
class SignalBus;
} // namespace engine

namespace QMX::Core {
class LoadingScreenSystem;
class TimedLoadingJob;
} // namespace QMX::Core

namespace QMX::World {

class IAtlas;
class StrategicRegion;

struct WorldServices
{
    engine::SignalBus* Bus = nullptr;
    const IAtlas* Atlas = nullptr;
    IMapCameraController* Camera = nullptr;
    Core::LoadingScreenSystem* LoadingScreen = nullptr;
    engine::ConsoleRegistry* Console = nullptr;
    /// A whole number from min inclusive to max exclusive, and a float from min to max.
    std::function<int(int, int)> RandomInt;
    std::function<float(float, float)> RandomFloat;
    /// The crash reporter's tracing span around the visual build.
    std::function<void(const std::string&)> StartTrace, FinishTrace;
    /// The shared analytics context's three world values, written every frame.
    std::function<void(std::optional<int32_t> regionId, std::optional<int32_t> index, std::optional<int32_t> level)>
        WriteAnalyticsContext;
};

class World final : public engine::Component, public IWorld, public Persistence::IOrderedPersistence
{
public:
    static constexpr int32_t WorldSeed = 42;

    explicit World(WorldServices services);

    /// Set in the scene.
    QMX::World::StrategicMap* Map = nullptr;
    engine::Transform* VehicleParent = nullptr;
    engine::Transform* RegionAnchor = nullptr;

    IStrategicRegion* CurrentRegion() const override { return current_; }
    MapViewState CurrentMapViewState() const override { return view_; }
    engine::Transform* VehicleParentObject() const override { return VehicleParent; }
    engine::Transform* RegionAnchorTransform() const override { return RegionAnchor; }
    int32_t Seed() const override { return WorldSeed; }
    QMX::World::StrategicMap& StrategicMap() const override { return *Map; }
    bool HasStrategicMap() const override { return Map != nullptr; }
    void TransitionToView(MapViewState toView) override;
    engine::Task<> SetCurrentRegion(IStrategicRegion& region, bool isInit) override;
    const IRegionInformation* FindRegionByPosition(float x, float y, float z) const override;
    engine::Task<> InitializeVisualizersAsync(int timeSliceMs) override;
    std::vector<Persistence::StrategicRegionSaveModel> GetAllPlayableRegionsData() const override;
    IStrategicRegion* GetRegionWithActivationIndex(int32_t activationIndex) override;

    void OnSaveSignal(const Persistence::SaveSignal& signal) override;
    void OnLoadSignal(const Persistence::LoadSignal& signal) override;

    /// The "region" command: an inactive region is first opened with force; an unknown id is answered on
    /// the console; a failing switch is logged.
    void RegionCommand(int regionId);
    /// The map camera, once the scene has put it on the main camera.
    void SetMapCamera(IMapCameraController* camera) { services_.Camera = camera; }
    /// The job of the switch under way, for tests.
    const std::shared_ptr<Core::TimedLoadingJob>& SwitchJob() const { return switchJob_; }

protected:
    void Start() override;
    void Update() override;

private:
    engine::Task<> ChangeCurrentRegion(IStrategicRegion& region, bool isInit);
    /// Until a new player has picked their first region, the first region the map offers carries the mark the
    /// first lesson points at.
    void SuggestTheFirstPick();
    engine::Task<> RunRegionCommand(IStrategicRegion& region);

    WorldServices services_;
    IStrategicRegion* current_ = nullptr;
    MapViewState view_ = MapViewState::Local;
    std::map<int32_t, IStrategicRegion*> byActivationIndex_;
    StrategicRegion* suggested_ = nullptr;
    bool firstPicked_ = false;
    std::shared_ptr<Core::TimedLoadingJob> switchJob_;
    Persistence::OrderedMap<int32_t, Persistence::Box<Persistence::StrategicRegionSaveModel>> keptRegions_;
    // A switch whose scene went between its frames resumes nothing of the world, nor the "show me" that asked.
    engine::OwnerLifetime lifetime_;
};

} // namespace QMX::World

#pragma once
/// The world's composition: its signals, the strategic-region factory and its services, the world's slot in
/// the persistence order, and the scene objects of the map (world, strategic map, camera, global volume).

#include <memory>

#include "economy/shared/IWorldRegions.hpp"
#include "engine/signals/Event.hpp"
#include "engine/signals/Subscription.hpp"
#include "persistence/store/PersistenceOrdering.hpp"
#include "world/strategic/IWorld.hpp"
#include "world/strategic/StrategicServices.hpp"

namespace engine {
class SignalBus;
class Container;
class Scene;
class Camera;
} // namespace engine

namespace QMX::World {

class World;
class StrategicCurvatureHandler;

/// The world's place in the persistence order: the scene's world once it exists; before that (and in a
/// scene without one) the saved branch is kept and written back unchanged.
class WorldPersistence final : public Persistence::IOrderedPersistence
{
public:
    void Attach(World* world) { world_ = world; }
    void OnLoadSignal(const Persistence::LoadSignal& signal) override;
    void OnSaveSignal(const Persistence::SaveSignal& signal) override;

private:
    World* world_ = nullptr;
    Persistence::Box<Persistence::WorldModel> kept_;
};

/// The scene's world once it is built, for services bound before it.
struct WorldSlot
{
    World* Value = nullptr;
    /// Once the scene made its world: services resolved before it (missions, vehicles) attach to it then.
    engine::Event<World&> OnFilled;
};

/// The world for services bound before the scene makes it (the building lookup, the task board): each call goes
/// to the scene's world; asked before it exists, it has no region and throws for what needs the map.
class SlotWorld final : public IWorld
{
public:
    explicit SlotWorld(WorldSlot& slot);

    IStrategicRegion* CurrentRegion() const override;
    MapViewState CurrentMapViewState() const override;
    engine::Transform* VehicleParentObject() const override;
    engine::Transform* RegionAnchorTransform() const override;
    int32_t Seed() const override;
    QMX::World::StrategicMap& StrategicMap() const override;
    bool HasStrategicMap() const override;
    void TransitionToView(MapViewState toView) override;
    engine::Task<> SetCurrentRegion(IStrategicRegion& region, bool isInit) override;
    const IRegionInformation* FindRegionByPosition(float x, float y, float z) const override;
    engine::Task<> InitializeVisualizersAsync(int timeSliceMs) override;
    std::vector<Persistence::StrategicRegionSaveModel> GetAllPlayableRegionsData() const override;
    IStrategicRegion* GetRegionWithActivationIndex(int32_t activationIndex) override;

private:
    World& Get() const;

    WorldSlot& slot_;
    engine::Subscription onFilled_;
    engine::Subscription onRegionChanged_;
};

/// What the economy reads of the world, served from the scene's world.
class WorldRegions final : public Economy::IWorldRegions
{
public:
    WorldRegions(WorldSlot& slot, engine::SignalBus* bus);
    std::optional<int32_t> CurrentRegionId() const override;
    std::vector<Economy::StrategicRegionInfo> StrategicRegions() const override;

private:
    WorldSlot& slot_;
    engine::Subscription onLevel_, onState_;
};

/// Stands in for the regional map until it is built: the region's atlas data, and its snapshot kept as it
/// was given.
class AtlasRegionFactory final : public IRegionFactory
{
public:
    explicit AtlasRegionFactory(IAtlas& atlas) : atlas_(atlas) {}
    std::unique_ptr<IRegion> CreateFresh(IStrategicRegion& owner) override;
    std::unique_ptr<IRegion> CreateFromSnapshot(IStrategicRegion& owner,
                                                const Persistence::RegionSaveModel& snapshot) override;

private:
    IAtlas& atlas_;
};

/// The analytics queue behind the region's events.
class QueueStrategicAnalytics final : public IStrategicAnalytics
{
public:
    void RegionStateChange(const std::string& action, int32_t regionId, const std::string& orderIndex,
                           double expansionDistance) override;
    void RegionLevelUp(int32_t previousLevel, int32_t newLevel, int32_t tier, int64_t experience) override;
};

struct WorldInstaller
{
    /// The map view's, the strategic regions' and the regional map's signals (Install declares them).
    static void DeclareSignals(engine::SignalBus& bus);
    static void Install(engine::Container& container);
    /// The rules of expansion, bound at start; its own step of the game scene, after the HUD.
    static void InstallRegionUnlockProgress(engine::Container& container);
};

/// What BuildWorldScene made.
struct WorldSceneObjects
{
    World* WorldRoot = nullptr;
    engine::Camera* MainCamera = nullptr;
    StrategicCurvatureHandler* Curvature = nullptr;
};

/// What the game scene's other installers give the map's regions: the economy their goods are held with, their
/// ids, statistics, level rewards, expansion rules and mission markers. A map built without them (the map test
/// scene) has regions that only show: none opens, levels up or holds goods.
struct WorldGameServices
{
    IRegionUnlockProgress* UnlockProgress = nullptr;
    Core::IdentifiableSystem* Identifiables = nullptr;
    Economy::IGameStatsSystem* Stats = nullptr;
    IStrategicRegionLevelProgressionSystem* LevelProgression = nullptr;
    const Economy::IProductLibrary* Products = nullptr;
    Economy::IProductFactory* ProductFactory = nullptr;
    const MapObjects::ProductionServices* Production = nullptr;
    IMissionIndicators* MissionIndicators = nullptr;

    /// Each with Get: a game scene without one of them does not start.
    static WorldGameServices Resolve(engine::Container& container);
};

/// The map's scene objects in the main scene, from the scene's container (after WorldInstaller ran), with the
/// game's services.
WorldSceneObjects BuildWorldScene(engine::Scene& scene, engine::Container& container);
/// The same map with what `game` holds of the game's services; none of them for a map on its own.
WorldSceneObjects BuildWorldScene(engine::Scene& scene, engine::Container& container, const WorldGameServices& game);

} // namespace QMX::World

#pragma once
/// The fortune tellers of one region: a spawn timer in game time puts tellers beside the region's roads up to a
/// cap, a tap on one starts the card draw, a confirmed draw grants its rewards and sends the teller away, and the
/// region's save keeps them.

#include <cstdint>
#include <memory>
#include <optional>
#include <vector>

#include "engine/math/Vector.hpp"
#include "engine/scene/Component.hpp"
#include "engine/scene/Ref.hpp"
#include "engine/signals/Subscription.hpp"
#include "engine/tasks/Task.hpp"
#include "minigames/fortuneteller/FortuneTellerConsoleCommands.hpp"
#include "minigames/fortuneteller/FortuneTellerDraws.hpp"
#include "world/mapinput/MapInputServices.hpp"
#include "world/region/RegionalSystems.hpp"
#include "world/roads/IRoadNetworkOwner.hpp"

namespace engine {
class ConsoleRegistry;
class SceneManager;
class SignalBus;
} // namespace engine
namespace QMX::Core {
class IRandomnessSource;
class ITimeSystem;
class ITutorialState;
class IUserModeSystem;
} // namespace QMX::Core
namespace QMX::Economy {
class IEffectFactory;
class IEffectSystem;
class IGameStatsSystem;
class IWorldRegions;
class RewardCollectionGUIUtility;
class RewardFactory;
} // namespace QMX::Economy
namespace QMX::Online {
class IAnalyticsQueue;
}
namespace QMX::UI {
class IAudioEmission;
}
namespace QMX::World {
class IPipSystem;
class Region;
class RoadNetworkLocationFinder;
} // namespace QMX::World

namespace QMX::Minigames {

class MinigameSystem;
struct FortuneTellerContent;

/// The marker of one spawned teller figure.
class FortuneTellerObject final : public engine::Component, public World::IFortuneTellerObject
{};

struct FortuneTellerSystemServices
{
    MinigameSystem& Minigames;
    Core::ITimeSystem& Clock;
    engine::SignalBus& Bus;
    UI::IAudioEmission& Audio;
    const Core::IUserModeSystem& UserMode;
    Economy::IEffectFactory& EffectFactory;
    Economy::IEffectSystem& Effects;
    const Core::ITutorialState& Tutorial;
    Economy::RewardFactory& Rewards;
    Economy::IGameStatsSystem& Stats;
    World::IPipSystem& Pip;
    const Economy::IWorldRegions& WorldRegions;
    Online::IAnalyticsQueue& Analytics;
    engine::SceneManager& Scenes;
    const FortuneTellerContent& Content;
    /// None in compositions without the developer console.
    engine::ConsoleRegistry* Console = nullptr;
};

class FortuneTellerSystem final : public engine::Component,
                                  public World::IFortuneTellerClicks,
                                  public World::IRegionalFortuneTellers,
                                  public IFortuneTellerDebugSpawner
{
public:
    static constexpr int CollisionRetryCount = 50;
    static constexpr float FortuneTellerModelRadius = 5.0f;
    static constexpr double FortuneTellerSpawnIntervalSecMin = 240.0;
    static constexpr double FortuneTellerSpawnIntervalSecMax = 360.0;
    static constexpr int FortuneTellerCardsAmount = 4;
    static constexpr float FortuneTellerPipRuntimeSec = 5;
    static constexpr const char* MinigameEvent = "minigame_fortune_teller";
    /// The most tellers a save may bring back: more can only be a damaged or edited save.
    static constexpr std::size_t MaxRestoredTellers = 64;
    /// The probe's layers: water, collidables, decoratives, roads, trait areas, buildings and the tellers.
    static constexpr uint32_t DefaultCollisionLayer =
        (1u << 4) | (1u << 10) | (1u << 11) | (1u << 12) | (1u << 17) | (1u << 18) | (1u << 20);
    static constexpr int FortuneTellerLayer = 20;

    FortuneTellerSystem(World::Region& region, FortuneTellerSystemServices services);
    ~FortuneTellerSystem() override;

    uint32_t collisionLayer = DefaultCollisionLayer;

    void FortuneTellerClicked(World::IFortuneTellerObject& fortuneTeller) override;
    int MaxFortuneTellersOnMap() const;
    /// A teller at a free spot beside a road, shown in the picture-in-picture for `pipRuntimeSec`; none when no
    /// spot was found.
    FortuneTellerObject* SpawnFortuneTeller(float pipRuntimeSec);
    FortuneTellerObject* SpawnFortuneTeller(engine::Vec3 position, engine::Vec3 eulerRotation);
    void DespawnFortuneTeller(FortuneTellerObject& fortuneTeller);

    Persistence::FortuneTellerSystemSaveModel GetSaveSnapshot() const override;
    void LoadSignal(const Persistence::FortuneTellerSystemSaveModel& saveModel) override;

    void DebugSpawnFortuneTellers(int count, float pipRuntimeSec) override;
    void DebugDespawnFortuneTellers() override;

    /// The tellers on the map, in spawn order.
    std::vector<FortuneTellerObject*> SpawnedFortuneTellers() const;
    double NextSpawnInterval() const { return nextSpawnInterval_; }
    double SpawnAccumulator() const { return spawnAccumulator_; }
    int32_t RegionId() const;

protected:
    void Start() override;
    void Update() override;
    void OnDestroy() override;

private:
    double GetNextSpawnInterval();
    std::optional<engine::Vec3> SeekValidPosition();
    engine::Task<> Visit(engine::Ref<FortuneTellerObject> teller);
    void OnResult(const FortuneTellerMinigameResult& result, engine::Ref<FortuneTellerObject> teller, double startedAt);
    void GrantChosenRewards(const Economy::RewardPtr& reward, engine::SceneObject* rewardImage);
    std::string MainAccessBuildingId() const;

    World::Region& region_;
    FortuneTellerSystemServices services_;
    std::vector<engine::Ref<FortuneTellerObject>> spawnedFortuneTellers_;
    double nextSpawnInterval_ = 0;
    double spawnAccumulator_ = 0;
    std::unique_ptr<Core::IRandomnessSource> random_;
    std::unique_ptr<Core::IRandomnessSource> roadRandom_;
    std::unique_ptr<World::IRoadNetworkOwner> roads_;
    std::unique_ptr<World::RoadNetworkLocationFinder> locationFinder_;
    std::unique_ptr<Economy::RewardCollectionGUIUtility> rewardFly_;
    FortuneTellerConsoleCommands commands_;
    engine::Subscription onResult_;
    bool started_ = false;
};

} // namespace QMX::Minigames

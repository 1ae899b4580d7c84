/*
 * Places fortune tellers beside a region's roads on a timer, opens the card minigame when one is
 * clicked and grants what was drawn. Start prepares the random sources and the location finder,
 * and Update then counts time until SpawnFortuneTeller may run. A click leads through Visit to the
 * minigame, whose result comes back to OnResult, which pays out and removes the teller. The list
 * of spawned tellers, the accumulator and the interval are shared by the timer, the visits and the
 * save methods. Tellers are held by references that can become empty, so readers go through
 * SpawnedFortuneTellers to get the live ones.
 */
#include "minigames/fortuneteller/FortuneTellerSystem.hpp"

#include <cmath>
#include <iostream>

#include <fmt/format.h>

#include "core/contracts/Tutorial.hpp"
#include "core/geometry/sampling/CircleCollisionProbe.hpp"
#include "core/random/DefaultRandomnessSource.hpp"
#include "core/shared/UserMode.hpp"
#include "core/time/ITimeSystem.hpp"
#include "economy/effects/IEffectSystem.hpp"
#include "economy/rewardcollection/RewardCollectionGUIUtility.hpp"
#include "economy/rewards/EffectReward.hpp"
#include "economy/rewards/RewardFactory.hpp"
#include "economy/stats/GameStatsSystem.hpp"
#include "engine/log/Log.hpp"
#include "engine/physics2d/Collider2D.hpp"
#include "engine/scene/SceneObject.hpp"
#include "engine/ui/RectTransform.hpp"
#include "hud/worldviews/WorldViews.hpp"
#include "mapobjects/buildings/Building.hpp"
#include "mapobjects/buildings/BuildingSystem.hpp"
#include "minigames/fortuneteller/FortuneTellerContent.hpp"
#include "minigames/fortuneteller/FortuneTellerMinigame.hpp"
#include "minigames/fortuneteller/FortuneTellerRewardPool.hpp"
#include "minigames/host/MinigameSystem.hpp"
#include "online/analytics/IAnalyticsQueue.hpp"
#include "persistence/records/LoadRepairs.hpp"
#include "ui/audio/IAudioSystem.hpp"
#include "world/pip/CameraAnimations.hpp"
#include "world/pip/PipTypes.hpp"
#include "world/region/Region.hpp"
#include "world/roads/RoadNetworkLocationFinder.hpp"

namespace QMX::Minigames {
namespace {

const engine::Logger kLog{"FortuneTellerSystem"};

using Property = Core::ApplicableGameProperty;

/// The region's current roads for the location finder.
class RegionRoads final : public World::IRoadNetworkOwner
{
public:
    explicit RegionRoads(World::Region& region) : region_(region) {}
    // Asks the region on each call instead of keeping the pointer, so the finder sees the network
    // the region has at that moment.
    const World::RoadNetwork* GetRoadNetwork() const override { return region_.Roads(); }

private:
    World::Region& region_;
};

/// The device's local time in 100-nanosecond ticks, truncated to 32 bits.
int32_t LocalTimeSeed()
{
    const auto ticks = std::chrono::duration_cast<std::chrono::duration<int64_t, std::ratio<1, 10000000>>>(
                           std::chrono::system_clock::now().time_since_epoch())
                           .count();
    // Going through uint32_t keeps the low 32 bits, so the seed may be negative and repeats after
    // about 429 seconds.
    return static_cast<int32_t>(static_cast<uint32_t>(ticks));
}

// One NaN or infinite coordinate is enough to reject the whole vector. LoadSignal uses this before
// a saved value reaches a transform.
bool Finite(const Persistence::Vector3SaveModel& v)
{
    return std::isfinite(v.X) && std::isfinite(v.Y) && std::isfinite(v.Z);
}

// Everything that is not an effect reward counts as a stash, which fits the two kinds
// CreateRewardPool makes.
UI::RewardSoundKind SoundKindOf(const Economy::IGameReward& reward)
{
    return dynamic_cast<const Economy::EffectReward*>(&reward) ? UI::RewardSoundKind::Effect
                                                               : UI::RewardSoundKind::DropStash;
}

} // namespace

FortuneTellerSystem::FortuneTellerSystem(World::Region& region, FortuneTellerSystemServices services)
    : region_(region), services_(services)
{}

FortuneTellerSystem::~FortuneTellerSystem() = default;

int32_t FortuneTellerSystem::RegionId() const
{
    return region_.RegionId();
}

void FortuneTellerSystem::Start()
{
    random_ = std::make_unique<Core::DefaultRandomnessSource>(LocalTimeSeed());
    // A second source with its own sequence, so that the number of rolls the location finder makes
    // does not shift the rolls for intervals and cards.
    roadRandom_ = std::make_unique<Core::DefaultRandomnessSource>(random_->NextInt());
    roads_ = std::make_unique<RegionRoads>(region_);
    // The finder is given the road owner and the random source by reference, so both must exist
    // first and must stay as long as it does.
    locationFinder_ = std::make_unique<World::RoadNetworkLocationFinder>(*roads_, *roadRandom_);
    rewardFly_ = std::make_unique<Economy::RewardCollectionGUIUtility>(services_.Bus, services_.WorldRegions);
    // A restored accumulator stays; the interval is rolled afresh.
    nextSpawnInterval_ = GetNextSpawnInterval();
    if (services_.Console) commands_.Register(*services_.Console, *this);
    // Set last, so that Update does nothing until all of the above is in place.
    started_ = true;
}

void FortuneTellerSystem::Update()
{
    if (!started_) return;
    // Outside player mode and during a tutorial the accumulator stands still; it is not reset and
    // goes on from the same value later.
    if (services_.UserMode.UserMode() != Core::UserMode::Player || services_.Tutorial.CurrentTutorial()) return;
    // The frame's scaled time: the timer neither runs while the game is closed nor catches up.
    spawnAccumulator_ += services_.Clock.DeltaTime();
    if (spawnAccumulator_ < nextSpawnInterval_) return;
    // The accumulator keeps growing while the map is full, so a place that becomes free is filled
    // on the next counted frame unless OnResult resets the timer.
    if (static_cast<int>(spawnedFortuneTellers_.size()) >= MaxFortuneTellersOnMap()) return; // waits for room
    // Runs before the interval is rolled again, because the spawn's log message reports the
    // interval that has just passed.
    SpawnFortuneTeller(FortuneTellerPipRuntimeSec);
    // A spawn that found no place costs the whole interval too.
    nextSpawnInterval_ = GetNextSpawnInterval();
    // Time beyond the interval is dropped, not carried into the next wait.
    spawnAccumulator_ = 0;
}

// Returns an empty string when the regional systems, the building system or the building itself is
// absent. The callers then query effects without a target.
std::string FortuneTellerSystem::MainAccessBuildingId() const
{
    const World::RegionalSystems* systems = region_.Systems();
    const MapObjects::BuildingSystem* buildings = systems ? systems->BuildingSystem() : nullptr;
    const MapObjects::Building* hq = buildings ? buildings->MainRegionAccessBuilding() : nullptr;
    return hq ? hq->Id() : std::string();
}

// Rolls a wait between the two bounds, both divided by the spawn rate. A bonus of 0.25 gives k =
// 1.25 and cuts every wait to 80 percent. A malus of -1 is held at k = 0.01, which makes waits a
// hundred times longer.
double FortuneTellerSystem::GetNextSpawnInterval()
{
    const std::string hq = MainAccessBuildingId();
    const std::optional<std::string_view> target = hq.empty() ? std::nullopt : std::optional<std::string_view>(hq);
    const float p =
        services_.Effects.GetValueForEffect(Property::FortuneTellerSpawnRateIncrease, Core::EffectValueType::Percentage,
                                            target, services_.Clock.RealTime());
    // A rate cut to nothing or below would give endless or negative waits.
    const float k = std::max(1 + p, 0.01f);
    const float min = static_cast<float>(FortuneTellerSpawnIntervalSecMin) / k;
    const float max = static_cast<float>(FortuneTellerSpawnIntervalSecMax) / k;
    // Before Start there is no random source, and the middle of the range is used.
    const float u = random_ ? random_->NextFloat() : 0.5f;
    return static_cast<double>(min + (max - min) * u);
}

int FortuneTellerSystem::MaxFortuneTellersOnMap() const
{
    const std::string hq = MainAccessBuildingId();
    const std::optional<std::string_view> target = hq.empty() ? std::nullopt : std::optional<std::string_view>(hq);
    const double now = services_.Clock.RealTime();
    // The building's value holds the global effects too, so a global +1 counts twice.
    const float a = services_.Effects.GetValueForEffect(Property::MaxFortuneTellersIncrease,
                                                        Core::EffectValueType::Flat, target, now);
    const float b = services_.Effects.GetValueForEffect(Property::MaxFortuneTellersIncrease,
                                                        Core::EffectValueType::Flat, std::nullopt, now);
    // Each value is cut to a whole number before adding, so fractions do not combine: a = 1.6 and
    // b = 0.6 give 1 + 1 + 0 = 2.
    return 1 + static_cast<int>(std::trunc(a)) + static_cast<int>(std::trunc(b));
}

// Tries random points beside the roads until one passes the probe and lies inside the region. An
// empty result means that the tools are not ready or that every attempt failed.
std::optional<engine::Vec3> FortuneTellerSystem::SeekValidPosition()
{
    World::RegionalLocationFinder* inside = region_.LocationFinder();
    if (!locationFinder_ || !inside || !random_) return std::nullopt;
    Core::CircleCollisionProbe probe(services_.Scenes, FortuneTellerModelRadius, collisionLayer);
    try {
        for (int attempt = 0; attempt < CollisionRetryCount; ++attempt) {
            const float side = random_->NextFloat() > 0.5f ? 1.0f : -1.0f;
            // The distance starts at 10 and grows to 10 plus twice the model radius, and the sign
            // picks the side of the road. A roll of 0.5 gives 10 plus one radius.
            const float offset = side * (random_->NextFloat() * FortuneTellerModelRadius * 2 + 10);
            const engine::Vec3 point = locationFinder_->FindRandomPointTangentToRoad(offset);
            // The probe must be moved before it is tested, because both the test and the region
            // check look at its collider at this point.
            probe.Place(point);
            if (probe.Test() && probe.Collider() && inside->IsInsideRegion(*probe.Collider())) return point;
        }
    } catch (const std::exception& e) {
        std::cout << e.what() << std::endl;
        // Passed on so that an error is not mistaken for a lack of room. SpawnFortuneTeller calls
        // this outside its own try block, so its callers get the exception.
        throw;
    }
    return std::nullopt;
}

// Finds a place, puts a teller there and then tries to show a preview of it. Returns null when no
// place was found.
FortuneTellerObject* FortuneTellerSystem::SpawnFortuneTeller(float pipRuntimeSec)
{
    const std::optional<engine::Vec3> position = SeekValidPosition();
    if (!position) {
        kLog.Warning("No suitable location was found to spawn fortune teller in region {0}.", RegionId());
        return nullptr;
    }
    // The teller gets a random turn of up to 180 degrees, or none before Start.
    const float z = 180 * (random_ ? random_->NextFloat() : 0.0f);
    FortuneTellerObject* teller = SpawnFortuneTeller(*position, {0, 0, z});
    kLog.Information("Spawned Fortune Teller at location {0} after interval {1}s.",
                     fmt::format("({:.2f}, {:.2f}, {:.2f})", position->x, position->y, position->z),
                     nextSpawnInterval_);
    // The teller is already on the map and in the list, so a failing preview costs a warning and
    // nothing more.
    try {
        std::shared_ptr<World::IPipCameraHandler> pip = services_.Pip.ShowPip(
            *position, World::PipPriority::FortuneTeller, World::PipAnimation::Short, pipRuntimeSec);
        if (pip) {
            // The camera animation runs from the region's centre, or from the region object itself
            // when no centroid is set.
            engine::SceneObject& centre =
                region_.CentroidTransform ? region_.CentroidTransform->Object() : region_.Object();
            pip->GetCameraAnimation<World::FortuneTellerCameraAnimation>().Run(centre, teller->Object());
        }
    } catch (const std::exception& e) {
        kLog.Warning("The fortune teller's preview could not show: {Error}", std::string(e.what()));
    }
    return teller;
}

// Creates the teller at exactly the given place, with no check of room or of the limit. The timed
// spawn and LoadSignal both end here.
FortuneTellerObject* FortuneTellerSystem::SpawnFortuneTeller(engine::Vec3 position, engine::Vec3 eulerRotation)
{
    engine::SceneObject& parent = region_.MiscParentObject ? region_.MiscParentObject->Object() : region_.Object();
    engine::SceneObject& figure = parent.AddChild("FortuneTeller");
    figure.SetLayer(FortuneTellerLayer);
    figure.Transform().SetPosition(position);
    figure.Transform().SetEulerAngles(eulerRotation);
    const float size = services_.Content.FigureSize;
    engine::SceneObject& model = Hud::WorldViews::MakeModel(figure, services_.Content.Figure, {size, size}, false);
    // The emoji stands upright whichever way the figure turned.
    model.Transform().SetLocalEulerAngles({0, 0, -eulerRotation.z});
    auto& collider = figure.AddComponent<engine::CircleCollider2D>();
    // Follows the drawn size from the content, whereas the search for a place uses
    // FortuneTellerModelRadius. Changing the figure size does not change the room it looks for.
    collider.SetRadius(size / 2);
    auto& teller = figure.AddComponent<FortuneTellerObject>();
    spawnedFortuneTellers_.emplace_back(&teller);
    services_.Audio.PlayFortuneSpawnSfx();
    return &teller;
}

void FortuneTellerSystem::DespawnFortuneTeller(FortuneTellerObject& fortuneTeller)
{
    // Empty references are cleared out in the same pass. The entry goes before the object is
    // destroyed, so the list no longer names a teller on its way out.
    std::erase_if(spawnedFortuneTellers_,
                  [&](const engine::Ref<FortuneTellerObject>& t) { return !t || t.Get() == &fortuneTeller; });
    fortuneTeller.Object().Destroy();
}

std::vector<FortuneTellerObject*> FortuneTellerSystem::SpawnedFortuneTellers() const
{
    std::vector<FortuneTellerObject*> tellers;
    for (const engine::Ref<FortuneTellerObject>& t : spawnedFortuneTellers_)
        if (FortuneTellerObject* teller = t.Get(); teller && !teller->Object().IsDestroying())
            tellers.push_back(teller);
    return tellers;
}

void FortuneTellerSystem::FortuneTellerClicked(World::IFortuneTellerObject& fortuneTeller)
{
    auto* teller = dynamic_cast<FortuneTellerObject*>(&fortuneTeller);
    if (!teller) return;
    // The visit goes on across frames with nobody waiting for it. It holds a reference that can
    // become empty, because the teller may vanish meanwhile.
    Visit(engine::Ref<FortuneTellerObject>(teller)).Forget();
}

engine::Task<> FortuneTellerSystem::Visit(engine::Ref<FortuneTellerObject> teller)
{
    std::vector<Economy::WeightedChanceReward> pool =
        FortuneTellerRewardPool::CreateRewardPool(services_.Rewards, services_.EffectFactory);
    // A click can come before Start has made the source.
    if (!random_) random_ = std::make_unique<Core::DefaultRandomnessSource>(LocalTimeSeed());
    FortuneTellerMinigameSettings settings{
        FortuneTellerRewardPool::Draw(std::move(pool), FortuneTellerCardsAmount, *random_)};
    // Taken before loading, so the reported duration includes the time the scene needs to load.
    const double startedAt = services_.Clock.SessionTime();
    // Lets the code after the wait find out whether this system still exists. Until that check no
    // member may be touched, and the catch block keeps to that by using just the file's logger.
    const engine::Ref<FortuneTellerSystem> self(this);
    FortuneTellerMinigame* game = nullptr;
    try {
        game = co_await services_.Minigames.StartGame<FortuneTellerMinigame>(FortuneTellerMinigame::SceneName);
    } catch (const std::exception& e) {
        kLog.Error("The fortune-teller minigame failed to start: {Error}", std::string(e.what()));
        co_return;
    }
    if (!self) co_return; // the region went while the scene loaded
    if (!game) {
        kLog.Warning("Minigame couldn't be loaded.");
        co_return;
    }
    game->Init(settings);
    // One subscription is kept, so a later visit replaces the earlier one. The handler holds a
    // plain pointer to this system, which is why OnDestroy drops the subscription.
    onResult_ = game->OnResult.Subscribe(
        [this, teller, startedAt](const FortuneTellerMinigameResult& result) { OnResult(result, teller, startedAt); });
}

void FortuneTellerSystem::OnResult(const FortuneTellerMinigameResult& result, engine::Ref<FortuneTellerObject> teller,
                                   double startedAt)
{
    Persistence::RegionalStatsSaveModel& regional = services_.Stats.Regional(RegionId());
    // The stats may be absent. Counting is then skipped, but rewards are still granted.
    Persistence::FortuneTellerStatsSaveModel* stats =
        regional.Minigame && regional.Minigame->FortuneTeller ? regional.Minigame->FortuneTeller.get() : nullptr;
    // Counts closed visits too, while card flips are added for successful ones alone.
    if (stats) stats->GamesPlayed += 1;
    if (!result.IsSuccessful()) return; // closed: the teller stays, nothing is granted
    if (stats) stats->CardFlips += result.CardFlips();
    // Whole seconds, cut off: a visit of 12.9 seconds is reported as 12.
    const auto seconds = static_cast<int32_t>(services_.Clock.SessionTime() - startedAt);
    services_.Analytics.PushTraceEvent(MinigameEvent, {{"duration", seconds}, {"card_flips", result.CardFlips()}});
    for (const FortuneTellerMinigameResult::CardReward& card : result.Rewards())
        GrantChosenRewards(card.first.Reward, card.second.Get());
    // Visited while the map was full: the next teller comes a whole interval later.
    if (static_cast<int>(SpawnedFortuneTellers().size()) == MaxFortuneTellersOnMap()) {
        spawnAccumulator_ = 0;
        nextSpawnInterval_ = GetNextSpawnInterval();
    }
    // The teller may have been removed while the game was open, for example by a load.
    if (FortuneTellerObject* visited = teller.Get()) DespawnFortuneTeller(*visited);
}

void FortuneTellerSystem::GrantChosenRewards(const Economy::RewardPtr& reward, engine::SceneObject* rewardImage)
{
    if (!reward) return;
    // Applied before anything is shown, so that a failing animation cannot cost the player the
    // reward.
    reward->ApplyReward();
    const auto* rect = rewardImage ? rewardImage->GetComponent<engine::RectTransform>() : nullptr;
    // Without an image the rectangle is empty and the flight starts at the screen origin.
    const engine::Rect r = rect ? rect->ScreenRect() : engine::Rect{};
    const float rotation = rewardImage ? rewardImage->Transform().LocalEulerAngles().z : 0;
    // The flight starts from the middle of the image: a rectangle at X 100 with width 340 gives
    // 270.
    const Core::FlyFromTransformAnimation flight({r.X + r.Width / 2, r.Y + r.Height / 2, 0}, false,
                                                 rect ? rect->Size() : engine::Vec2{}, rotation, 0.05f, 0.1f);
    try {
        if (rewardFly_) rewardFly_->AnimateFlyingRewardCollection(reward.get(), flight);
    } catch (const std::exception& e) {
        kLog.Warning("The flight of a fortune-teller reward could not show: {Error}", std::string(e.what()));
    }
    services_.Audio.PlayRewardCollectSfx(SoundKindOf(*reward));
}

Persistence::FortuneTellerSystemSaveModel FortuneTellerSystem::GetSaveSnapshot() const
{
    Persistence::FortuneTellerSystemSaveModel save;
    save.NextSpawnInterval = nextSpawnInterval_;
    save.SpawnAccumulator = spawnAccumulator_;
    // Created even when there are no tellers, so that the list is present in the save and can take
    // the entries below.
    save.SpawnedFortuneTellers.emplace();
    for (FortuneTellerObject* teller : SpawnedFortuneTellers()) {
        auto saved = Persistence::Box<Persistence::FortuneTellerObjectSaveModel>::Make();
        // Position and angles are read through the same transform properties that the spawn sets,
        // so a teller comes back where it stood.
        saved->Position = Persistence::Vector3SaveModel(teller->Object().Transform().Position());
        saved->EulerRotation = Persistence::Vector3SaveModel(teller->Object().Transform().EulerAngles());
        save.SpawnedFortuneTellers->push_back(std::move(saved));
    }
    return save;
}

// Replaces the current tellers and timer with the saved ones, repairing or dropping bad entries
// one by one instead of failing the load. In other user modes nothing is touched.
void FortuneTellerSystem::LoadSignal(const Persistence::FortuneTellerSystemSaveModel& saveModel)
{
    if (services_.UserMode.UserMode() != Core::UserMode::Player) return;
    // Clears the map first, so that loading again does not double the tellers.
    DebugDespawnFortuneTellers();
    std::size_t restored = 0;
    if (saveModel.SpawnedFortuneTellers)
        for (const auto& saved : *saveModel.SpawnedFortuneTellers) {
            // Dropped entries do not count towards the limit below.
            if (!saved || !saved->Position || !Finite(*saved->Position)) {
                Persistence::LoadRepairs::Note("a fortune teller without a place in region " +
                                               std::to_string(RegionId()) + " was dropped");
                continue;
            }
            // A fixed cap on what a save can bring back, separate from MaxFortuneTellersOnMap,
            // which depends on the effects in force.
            if (restored == MaxRestoredTellers) {
                Persistence::LoadRepairs::Note("fortune tellers past " + std::to_string(MaxRestoredTellers) +
                                               " in region " + std::to_string(RegionId()) + " were dropped");
                break;
            }
            // A bad rotation is no reason to lose the teller; it is set to zero instead.
            const Persistence::Vector3SaveModel rotation = saved->EulerRotation && Finite(*saved->EulerRotation)
                                                               ? *saved->EulerRotation
                                                               : Persistence::Vector3SaveModel{};
            SpawnFortuneTeller(saved->Position->GetVector(), rotation.GetVector());
            ++restored;
        }
    const auto timer = [this](double value, const char* what) {
        // NaN fails the finite test, so it ends as 0 just like infinity and negative numbers. An
        // interval of 0 is already reached at the next counted frame.
        if (std::isfinite(value) && value >= 0) return value;
        Persistence::LoadRepairs::Note(std::string("the fortune tellers' ") + what + " in region " +
                                       std::to_string(RegionId()) + " was not a time; it starts at 0");
        return 0.0;
    };
    // Comes after the spawns. If Start runs later it rolls the interval again, while the
    // accumulator stays.
    nextSpawnInterval_ = timer(saveModel.NextSpawnInterval, "spawn interval");
    spawnAccumulator_ = timer(saveModel.SpawnAccumulator, "spawn timer");
}

// Ignores the limit on tellers and leaves the timer alone. A count of 0 or less does nothing.
void FortuneTellerSystem::DebugSpawnFortuneTellers(int count, float pipRuntimeSec)
{
    for (int i = 0; i < count; ++i)
        SpawnFortuneTeller(pipRuntimeSec);
}

void FortuneTellerSystem::DebugDespawnFortuneTellers()
{
    // Works on a copy, because each despawn erases from the list itself.
    std::vector<FortuneTellerObject*> tellers = SpawnedFortuneTellers();
    for (auto it = tellers.rbegin(); it != tellers.rend(); ++it)
        DespawnFortuneTeller(**it);
    // Removes what the copy left out, such as references to tellers already being destroyed.
    spawnedFortuneTellers_.clear();
}

void FortuneTellerSystem::OnDestroy()
{
    // Released here so that neither a late minigame result nor a console command reaches a
    // destroyed system.
    onResult_ = {};
    commands_.Release();
}

} // namespace QMX::Minigames

/*
 * Spawns non-player vehicles and sends each from one point of interest to another. Initialize has
 * to run first, because it supplies the host and the kinds without which SpawnExtra gives up.
 * Update then drives two separate paths, a warm-up of one vehicle per frame and a refill tried at
 * most every two seconds, and both end in SpawnExtra. The number of running extras is not stored
 * but counted from the vehicle system when the refill needs it.
 */
#include "transport/extras/VehicleExtras.hpp"

#include <set>

#include "core/config/GameConfig.hpp"
#include "core/random/DefaultRandomnessSource.hpp"
#include "core/shared/Errors.hpp"
#include "core/time/ITimeSystem.hpp"
#include "engine/console/ConsoleRegistry.hpp"
#include "engine/log/Log.hpp"
#include "engine/scene/SceneObject.hpp"
#include "engine/time/Clocks.hpp"
#include "transport/vehicles/IVehicleSystem.hpp"
#include "transport/vehicles/TransporterVehicle.hpp"
#include "transport/vehicles/VehicleFactory.hpp"
#include "world/pip/CameraAnimations.hpp"
#include "world/pip/PipTypes.hpp"

namespace QMX::Transport {

VehicleExtrasBase::VehicleExtrasBase(VehicleExtrasServices services, const IVehicleExtrasPOISource& pois,
                                     IVehicleSystem& vehicles)
    : services_(std::move(services)), pois_(pois), vehicles_(vehicles)
{
    // Filled in here so that the draws below can use Random without a null check, unlike the other
    // services.
    if (!services_.Random) services_.Random = std::make_shared<Core::DefaultRandomnessSource>();
}

VehicleExtrasBase::~VehicleExtrasBase() = default;

void VehicleExtrasBase::Initialize(engine::SceneObject& vehiclesHost,
                                   std::vector<const MapObjects::VehicleDefinition*> kinds)
{
    // Set before the command is registered, since its handler dereferences the host. A null host
    // also marks a spawner that is not initialized yet.
    host_ = &vehiclesHost;
    kinds_ = std::move(kinds);
    RegisterExtrasCommand();
    // Measured in unscaled engine time. Without an engine clock, Update takes this value as the
    // current time, so the warm-up starts on its first call.
    warmupAt_ = (services_.EngineTime ? services_.EngineTime->UnscaledTime() : 0) + WarmupDelaySec;
    warmupLeft_ = MaxSimultaneousExtras();
}

// Counts by type as well as by role, so cars in the same vehicle system do not use up the planes'
// places.
int VehicleExtrasBase::GetExistingExtrasCount() const
{
    int count = 0;
    for (const Vehicle* vehicle : vehicles_.SpawnedVehicles())
        if (!dynamic_cast<const TransporterVehicle*>(vehicle) && !vehicle->VehicleDefinitionData().IsPlayerVehicle() &&
            vehicle->VehicleDefinitionData().Type() == ExtrasType())
            ++count;
    return count;
}

std::optional<VehicleExtrasPOISet> VehicleExtrasBase::GetRandomPOIs()
{
    const std::vector<VehicleExtrasPOI> pois = pois_.PointsOfInterest();
    // Ids are compared rather than entries: two entries sharing one id would pass a size check,
    // yet the loop below could never find a pair.
    std::set<std::string> distinct;
    for (const auto& poi : pois)
        distinct.insert(poi.Id);
    // A region with a single city has nothing to drive between: no extra instead of an error every 2 s.
    if (distinct.size() < 2) return std::nullopt;
    const auto n = static_cast<int32_t>(pois.size());
    // Draws both ends anew on each try, up to 1002 times. With two points half the tries succeed
    // on average, so the error below is practically out of reach.
    for (int attempt = 0; attempt <= 1001; ++attempt) {
        const VehicleExtrasPOI& a = pois[static_cast<std::size_t>(services_.Random->NextInt(0, n))];
        const VehicleExtrasPOI& b = pois[static_cast<std::size_t>(services_.Random->NextInt(0, n))];
        if (a.Id != b.Id) return VehicleExtrasPOISet{a, b};
    }
    throw Core::InvalidOperationError("Could not get two different random POIs");
}

std::optional<std::pair<Vehicle*, VehicleExtrasPOISet>> VehicleExtrasBase::SpawnExtra(double warmup)
{
    if (!host_ || Object().IsDestroying() || kinds_.empty() || !services_.Factory) return std::nullopt;
    if (services_.Debug && services_.Debug->DisableVehicleExtras()) return std::nullopt;
    // Points are chosen before the vehicle is created, so a region without a usable pair leaves no
    // idle vehicle behind.
    std::optional<VehicleExtrasPOISet> pois = GetRandomPOIs();
    if (!pois) return std::nullopt;
    const auto* kind =
        kinds_[static_cast<std::size_t>(services_.Random->NextInt(0, static_cast<int32_t>(kinds_.size())))];
    Vehicle& vehicle = services_.Factory->Create(*kind, *host_);
    vehicle.Move(pois->Start.MovementPosition, pois->End.MovementPosition, warmup, nullptr);
    return std::make_pair(&vehicle, *pois);
}

void VehicleExtrasBase::Warmup()
{
    if (warmupLeft_ == MaxSimultaneousExtras())
        engine::Log::Debug("VehicleExtrasSystem: Spawning {ExtrasCount} warmed up extras", MaxSimultaneousExtras());
    // Counted down before the spawn and whatever its result, so a spawn that yields nothing still
    // uses its turn and the warm-up ends. For cars that is 15 frames, each passing a random value
    // between 15 and 45.
    --warmupLeft_;
    SpawnExtra(services_.Random->NextDouble(MinWarmupTime(), MaxWarmupTime()));
}

void VehicleExtrasBase::RegisterExtrasCommand()
{
    if (!services_.Console) return;
    // Only 1 switches extras on; 0, 2 or another number switches them off. It acts on the host
    // object, and SpawnExtra does not look at that state.
    extrasCommand_.RegisterInt(*services_.Console, "extras", "Turns extras on or off",
                               [this](int on) { host_->SetActive(on == 1); });
}

void VehicleExtrasBase::Update()
{
    // Both spawners offer "extras", the newest wins; when a region's spawner goes with its region, the world's
    // takes the command back instead of leaving the planes without it.
    if (services_.Console && host_ && !services_.Console->Has("extras")) RegisterExtrasCommand();
    // One warmed-up extra per frame once the delay passed; the warm-up does not count what exists.
    if (warmupAt_ && warmupLeft_ > 0) {
        const double now = services_.EngineTime ? services_.EngineTime->UnscaledTime() : *warmupAt_;
        if (now >= *warmupAt_) Warmup();
        if (warmupLeft_ <= 0) warmupAt_.reset();
    }
    const double realTime = services_.Clock ? services_.Clock->RealTime() : 0;
    if (realTime - lastSpawnTime_ >= SendExtraCooldownSec) {
        // Stamped even if the limit is reached or the spawn yields nothing, so the next try waits
        // the full cooldown. With a last time of 100, a try at 102 that finds 15 cars adds none
        // and the next comes at 104.
        lastSpawnTime_ = realTime;
        if (GetExistingExtrasCount() < MaxSimultaneousExtras()) SpawnExtra(0);
    }
}

void VehicleExtrasBase::OnDestroy()
{
    warmupAt_.reset();
    warmupLeft_ = 0;
    // The handler captures this spawner, so the command must not outlive it.
    extrasCommand_.Release();
}

CarVehicleExtrasSystem::~CarVehicleExtrasSystem()
{
    // This command is registered directly on the console and needs explicit removal. The flag
    // keeps a spawner that never registered it from removing another's.
    if (pipHideRegistered_ && services_.Console) services_.Console->Unregister("pip_hide");
}

void CarVehicleExtrasSystem::Initialize(engine::SceneObject& vehiclesHost,
                                        std::vector<const MapObjects::VehicleDefinition*> kinds)
{
    // The base method is not virtual, so calling Initialize through a base reference would skip
    // the two commands below.
    VehicleExtrasBase::Initialize(vehiclesHost, std::move(kinds));
    if (!services_.Console) return;
    pipCommand_.RegisterInt(*services_.Console, "pip",
                            "Spawns car extras and PIP view for given amount of seconds (odd numbers have lower "
                            "priority)",
                            [this](int seconds) { ShowPip(seconds); });
    services_.Console->Register("pip_hide", "Hides PIP view", [this] {
        if (services_.Pip) services_.Pip->HidePip(World::PipAnimation::Short);
    });
    pipHideRegistered_ = true;
}

void CarVehicleExtrasSystem::ShowPip(int seconds)
{
    // Goes straight to SpawnExtra, so neither the cooldown nor the limit on simultaneous extras
    // applies.
    auto spawned = SpawnExtra(0);
    if (!spawned) {
        engine::Log::Error("Could not spawn extra");
        return;
    }
    if (!services_.Pip) return;
    // The parity of the duration picks the priority: 10 seconds gets the highest, 11 the one named
    // nearly highest.
    const auto priority = seconds % 2 == 0 ? World::PipPriority::DebugHighest : World::PipPriority::DebugNearlyHighest;
    auto handler = services_.Pip->ShowPip(spawned->first->Position(), priority, World::PipAnimation::Short,
                                          static_cast<float>(seconds));
    // The camera animation needs something to look at; without a centre of interest the view is
    // still shown, just without this animation.
    if (handler && spawned->second.Start.CenterOfInterest)
        handler->GetCameraAnimation<World::CarLeavingShortCameraAnimation>().Run(
            *spawned->second.Start.CenterOfInterest, spawned->first->Object());
}

Persistence::VehicleExtrasSystemSaveModel CarVehicleExtrasSystem::GetSaveSnapshot() const
{
    Persistence::VehicleExtrasSystemSaveModel save;
    save.LastExtraSpawnTime = LastExtraSpawnTime();
    return save;
}

void CarVehicleExtrasSystem::LoadSignal(const Persistence::VehicleExtrasSystemSaveModel& saveModel)
{
    // Restoring the time carries the cooldown across a load: saved at 500 and resumed at 501, the
    // next refill is due at 502.
    SetLastExtraSpawnTime(saveModel.LastExtraSpawnTime);
}

} // namespace QMX::Transport

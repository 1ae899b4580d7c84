/*
 * Joins the interfaces that the map, economy and reward code ask for to the services that do the
 * work. BindSceneAdapters registers adapters in the scene's container, each only where nothing is
 * bound yet. EconomySceneSystems makes two more adapters itself, hands them to the daily boxes and
 * the ad-stack buff, then binds both systems in the same container and runs them with the scene.
 * An adapter that wraps a service holds it by reference, so that service must outlive it.
 */
#include "app/game/SceneAdapters.hpp"

#include "core/resources/SharedResources.hpp"
#include "core/shared/Errors.hpp"
#include "core/time/ITimeSystem.hpp"
#include "economy/dropstashes/DropStashFactory.hpp"
#include "economy/dropstashes/DropStashSystem.hpp"
#include "economy/effects/IEffectFactory.hpp"
#include "economy/effects/IEffectSystem.hpp"
#include "engine/assets/AssetStore.hpp"
#include "engine/di/Container.hpp"
#include "engine/signals/SignalBus.hpp"
#include "engine/time/Clocks.hpp"
#include "guidance/tutorial/TutorialGameLookup.hpp"
#include "online/account/IAccountPlatform.hpp"
#include "online/notifications/NotificationSystem.hpp"
#include "transport/vehicles/VehicleLibrary.hpp"
#include "transport/vehicles/VehicleSystem.hpp"
#include "world/atlas/RegionInformation.hpp"
#include "world/strategic/IStrategicRegion.hpp"
#include "world/strategic/IWorld.hpp"
#include "world/strategic/World.hpp"
#include "world/strategic/WorldInstaller.hpp"

namespace QMX::App {

Core::MapViewState WorldMapViewState::CurrentMapViewState() const
{
    // The slot is read on each call, so an object made before the world switches from Global to
    // the world's own state as soon as Value is set.
    return slot_.Value ? slot_.Value->CurrentMapViewState() : Core::MapViewState::Global;
}

void NotificationReminders::ScheduleNotification(Economy::EconomyReminder reminder,
                                                 Persistence::DateTimeOffset displayTimeLocal,
                                                 const std::string& uniqueKey, int64_t perUniqueKeyPriority)
{
    const Online::NotificationLibrary& templates = notifications_.Templates();
    // Any reminder other than DailyBoxReset takes the training template, so a new kind needs its
    // own case here.
    const auto& notification =
        reminder == Economy::EconomyReminder::DailyBoxReset ? templates.DailyBoxReset : templates.TrainingReminder;
    notifications_.ScheduleNotification(notification.get(), displayTimeLocal, uniqueKey, perUniqueKeyPriority);
}

std::optional<uint32_t> AccountPremiumBoxAccess::LtvCents() const
{
    // An empty optional is passed on as it is, so the caller has to handle an account without a
    // value.
    return account_.LtvCents();
}

EconomySceneSystems::EconomySceneSystems(engine::Container& context)
{
    // Both adapters come first because the systems below receive raw pointers to them; the members
    // are declared in the same order, so they are also destroyed after the systems.
    reminders_ = std::make_unique<NotificationReminders>(context.Get<Online::INotificationSystem>());
    account_ = std::make_unique<AccountPremiumBoxAccess>(context.Get<Online::IAccountPlatform>());
    auto& bus = context.Get<engine::SignalBus>();
    auto& time = context.Get<Core::ITimeSystem>();
    auto& clock = context.Get<engine::IDeviceClock>();
    dailyBoxes_ = std::make_unique<Economy::DailyBoxesSystem>(Economy::DailyBoxesServices{
        .Bus = bus,
        .Time = time,
        .Clock = clock,
        .Stashes = context.Get<Economy::DropStashFactory>(),
        .StashSystem = context.Get<Economy::DropStashSystem>(),
        .Reminders = reminders_.get(),
        .Account = account_.get(),
        .Window = &context.Get<Economy::IDailyBoxesWindow>(),
    });
    adStack_ = std::make_unique<Economy::AdStackBuffSystem>(Economy::AdStackBuffServices{
        .Bus = bus,
        .Effects = context.Get<Economy::IEffectSystem>(),
        .EffectFactory = context.Get<Economy::IEffectFactory>(),
        .Time = time,
        .Clock = clock,
        .Reminders = reminders_.get(),
        .AdGate = &context.Get<Economy::IAdGate>(),
        .Window = &context.Get<Economy::IAdStackWindow>(),
        .SharedResources = &context.Get<Core::ISharedResources>(),
    });
    // The HUD's badges and windows find them here.
    context.BindInstance<Economy::DailyBoxesSystem>(*dailyBoxes_);
    // The container gets references while the unique_ptr members keep ownership, so neither system
    // may be used through it once this component is gone.
    context.BindInstance<Economy::AdStackBuffSystem>(*adStack_);
}

void EconomySceneSystems::Start()
{
    dailyBoxes_->Start();
    adStack_->Start();
}

void EconomySceneSystems::Update()
{
    dailyBoxes_->Tick();
    adStack_->Tick();
}

Economy::TransporterRewardInfo GameVehicleRewards::GetTransporter(const std::string& vehicleTypeId) const
{
    const MapObjects::VehicleDefinition& vehicle = library_.Get(vehicleTypeId);
    return Economy::TransporterRewardInfo{vehicle.Icon(), vehicle.TranslatedName(), {}, vehicle.Type()};
}

void GameVehicleRewards::GrantPlane(const std::string& vehicleTypeId)
{
    // Looked up on every grant instead of being kept, because it is null until the world's
    // vehicles exist.
    Transport::VehicleSystem* planes = lookup_.GlobalVehicles();
    if (!planes) throw Core::InvalidOperationError("A plane was granted before the world's vehicles exist.");
    planes->GrantVehicle(vehicleTypeId);
}

void GameVehicleRewards::GrantCar(int32_t regionId, const std::string& vehicleTypeId)
{
    const World::IWorld* world = lookup_.World();
    const World::IStrategicRegion* current = world ? world->CurrentRegion() : nullptr;
    Transport::VehicleSystem* cars = lookup_.CurrentRegion().Vehicles;
    // A null current is tested first, so RegionId is read only from a region that exists. With
    // region 5 current, a car for region 3 fails on 5 != 3 and throws before anything is granted;
    // a car for region 5 still throws while cars is null.
    if (!current || current->Info().RegionId() != regionId || !cars)
        throw Core::InvalidOperationError("A car was granted to region " + std::to_string(regionId) +
                                          ", whose map is not the one built.");
    cars->GrantVehicle(vehicleTypeId);
}

// A binding made earlier stays, so another implementation has to be bound before this call, and a
// second call on the same container adds nothing.
void BindSceneAdapters(engine::Container& context)
{
    // The shared colours, sprites and values the rewards, views and flying texts look up by key.
    if (!context.IsBound<Core::ISharedResources>())
        context.BindSingle<Core::ISharedResources, Core::SharedResources>(
            [](engine::Resolver& r) { return std::make_unique<Core::SharedResources>(r.Get<engine::AssetStore>()); });
    if (!context.IsBound<Core::IMapViewState>())
        context.BindSingle<Core::IMapViewState, WorldMapViewState>(
            [](engine::Resolver& r) { return std::make_unique<WorldMapViewState>(r.Get<World::WorldSlot>()); });
    if (!context.IsBound<World::ITapSounds>())
        context.BindSingle<World::ITapSounds, AudioTapSounds>(
            [](engine::Resolver& r) { return std::make_unique<AudioTapSounds>(r.Get<UI::IAudioEmission>()); });
    if (!context.IsBound<Core::IMapObjectSounds>())
        context.BindSingle<Core::IMapObjectSounds, AudioMapObjectSounds>(
            [](engine::Resolver& r) { return std::make_unique<AudioMapObjectSounds>(r.Get<UI::IAudioEmission>()); });
    if (!context.IsBound<Core::IEmojiSprites>()) context.BindSingle<Core::IEmojiSprites, UiEmojiSprites>();
    // The vehicle rewards: the task board's first car, and any other reward that grants a vehicle.
    if (!context.IsBound<Economy::IVehicleRewardServices>())
        context.BindSingle<Economy::IVehicleRewardServices, GameVehicleRewards>([](engine::Resolver& r) {
            // The lookup is handed over instead of the vehicle systems, so the object can be made
            // before any of them exists.
            return std::make_unique<GameVehicleRewards>(r.Get<Transport::VehicleLibrary>(),
                                                        r.Get<Guidance::ITutorialGameLookup>());
        });
}

} // namespace QMX::App

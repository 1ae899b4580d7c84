/*
 * Connects the production code's small interfaces to the game scene's world, notification, text,
 * economy and road services. BindProductionAdapters registers a factory per adapter and then one
 * for the ProductionServices bundle, whose own factory resolves several of those adapters by
 * interface. At run time a call enters through an interface, is translated (a name to a template,
 * seconds to ticks, a position to a graph node) and goes on to the service held by reference or
 * pointer. The adapters own none of these services, so the services must outlive them. The only
 * state that changes after construction is WorldProductionView's minigame flag, which is driven by
 * signals.
 */
#include "app/game/ProductionAdapters.hpp"

#include <cmath>
#include <memory>
#include <utility>

#include "core/contracts/Minigames.hpp"
#include "core/resources/SharedResources.hpp"
#include "core/shared/HudRequestSignals.hpp"
#include "core/shared/IdentifiableSystem.hpp"
#include "core/time/ITimeSystem.hpp"
#include "economy/currencies/CurrencySystem.hpp"
#include "economy/dropstashes/DropStashData.hpp"
#include "economy/dropstashes/DropStashFactory.hpp"
#include "economy/dropstashes/DropStashSystem.hpp"
#include "economy/effects/EffectAddress.hpp"
#include "economy/effects/IEffect.hpp"
#include "economy/effects/IEffectFactory.hpp"
#include "economy/effects/IEffectSystem.hpp"
#include "economy/products/ProductFactory.hpp"
#include "economy/products/ProductValueEstimatorSystem.hpp"
#include "economy/products/RaritySystem.hpp"
#include "economy/rewards/EffectReward.hpp"
#include "economy/rewards/RewardFactory.hpp"
#include "economy/rewards/RewardServices.hpp"
#include "economy/stats/GameStatsSystem.hpp"
#include "engine/di/Container.hpp"
#include "engine/l10n/Localization.hpp"
#include "engine/log/Log.hpp"
#include "engine/pathfinding/Pathfinder.hpp"
#include "engine/signals/SignalBus.hpp"
#include "engine/time/Clocks.hpp"
#include "mapobjects/components/MapObject.hpp"
#include "online/analytics/QmxAnalytics.hpp"
#include "online/notifications/NotificationStorage.hpp"
#include "online/notifications/NotificationSystem.hpp"
#include "world/atlas/RegionInformation.hpp"
#include "world/roads/RoadNetwork.hpp"
#include "world/strategic/IStrategicRegion.hpp"
#include "world/strategic/World.hpp"
#include "world/strategic/WorldInstaller.hpp"

namespace QMX::App {

namespace {

const engine::Logger kLog{"Production"};

/// The library's templates by the names production schedules them under.
std::shared_ptr<const Online::NotificationDefinition> TemplateByName(const Online::NotificationLibrary& library,
                                                                     const std::string& name)
{
    // Holds pointers to members rather than templates, so the static table is tied to no library
    // instance and can be applied to whichever one is passed in.
    static constexpr std::pair<const char*,
                               std::shared_ptr<const Online::NotificationDefinition> Online::NotificationLibrary::*>
        kNames[] = {
            {"TestNotification", &Online::NotificationLibrary::TestNotification},
            {"DailyBoxReset", &Online::NotificationLibrary::DailyBoxReset},
            {"TrainingReminder", &Online::NotificationLibrary::TrainingReminder},
            {"CompletedDelivery", &Online::NotificationLibrary::CompletedDelivery},
            {"CompletedOrder", &Online::NotificationLibrary::CompletedOrder},
            {"CompletedUpgrade", &Online::NotificationLibrary::CompletedUpgrade},
            {"CompletedBuilding", &Online::NotificationLibrary::CompletedBuilding},
            {"FactoriesIdle", &Online::NotificationLibrary::FactoriesIdle},
            {"StorageFull", &Online::NotificationLibrary::StorageFull},
            {"FortuneTellerReady", &Online::NotificationLibrary::FortuneTellerReady},
        };
    // A name in the table settles the lookup even if that library's member is null; FindTemplate
    // is not tried afterwards. The comparison is by content and case-sensitive, so "storagefull"
    // does not match "StorageFull".
    for (const auto& [field, member] : kNames)
        if (name == field) return library.*member;
    // Names outside the table go to the library's own search. Callers must expect a null result
    // and test for it, as Schedule and CancelByTemplateId do.
    return library.FindTemplate(name);
}

} // namespace

// Without a bus nothing is subscribed and IsMinigameInProgress stays false. The callback captures
// this, so the object must keep its address while subscribed. onMinigame_ is the last member
// declared and is therefore destroyed first, before the flag the callback writes.
WorldProductionView::WorldProductionView(World::WorldSlot& world, const MapObjectRegistry& objects,
                                         engine::SignalBus* bus)
    : world_(world), objects_(objects)
{
    if (bus)
        onMinigame_ =
            bus->Subscribe<Core::MinigameStateChangedSignal>([this](const Core::MinigameStateChangedSignal& s) {
                // Only the start and end states touch the flag. A change to some other state in
                // between leaves it as it was, so the minigame still counts as running.
                if (s.NextState == Core::MinigameState::MinigameStarts) minigame_ = true;
                if (s.NextState == Core::MinigameState::MinigameEnds) minigame_ = false;
            });
}

// The slot is read again on each call, so a world placed in it or removed from it later is
// noticed. An empty slot and a world with no current region both give nullopt.
std::optional<int32_t> WorldProductionView::CurrentRegionId() const
{
    const World::IStrategicRegion* region = world_.Value ? world_.Value->CurrentRegion() : nullptr;
    if (!region) return std::nullopt;
    return region->Info().RegionId();
}

// Uses the same lookup as CurrentRegionId, but reports a missing world or region as an empty
// string instead of nullopt.
std::string WorldProductionView::CurrentStrategicRegionId() const
{
    const World::IStrategicRegion* region = world_.Value ? world_.Value->CurrentRegion() : nullptr;
    return region ? region->Id() : std::string();
}

Core::MapViewState WorldProductionView::CurrentMapViewState() const
{
    // With no world in the slot the view counts as Global, so callers always get a usable state.
    return world_.Value ? world_.Value->CurrentMapViewState() : Core::MapViewState::Global;
}

MapObjects::MapObject* WorldProductionView::FindMapObject(const std::string& id) const
{
    return objects_.GetMapObjectById(id);
}

// Turns a relative delay into an absolute local display time, settles the priority and passes the
// optional text arguments on. The order matters: the priority may be taken from the finished
// display time.
void ProductionNotifications::Schedule(const std::string& templateId, double delaySeconds, const std::string& uniqueKey,
                                       int64_t priority, const MapObjects::NotificationArguments& arguments)
{
    const auto notification = TemplateByName(notifications_.Templates(), templateId);
    if (!notification) {
        kLog.Warning("No notification template {TemplateId}: {UniqueKey} is not scheduled", templateId, uniqueKey);
        return;
    }
    Persistence::DateTimeOffset at = Online::LocalNow(clock_);
    // Ticks count 10,000,000 to the second, so a delay of 2.5 adds 25,000,000. llround rounds to
    // the nearest tick where a plain cast would cut the fraction off.
    at.Ticks += std::llround(delaySeconds * 10'000'000.0);
    // DisplayTimeTicks is a marker, not a real priority: it is replaced by the display time
    // itself, so a later notification gets a larger number. This must come after the delay is
    // added, or the priority would reflect the moment of scheduling.
    if (priority == MapObjects::ProductionNotificationPriority::DisplayTimeTicks) priority = at.Ticks;
    Online::NotificationTextArgs args;
    if (arguments.Title) args.TitleArgs = std::vector<engine::LogValue>{engine::LogValue(*arguments.Title)};
    if (arguments.Body) args.BodyArgs = std::vector<engine::LogValue>{engine::LogValue(*arguments.Body)};
    const bool anyArgument = arguments.Title || arguments.Body;
    // Both pointers refer to things held by locals: args ends with this function, and the shared
    // pointer keeps the template alive during the call. Null is passed when neither title nor body
    // has an argument, rather than a pointer to an empty set.
    notifications_.ScheduleNotification(notification.get(), at, uniqueKey, priority, anyArgument ? &args : nullptr);
}

void ProductionNotifications::CancelByUniqueId(const std::string& uniqueKey)
{
    notifications_.CancelByUniqueId(uniqueKey);
}

void ProductionNotifications::CancelByTemplateId(const std::string& templateId)
{
    const auto notification = TemplateByName(notifications_.Templates(), templateId);
    // A resolved name is replaced by the template's Id. Unlike in Schedule, an unresolved name is
    // not dropped but forwarded unchanged.
    notifications_.CancelByTemplateId(notification ? notification->Id : templateId);
}

std::string FlyingTextStyle::Translate(const std::string& key, const std::optional<std::string>& argument) const
{
    // The test is for presence, not content: an argument that is present but empty still takes the
    // formatting lookup below.
    if (!argument) return texts_.Get("QMXLang", key);
    const engine::LogValue args[] = {engine::LogValue(*argument)};
    return texts_.Get("QMXLang", key, args);
}

engine::Color FlyingTextStyle::RarityColor(Core::Rarity rarity) const
{
    return shared_.GetSharedColor(Economy::RaritySystem::GetRarityColorKey(rarity)).Color();
}

float EstimatedMoneyValuation::GetMoneyValuationForPlayer(const std::string& productId) const
{
    return estimator_.GetMoneyValuationForPlayer(productId);
}

// Builds the optional bonus first, since the stash takes its bonus rewards at creation, then
// grants the stash and describes it for display. bonusDuration is used only when bonusValue is
// present.
MapObjects::GrantedBox DropStashBoxDrops::GrantBox(Core::DropStashType type, std::optional<float> bonusValue,
                                                   double bonusDuration)
{
    std::vector<Economy::RewardPtr> bonus;
    // Tests presence, not size: a bonus of 0 still creates an effect and a reward, while nullopt
    // leaves the list empty.
    if (bonusValue) {
        Economy::EffectPtr effect = effects_.CreateEffect(
            Economy::IEffect::OwnerlessId,
            Economy::EffectAddress(Core::ApplicableGameProperty::ProductionSpeedIncrease,
                                   Core::EffectValueType::Percentage, Core::EffectTargetType::Global,
                                   Economy::EffectAddress::GlobalTargetId),
            *bonusValue);
        // The expiry has to be set before the next line, which moves the effect into the reward
        // and leaves this pointer unusable.
        effect->MakeExpirable(bonusDuration);
        Economy::RewardPtr reward = rewards_.CreateEffectReward(std::move(effect));
        reward->SetRarity(Core::Rarity::Bonus);
        bonus.push_back(std::move(reward));
    }
    std::shared_ptr<Economy::DropStash> stash = stashes_.CreateDefaultStash(type, bonus);
    stashSystem_.GrantDropStash(stash, false);
    MapObjects::GrantedBox granted;
    // The cast gives null when the stash's data is of another type. The title and icon are then
    // derived from the box type instead, so the result is filled in on both branches, with the
    // closed icon each time.
    if (const auto* data = dynamic_cast<const Economy::HardcodedDropStashData*>(stash->Data().get())) {
        granted.Title = data->StashTitle();
        granted.Icon = data->StashIconClosed();
    } else {
        granted.Title = Economy::DropStashKinds::GetStashTitle(type, {}, texts_);
        granted.Icon = Economy::DropStashKinds::GetStashIconFromType(type, Economy::IconVariant::Closed);
    }
    return granted;
}

void OrderCityDetails::OpenObjectDetails(const std::string& mapObjectId)
{
    MapObjects::MapObject* city = objects_.GetMapObjectById(mapObjectId);
    if (!city) {
        kLog.Warning("The city {MapObjectId} of a rerolled order's replacement is not on the map", mapObjectId);
        return;
    }
    bus_.Fire(Core::StartObjectDetailsViewSignal{
        Core::ObjectDetailViewOpenIntent{engine::Ref<engine::SceneObject>(&city->Object()), std::nullopt}});
}

// Each of the three exits calls done once, before this function returns. A caller must therefore
// have whatever its callback uses ready before calling.
void RoadGraphPathSearch::FindPath(engine::Vec3 start, engine::Vec3 end,
                                   std::function<void(std::optional<std::vector<engine::Vec3>>)> done)
{
    const World::RoadNetwork* roads = roads_ ? roads_() : nullptr;
    // Covers a missing provider function, a provider that returns null and a network without a
    // graph; all of them are answered with nullopt.
    if (!roads || !roads->Graph()) {
        done(std::nullopt);
        return;
    }
    // Only x and y choose the node; the z of the requested position is ignored.
    const engine::Vec3 from = roads->FindClosestNode(start.x, start.y);
    const engine::Vec3 to = roads->FindClosestNode(end.x, end.y);
    const engine::PathResult path = pathfinder_.FindPath(engine::Int3::FromVec3(from), engine::Int3::FromVec3(to));
    if (!path.Ok()) {
        done(std::nullopt);
        return;
    }
    std::vector<engine::Vec3> points;
    points.reserve(path.Points.size());
    // The points are the integer nodes turned back into vectors, so the path runs between graph
    // nodes and does not include the exact start and end that were asked for.
    for (const engine::Int3& node : path.Points)
        points.push_back(node.ToVec3());
    done(std::move(points));
}

void BindProductionAdapters(engine::Container& c)
{
    c.BindSingle<MapObjects::IProductionWorld, WorldProductionView>([](engine::Resolver& r) {
        return std::make_unique<WorldProductionView>(r.Get<World::WorldSlot>(), r.Get<MapObjectRegistry>(),
                                                     &r.Get<engine::SignalBus>());
    });
    c.BindSingle<Economy::IOrderDetailsView, OrderCityDetails>([](engine::Resolver& r) {
        return std::make_unique<OrderCityDetails>(r.Get<MapObjectRegistry>(), r.Get<engine::SignalBus>());
    });
    c.BindSingle<MapObjects::IProductionNotifications, ProductionNotifications>([](engine::Resolver& r) {
        return std::make_unique<ProductionNotifications>(r.Get<Online::INotificationSystem>(),
                                                         r.Get<engine::IDeviceClock>());
    });
    c.BindSingle<MapObjects::IFlyingTextStyle, FlyingTextStyle>([](engine::Resolver& r) {
        return std::make_unique<FlyingTextStyle>(r.Get<engine::Localization>(), r.Get<Core::ISharedResources>());
    });
    c.BindSingle<MapObjects::IProductMoneyValuation, EstimatedMoneyValuation>([](engine::Resolver& r) {
        return std::make_unique<EstimatedMoneyValuation>(r.Get<Economy::ProductValueEstimatorSystem>());
    });
    c.BindSingle<MapObjects::IProcessingBoxDrops, DropStashBoxDrops>([](engine::Resolver& r) {
        return std::make_unique<DropStashBoxDrops>(r.Get<Economy::DropStashFactory>(),
                                                   r.Get<Economy::DropStashSystem>(), r.Get<Economy::RewardFactory>(),
                                                   r.Get<Economy::IEffectFactory>(), &r.Get<engine::Localization>());
    });
    c.BindSingle<MapObjects::IRoadPathSearch, RoadGraphPathSearch>([](engine::Resolver& r) {
        // The network is asked for at each search instead of being captured once, so a search
        // after a region change uses the network that is current then.
        return std::make_unique<RoadGraphPathSearch>(
            r.Get<engine::Pathfinder>(), []() -> const World::RoadNetwork* { return World::RoadNetwork::Current(); });
    });
    // What every production component takes, assembled once from the scene's systems.
    c.BindSingle<MapObjects::ProductionServices>([](engine::Resolver& r) {
        // The bundle is filled with addresses of objects that live elsewhere, so it must not be
        // used after they are gone. The road search and the order details view are bound above but
        // are not part of it.
        auto services = std::make_unique<MapObjects::ProductionServices>();
        services->Bus = &r.Get<engine::SignalBus>();
        services->Clock = &r.Get<Core::ITimeSystem>();
        services->Ids = &r.Get<Core::IdentifiableSystem>();
        services->Currencies = &r.Get<Economy::ICurrencyManipulation>();
        services->Diamonds = &r.Get<Economy::IDiamondTimeValueConversion>();
        services->PremiumGrants = &r.Get<Economy::IPremiumCurrencyGrants>();
        services->Effects = &r.Get<Economy::IEffectSystem>();
        services->EffectFactory = &r.Get<Economy::IEffectFactory>();
        services->Stats = &r.Get<Economy::IGameStatsSystem>();
        // Taken from the process-wide analytics queue, not from the container like the other
        // entries.
        services->Analytics = &Online::QmxAnalytics::Queue();
        services->Notifications = &r.Get<MapObjects::IProductionNotifications>();
        services->World = &r.Get<MapObjects::IProductionWorld>();
        services->BoxDrops = &r.Get<MapObjects::IProcessingBoxDrops>();
        services->Texts = &r.Get<MapObjects::IFlyingTextStyle>();
        services->Products = &r.Get<Economy::IProductFactory>();
        services->Valuation = &r.Get<MapObjects::IProductMoneyValuation>();
        return services;
    });
}

} // namespace QMX::App

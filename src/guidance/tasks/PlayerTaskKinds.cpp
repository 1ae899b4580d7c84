/*
 * Runs the board's tasks: each kind follows the game events that move it forward and can lead the
 * player to where the work is done. Initialize has to come first; it checks the definition's type
 * and the needed services, passes the definition to PlayerTask::Initialize, then sets the picture
 * and subscribes. Some kinds add steps as events arrive, while others set the step count afresh
 * from the game state in EvalProgress, and the construction kind does both. ShowMe either acts at
 * once or starts a detached coroutine with its own copy of the services, which looks up the
 * current region's objects after any region switch it waits for.
 */
#include "guidance/tasks/PlayerTaskKinds.hpp"

#include <fmt/format.h>

#include "core/geometry/sampling/RandomGenerator.hpp"
#include "core/resources/SharedResources.hpp"
#include "core/shared/Errors.hpp"
#include "core/shared/HudRequestSignals.hpp"
#include "core/shared/IdentifiableSystem.hpp"
#include "economy/adstack/AdStackBuffSystem.hpp"
#include "economy/dailyboxes/DailyBoxesSystem.hpp"
#include "economy/dropstashes/DropStashData.hpp"
#include "economy/orders/ProductOrder.hpp"
#include "economy/orders/ProductOrderSignals.hpp"
#include "economy/orders/ProductOrderSystem.hpp"
#include "economy/products/ProductLibrary.hpp"
#include "economy/progress/ProgressSystem.hpp"
#include "engine/log/Log.hpp"
#include "engine/scene/Component.hpp"
#include "engine/scene/SceneObject.hpp"
#include "engine/scene/Transform.hpp"
#include "engine/signals/SignalBus.hpp"
#include "guidance/tutorial/TutorialGameLookup.hpp"
#include "hud/modes/HudSignals.hpp"
#include "mapobjects/buildings/Building.hpp"
#include "mapobjects/buildings/BuildingLibrary.hpp"
#include "mapobjects/buildings/BuildingSignals.hpp"
#include "mapobjects/buildings/BuildingSystem.hpp"
#include "mapobjects/buildings/IBuildingLookupTools.hpp"
#include "mapobjects/production/ProductProcessor.hpp"
#include "mapobjects/production/Upgradable.hpp"
#include "ui/dialogs/ToastSystem.hpp"
#include "ui/localisation/Translations.hpp"
#include "ui/localisation/Translator.hpp"
#include "ui/shared/RegionLevelStars.hpp"
#include "ui/tooltips/GamePayloads.hpp"
#include "ui/tooltips/TooltipPayloads.hpp"
#include "world/atlas/RegionInformation.hpp"
#include "world/camera/IMapCameraController.hpp"
#include "world/strategic/IStrategicRegion.hpp"
#include "world/strategic/IWorld.hpp"
#include "world/strategic/RegionLevelingData.hpp"
#include "world/strategic/StrategicMap.hpp"
#include "world/strategic/StrategicSignals.hpp"

namespace QMX::Guidance {

namespace {

const engine::Logger kLog{"PlayerGuidance"};

using Core::MapViewState;
using Core::RegionState;
using UI::Translations;
using UI::Translator;

constexpr float ToastSeconds = 3.5f;
constexpr float CameraSpeed = 2.0f;
/// Products from this tier on are made by a whole region, not by a building.
constexpr int32_t MacroProductTier = 20;

std::shared_ptr<const UI::ITooltipPayload> Custom(std::string header, std::string text)
{
    return std::make_shared<UI::CustomTooltipPayload>("", std::move(header), std::move(text));
}

// --- the building blocks of the show-me flows; each takes what it needs by value, so a flow that waits for a
// region switch finishes after the switch even when the task that started it is gone.

void SwitchView(World::IWorld& world, MapViewState view)
{
    // The transition is requested but not waited for, and no request is made when the view is
    // already the right one.
    if (world.CurrentMapViewState() != view) world.TransitionToView(view);
}

// Holds references across the wait, so the world and the region must still exist when the switch
// ends.
engine::Task<> SwitchRegion(World::IWorld& world, World::IStrategicRegion& region)
{
    // Regions are compared by id, not by address. With no current region the switch goes ahead.
    World::IStrategicRegion* current = world.CurrentRegion();
    if (current && current->Info().RegionId() == region.Info().RegionId()) co_return;
    co_await world.SetCurrentRegion(region, false);
}

std::vector<World::IStrategicRegion*> StrategicRegions(World::IWorld& world)
{
    // Asking first keeps StrategicMap from being called without a map; callers then loop over an
    // empty list and find nothing.
    if (!world.HasStrategicMap()) return {};
    return world.StrategicMap().StrategicRegions();
}

// Sends a request over the bus and does not wait for the view. Without a tab the intent carries an
// empty optional.
void OpenDetails(engine::SignalBus& bus, engine::SceneObject* object, std::optional<std::string> tab = std::nullopt)
{
    bus.Fire(Core::StartObjectDetailsViewSignal{
        Core::ObjectDetailViewOpenIntent{engine::Ref<engine::SceneObject>(object), std::move(tab)}});
}

// The region interface is not a component type, so this casts across to the implementing object. A
// null region, or one that is not a component, gives null.
engine::SceneObject* ObjectOf(World::IStrategicRegion* region)
{
    auto* component = dynamic_cast<engine::Component*>(region);
    return component ? &component->Object() : nullptr;
}

/// The current region's spawned buildings, in spawn order; empty while its map is not built.
std::vector<MapObjects::Building*> CurrentBuildings(const ITutorialGameLookup& lookup)
{
    std::vector<MapObjects::Building*> out;
    // Reads whichever region is current at the moment of the call, so a flow that switches regions
    // must call this after the switch has been awaited.
    const MapObjects::BuildingSystem* system = lookup.CurrentRegion().Buildings;
    if (!system) return out;
    // Null entries and objects without a Building component are skipped, so callers can use each
    // result without a null check.
    for (engine::SceneObject* object : system->SpawnedBuildings())
        if (object)
            if (auto* building = object->GetComponent<MapObjects::Building>()) out.push_back(building);
    return out;
}

// Returns the earliest spawned match in the current region, or null. Without a state, a building
// under construction matches as well as an operating one.
MapObjects::Building* FirstBuilding(const ITutorialGameLookup& lookup, const std::string& typeId,
                                    std::optional<Core::BuildingState> state = std::nullopt)
{
    for (MapObjects::Building* building : CurrentBuildings(lookup))
        if (building->BuildingDefinitionData().BuildingTypeId() == typeId &&
            (!state || building->CurrentState() == *state))
            return building;
    return nullptr;
}

// Uses the camera and the identifiable system unchecked, so ShowMe must have passed both through
// Need before it gets here.
void FocusCamera(const TaskKindServices& s, const Economy::ProductOrder& order)
{
    // The order's own position is the fallback. It stands when the related id finds nothing or
    // finds something that has no place in the scene.
    engine::Vec3 position = order.Object().Transform().Position();
    if (Core::IIdentifiable* related = s.Identifiables->TryGetIdentifiableById(order.RelatedObjectId()))
        if (auto* component = dynamic_cast<engine::Component*>(related))
            position = component->Object().Transform().Position();
    s.Camera->CenterCameraOn({position.x, position.y}, true, std::nullopt, CameraSpeed);
}

// The list must not be empty, or at() throws; both callers test for that first. The result refers
// into the list and must not outlive it. T is a pointer here, and the cast removes the const that
// the list puts on the pointer itself.
template <class T> T& Pick(const std::vector<T>& list)
{
    return const_cast<T&>(list.at(
        static_cast<std::size_t>(Core::RandomGenerator::Global().NextInt(0, static_cast<int32_t>(list.size())))));
}

// Gives an empty list while the region has no order system, and leaves out null orders so that
// callers can dereference each entry.
std::vector<Economy::ProductOrder*> ActiveOrders(const ITutorialGameLookup& lookup)
{
    std::vector<Economy::ProductOrder*> out;
    if (const Economy::ProductOrderSystem* orders = lookup.CurrentRegion().Orders)
        for (const auto& [id, order] : orders->ActiveOrders())
            if (order) out.push_back(order);
    return out;
}

void ShowConstructionSelection(engine::SignalBus& bus, const MapObjects::BuildingDefinition& building)
{
    // Extractors and processors are offered on the production tab, and any other definition on the
    // special tab. The type id goes along so that the view knows which building is meant.
    const bool producer = dynamic_cast<const MapObjects::ProductExtractorBuildingDefinition*>(&building) ||
                          dynamic_cast<const MapObjects::ProductProcessorBuildingDefinition*>(&building);
    bus.Fire(Hud::StartConstructionSelectionViewSignal{
        Hud::ConstructionSelectionViewOpenIntent(producer ? Hud::ConstructionSelectionViewTabs::ProductionTabKey
                                                          : Hud::ConstructionSelectionViewTabs::SpecialTabKey,
                                                 building.BuildingTypeId())});
}

// With AnyRegion the building lookup chooses the region to switch to; otherwise the region at the
// target index is used. Both paths end by opening a building's details or, when there is none to
// show, the construction selection. The definition is held by pointer across the waits, so it has
// to outlive the flow.
engine::Task<> ConstructShowMe(TaskKindServices s, const MapObjects::BuildingDefinition* building, int32_t target)
{
    const std::string typeId = building->BuildingTypeId();
    SwitchView(*s.World, MapViewState::Local);
    if (target == ConstructBuildingTaskDefinition::AnyRegion) {
        // Worked out from the saved buildings before the switch, as the live lookup further down
        // sees just the current region.
        bool inConstruction = false;
        for (const Persistence::BuildingSaveModel& saved : s.BuildingLookup->GetAllPlayerBuildingsData())
            if (saved.BuildingTypeId == typeId && saved.CurrentState == Core::BuildingState::InConstruction)
                inConstruction = true;
        engine::Task<> moved = s.BuildingLookup->SwitchCurrentRegionToRegionWithBuildingDefinition(typeId);
        co_await moved;
        // Has to follow the wait, because it searches the region that is current by then. When
        // nothing of the type is under construction, the search is skipped and the selection
        // opens.
        MapObjects::Building* first = inConstruction ? FirstBuilding(*s.Lookup, typeId) : nullptr;
        if (first)
            OpenDetails(*s.Bus, &first->Object(), "Details");
        else
            ShowConstructionSelection(*s.Bus, *building);
        co_return;
    }
    World::IStrategicRegion* region = s.World->GetRegionWithActivationIndex(target);
    // The view has already changed to local at this point; the flow stops there with a log entry.
    if (!region) {
        kLog.Warning("ConstructBuildingTask: Could not find a target region with region activation index: {Index}. "
                     "Aborting show me.",
                     target);
        co_return;
    }
    engine::Task<> switched = SwitchRegion(*s.World, *region);
    co_await switched;
    // Only a building still under construction counts here. An operating one of the same type does
    // not stop the selection from opening, so another can be built.
    if (MapObjects::Building* found = FirstBuilding(*s.Lookup, typeId, Core::BuildingState::InConstruction))
        OpenDetails(*s.Bus, &found->Object(), "Details");
    else
        ShowConstructionSelection(*s.Bus, *building);
}

/// The operating building of the type with the highest upgrade level (the first among equals).
std::optional<Persistence::BuildingSaveModel> MostUpgraded(MapObjects::IBuildingLookupTools& lookup,
                                                           const std::string& typeId)
{
    std::optional<Persistence::BuildingSaveModel> best;
    // Starts below the lowest level so that a building at level 0 can still be chosen.
    int32_t bestLevel = -1;
    for (Persistence::BuildingSaveModel& saved : lookup.GetAllPlayerBuildingsData()) {
        // Buildings still under construction are left out, so they add no progress to an upgrade
        // task.
        if (saved.BuildingTypeId != typeId || saved.CurrentState != Core::BuildingState::Operating) continue;
        const int32_t level = saved.UpgradableComponent && saved.UpgradableComponent->UpgradeLevel
                                  ? saved.UpgradableComponent->UpgradeLevel->Level
                                  : 0;
        // The strict comparison keeps the earlier of two equals: for levels 0, 2, 2 the second
        // entry wins and the third is passed over.
        if (level > bestLevel) {
            bestLevel = level;
            // Moves the record out of the loop entry, which is why the level is read beforehand.
            best = std::move(saved);
        }
    }
    return best;
}

// Treats a missing component or missing level as 0, the same rule by which MostUpgraded ranks. The
// two must stay in step, or progress would differ from the level that won.
int32_t UpgradeLevelOf(const Persistence::BuildingSaveModel& saved)
{
    return saved.UpgradableComponent && saved.UpgradableComponent->UpgradeLevel
               ? saved.UpgradableComponent->UpgradeLevel->Level
               : 0;
}

// Finds the most upgraded operating building in the saved data, switches to its region and then
// looks for the live object with the same id. The type id is taken by value, so the flow does not
// depend on the task's members while it waits.
engine::Task<> UpgradeShowMe(TaskKindServices s, std::string typeId)
{
    SwitchView(*s.World, MapViewState::Local);
    std::optional<Persistence::BuildingSaveModel> building = MostUpgraded(*s.BuildingLookup, typeId);
    if (!building) {
        kLog.Warning("UpgradeBuildingTask: No region has built building of type: {BuildingId}", typeId);
        co_return;
    }
    // Kept as a string of its own because the saved record is not the live building; the id is
    // what links the two after the switch.
    const std::string id = building->Id.value_or("");
    World::IStrategicRegion* region = s.BuildingLookup->GetRegionThatContainsBuildingWithSpecificId(id);
    if (!region) {
        kLog.Warning("Could not find a region that contains a building with specified id: {Id}", id);
        co_return;
    }
    engine::Task<> switched = SwitchRegion(*s.World, *region);
    co_await switched;
    // If the region has no live building with this id, the flow ends with the region switched and
    // no details opened.
    for (MapObjects::Building* live : CurrentBuildings(*s.Lookup))
        if (live->Id() == id) {
            OpenDetails(*s.Bus, &live->Object(), "Upgradable");
            co_return;
        }
}

// Goes through the regions in map order and settles on the first one that is playable or frozen
// and whose chain makes the product. Later regions are not tried, even if the chosen one has no
// such building yet.
engine::Task<> ProduceShowMe(TaskKindServices s, std::string productId)
{
    for (World::IStrategicRegion* region : StrategicRegions(*s.World)) {
        const Economy::IProductionChainDefinition* chain = region->RegionProductionChain();
        const RegionState state = region->State();
        if (!chain || (state != RegionState::Playable && state != RegionState::Frozen)) continue;
        // Stays empty until a match is found, and both loops test that. Extractors come first, so
        // an extractor wins over a processor that makes the same product.
        std::string producer;
        for (const Economy::IProductExtractorDefinition* e : chain->ExtractorBuildingsList())
            if (producer.empty() && e && e->ProducedProduct() && e->ProducedProduct()->ProductId() == productId)
                producer = e->BuildingTypeId();
        for (const Economy::IProductProcessorDefinition* p : chain->ProcessorBuildingsList())
            if (producer.empty() && p && p->ProducedProduct() && p->ProducedProduct()->ProductId() == productId)
                producer = p->BuildingTypeId();
        if (producer.empty()) continue;
        SwitchView(*s.World, MapViewState::Local);
        engine::Task<> switched = SwitchRegion(*s.World, *region);
        co_await switched;
        // Any state will do, so a producer still under construction is shown too. With none built,
        // the player is just left in the region.
        if (MapObjects::Building* building = FirstBuilding(*s.Lookup, producer))
            OpenDetails(*s.Bus, &building->Object(), "Details");
        // Leaving here keeps the loop from switching on to a further region after the wait.
        co_return;
    }
}

// Goes to the watched region and points the camera at one of its active orders that grants
// experience. With a null region it works in the current one.
engine::Task<> ReachLevelShowMe(TaskKindServices s, World::IStrategicRegion* watched)
{
    SwitchView(*s.World, MapViewState::Local);
    if (watched) {
        engine::Task<> switched = SwitchRegion(*s.World, *watched);
        co_await switched;
    }
    // Collected after the switch, since ActiveOrders reads the region that is current at that
    // time.
    std::vector<Economy::ProductOrder*> granting;
    for (Economy::ProductOrder* order : ActiveOrders(*s.Lookup))
        if (order->Rewards().ExperienceReward()) granting.push_back(order);
    if (granting.empty()) {
        kLog.Warning("ReachLevelInRegionTask: show me method could not find an order that grants experience to "
                     "player. Aborting.");
        co_return;
    }
    // The choice is random, so pressing the button again can show another order. Pick relies on
    // the empty check above.
    FocusCamera(s, *Pick(granting));
}

} // namespace

// --- shared

template <class T> T& PlayerTaskKind::Need(T* service, const char* name) const
{
    // The definition pointer is tested because checks also run before the base has been given one.
    // The message then reads "A task needs the signal bus, which the game did not give it."
    if (!service)
        throw Core::InvalidOperationError(fmt::format("A {} needs {}, which the game did not give it.",
                                                      TaskDefinitionPtr() ? TaskDefinition().RecordName() : "task",
                                                      name));
    return *service;
}

template <class D> const D& PlayerTaskKind::DefinitionAs(const PlayerTaskDefinition& definition) const
{
    // Stops a task from being initialised with another kind's record. The returned reference
    // points into the definition itself, so callers read from it before they move the shared
    // pointer on.
    const auto* own = dynamic_cast<const D*>(&definition);
    if (!own)
        throw Core::InvalidOperationError(fmt::format("A task of another kind was given {}.", definition.ToString()));
    return *own;
}

std::string PlayerTaskKind::SharedSprite(const std::string& key) const
{
    // Looks up a shared picture by key and returns its emoji text, which is the form SetTaskImage
    // is given.
    return Need(services_.SharedResources, "the shared resources").GetSharedSprite(key).Emoji();
}

// --- orders

void CompleteOrdersTask::Initialize(DefinitionPtr taskDefinition, std::vector<Economy::RewardPtr> rewards,
                                    const Persistence::GuideTaskSaveModel* saveModel)
{
    // Read before the move below, after which taskDefinition is null. The handler needs the
    // category later, so it is kept in a member.
    category_ = DefinitionAs<CompleteOrdersTaskDefinition>(*taskDefinition).OrderCategory();
    // Checked ahead of the base call, so a missing bus throws before the definition and rewards
    // are handed over.
    engine::SignalBus& bus = Need(services_.Bus, "the signal bus");
    PlayerTask::Initialize(std::move(taskDefinition), std::move(rewards), saveModel);
    // A task for any category has no picture of its own and borrows that of Greater.
    SetTaskImage(SharedSprite(
        Economy::ProductOrder::GetSpriteForOrder(category_.value_or(Core::ProductOrderCategory::Greater))));
    // The handler captures this, so the subscription must not outlive the task. Without a category
    // every claim counts; with one, the signal must carry an order of that category.
    subscriptions_.push_back(bus.Subscribe<Economy::ProductOrderClaimedSignal>([this](const auto& signal) {
        if (!category_ || (signal.Order && signal.Order->Category() == *category_)) SetStepsDone(StepsDone() + 1);
    }));
}

std::string CompleteOrdersTask::TaskInstruction() const
{
    const std::string what = category_
                                 ? Economy::ProductOrder::GetNameFromCategory(*category_, Translator::StringDatabase())
                                 : Translator::Get(Translations::AnyOrderLabel);
    return Translator::Get(Translations::CompleteOrdersTaskInstruction, what);
}

std::shared_ptr<const UI::ITooltipPayload> CompleteOrdersTask::Tooltip() const
{
    return Custom(TaskInstruction(), Translator::Get(Translations::CompleteOrdersTaskTooltipText));
}

// Looks through the current region's orders and does not switch regions. It moves to the local
// view first, even if the search then ends in a toast.
void CompleteOrdersTask::ShowMe()
{
    World::IWorld& world = Need(services_.World, "the world");
    SwitchView(world, MapViewState::Local);
    std::vector<Economy::ProductOrder*> orders;
    for (Economy::ProductOrder* order : ActiveOrders(Need(services_.Lookup, "the region lookup")))
        if (!category_ || order->OrderCategory() == *category_) orders.push_back(order);
    if (orders.empty()) {
        Need(services_.Toasts, "the toasts")
            .ShowToast(Translator::Get(Translations::NoActiveOrderOfCategoryWarning), ToastSeconds);
        return;
    }
    // The results are dropped on purpose: these calls just make sure of the services that
    // FocusCamera uses unchecked.
    Need(services_.Camera, "the map camera");
    Need(services_.Identifiables, "the identifiable system");
    FocusCamera(services_, *Pick(orders));
}

// --- construction

void ConstructBuildingTask::Initialize(DefinitionPtr taskDefinition, std::vector<Economy::RewardPtr> rewards,
                                       const Persistence::GuideTaskSaveModel* saveModel)
{
    const auto& own = DefinitionAs<ConstructBuildingTaskDefinition>(*taskDefinition);
    buildingDef_ =
        Need(services_.Buildings, "the building library").GetBuildingDefinitionOfTypeId(own.BuildingDefinitionId());
    // An unknown id is treated as an error in the catalogue and stops the task here, so the other
    // methods can use buildingDef_ without a null test.
    if (!buildingDef_)
        throw Core::InvalidOperationError("The task catalogue names a building that does not exist: " +
                                          own.BuildingDefinitionId());
    // Copied out while the definition is still in hand, as the handler and EvalProgress need it
    // long after the move.
    targetRegionActivationOrderIndex_ = own.TargetRegionActivationOrderIndex();
    engine::SignalBus& bus = Need(services_.Bus, "the signal bus");
    // Checked here because EvalProgress uses the lookup, and the handler below uses the world,
    // without a test of their own.
    Need(services_.BuildingLookup, "the building lookup");
    Need(services_.World, "the world");
    PlayerTask::Initialize(std::move(taskDefinition), std::move(rewards), saveModel);
    SetTaskImage(buildingDef_->Icon());
    // Counts a finished building if its type matches and, unless any region will do, if it stands
    // in the target region.
    subscriptions_.push_back(bus.Subscribe<MapObjects::BuildingConstructionFinishedSignal>([this](const auto& signal) {
        MapObjects::Building* building = signal.ConstructedBuilding;
        if (!building || building->BuildingDefinitionData().BuildingTypeId() != buildingDef_->BuildingTypeId()) return;
        // The region at the target index is the building's only when the building's region has that index.
        if (targetRegionActivationOrderIndex_ != ConstructBuildingTaskDefinition::AnyRegion) {
            World::IStrategicRegion* target =
                services_.World->GetRegionWithActivationIndex(targetRegionActivationOrderIndex_);
            // Compares region ids. When no region has the target index, the building does not
            // count.
            if (!target || target->Info().RegionId() != building->RegionId()) return;
        }
        SetStepsDone(StepsDone() + 1);
    }));
}

void ConstructBuildingTask::EvalProgress()
{
    // Sets the count outright instead of adding to it: with two operating buildings the result is
    // 2, whatever the steps were before. AnyRegion is passed through as it is.
    SetStepsDone(services_.BuildingLookup->GetOperatingBuildingCount(buildingDef_->BuildingTypeId(),
                                                                     targetRegionActivationOrderIndex_));
}

std::string ConstructBuildingTask::TaskInstruction() const
{
    return Translator::Get(Translations::PlayerGuidanceTaskTextConstructBuilding, buildingDef_->TranslatedName());
}

std::shared_ptr<const UI::ITooltipPayload> ConstructBuildingTask::Tooltip() const
{
    return std::make_shared<UI::BuildingDefinitionTooltipPayload>(*buildingDef_);
}

void ConstructBuildingTask::ShowMe()
{
    Need(services_.World, "the world");
    Need(services_.Lookup, "the region lookup");
    // The flow gets a copy of the services and runs on by itself after Forget, so ShowMe returns
    // without waiting for the region switch.
    ConstructShowMe(services_, buildingDef_, targetRegionActivationOrderIndex_).Forget();
}

// --- regions

void ExpandToRegionCountTask::Initialize(DefinitionPtr taskDefinition, std::vector<Economy::RewardPtr> rewards,
                                         const Persistence::GuideTaskSaveModel* saveModel)
{
    // Called for its check alone: it throws for a record of another kind, and no field of the
    // record is needed here.
    DefinitionAs<ExpandToRegionCountTaskDefinition>(*taskDefinition);
    engine::SignalBus& bus = Need(services_.Bus, "the signal bus");
    // EvalProgress uses the progression unchecked, so its absence has to be caught here.
    Need(services_.PlayerProgression, "the player progression");
    PlayerTask::Initialize(std::move(taskDefinition), std::move(rewards), saveModel);
    SetTaskImage(SharedSprite("NewRegionIcon"));
    // Any region's state change leads to a full recount, so the handler does not need to know
    // which region changed or how.
    subscriptions_.push_back(
        bus.Subscribe<World::OnStrategicRegionStateChangedSignal>([this](const auto&) { EvalProgress(); }));
}

void ExpandToRegionCountTask::EvalProgress()
{
    // The current total replaces the old count, so the steps go down again if the number of
    // regions does.
    SetStepsDone(services_.PlayerProgression->PlayablePlayerRegionCount());
}

std::string ExpandToRegionCountTask::TaskInstruction() const
{
    return Translator::Get(Translations::ExpandToRegionCountTaskInstruction);
}

std::shared_ptr<const UI::ITooltipPayload> ExpandToRegionCountTask::Tooltip() const
{
    return Custom(TaskInstruction(), Translator::Get(Translations::ExpandToRegionCountTaskTooltipText));
}

void ExpandToRegionCountTask::ShowMe()
{
    World::IWorld& world = Need(services_.World, "the world");
    SwitchView(world, MapViewState::Global);
    // Shows the first region that is being opened and stops there. If there is none, the toast
    // below answers the button press instead.
    for (World::IStrategicRegion* region : StrategicRegions(world))
        if (region->State() == RegionState::InOpeningProcess) {
            OpenDetails(Need(services_.Bus, "the signal bus"), ObjectOf(region));
            return;
        }
    Need(services_.Toasts, "the toasts").ShowToast(Translator::Get(Translations::ExpandRegionsNotice), ToastSeconds);
}

// --- daily boxes

void PickDailyBoxTask::Initialize(DefinitionPtr taskDefinition, std::vector<Economy::RewardPtr> rewards,
                                  const Persistence::GuideTaskSaveModel* saveModel)
{
    DefinitionAs<PickDailyBoxTaskDefinition>(*taskDefinition);
    // Needed for the picture and the claims below, and used again by ShowMe without a check, so
    // ShowMe must not run before Initialize.
    Economy::DailyBoxesSystem& boxes = Need(services_.DailyBoxes, "the daily boxes");
    PlayerTask::Initialize(std::move(taskDefinition), std::move(rewards), saveModel);
    const auto& data = boxes.FreeBox().DailyBoxData;
    // A box without data still gets a picture, from the shared fallback.
    SetTaskImage(data ? data->StashIconClosed() : SharedSprite("MissingIconFallback"));
    // Adds one step per claim, whichever box it was, since the handler does not look at its
    // argument.
    subscriptions_.push_back(
        boxes.OnBoxClaim.Subscribe([this](const Economy::DailyBoxesSystem&) { SetStepsDone(StepsDone() + 1); }));
}

std::string PickDailyBoxTask::TaskInstruction() const
{
    return Translator::Get(Translations::PickDailyBoxTaskInstruction);
}

std::shared_ptr<const UI::ITooltipPayload> PickDailyBoxTask::Tooltip() const
{
    return Custom(Translator::Get(Translations::PickDailyBoxTaskInstruction),
                  Translator::Get(Translations::PickDailyBoxTaskTooltipText));
}

void PickDailyBoxTask::ShowMe()
{
    services_.DailyBoxes->OpenWindow();
}

// --- production

void ProduceProductTask::Initialize(DefinitionPtr taskDefinition, std::vector<Economy::RewardPtr> rewards,
                                    const Persistence::GuideTaskSaveModel* saveModel)
{
    const auto& own = DefinitionAs<ProduceProductTaskDefinition>(*taskDefinition);
    // Keeps the address of the library's own definition, not a copy, so the library has to outlive
    // the task.
    productToProduce_ = &Need(services_.Products, "the product library").GetProductDefinitionById(own.ProductId());
    engine::SignalBus& bus = Need(services_.Bus, "the signal bus");
    PlayerTask::Initialize(std::move(taskDefinition), std::move(rewards), saveModel);
    SetTaskImage(productToProduce_->Icon());
    // Progress comes from two events, collecting a product and a finished processing run, and both
    // go through Count. Amounts are added in full, so one event can be worth many steps.
    subscriptions_.push_back(bus.Subscribe<Hud::ProductCollectedSignal>(
        [this](const auto& signal) { Count(signal.Product.ProductId, signal.Product.Amount); }));
    subscriptions_.push_back(bus.Subscribe<MapObjects::OnProductProcessingCompletion>(
        [this](const auto& signal) { Count(signal.ProducedProduct.ProductId, signal.ProducedProduct.Amount); }));
}

void ProduceProductTask::Count(const std::string& productId, int64_t amount)
{
    // The bus reports every product, so those this task does not ask for are dropped here.
    if (productId != productToProduce_->ProductId()) return;
    // A batch bigger than any target only completes the task.
    const int64_t sum = static_cast<int64_t>(StepsDone()) + amount;
    // The sum is taken in 64 bits and clamped before narrowing. With 10 steps done and an amount
    // of 3,000,000,000 it is 3,000,000,010, which becomes 2,147,483,647 instead of wrapping to a
    // negative count.
    SetStepsDone(static_cast<int32_t>(std::clamp<int64_t>(sum, INT32_MIN, INT32_MAX)));
}

std::string ProduceProductTask::TaskInstruction() const
{
    return Translator::Get(Translations::PlayerGuidanceTaskTextProduceProduct, productToProduce_->ProductName());
}

std::shared_ptr<const UI::ITooltipPayload> ProduceProductTask::Tooltip() const
{
    return std::make_shared<UI::ProductDefinitionTooltipPayload>(productToProduce_);
}

void ProduceProductTask::ShowMe()
{
    World::IWorld& world = Need(services_.World, "the world");
    const std::string productId = productToProduce_->ProductId();
    // Tier 20 and up is looked for as a region's final product in the global view; tier 19 and
    // below goes to the building search in ProduceShowMe.
    if (productToProduce_->Tier() >= MacroProductTier) {
        SwitchView(world, MapViewState::Global);
        for (World::IStrategicRegion* region : StrategicRegions(world)) {
            const Economy::IProductionChainDefinition* chain = region->RegionProductionChain();
            // Just the end product of the chain is compared, and a region without a chain is
            // passed over.
            if (chain && chain->FinalProduct() && chain->FinalProduct()->ProductId() == productId) {
                OpenDetails(Need(services_.Bus, "the signal bus"), ObjectOf(region), "RegionProductionTab");
                return;
            }
        }
        kLog.Warning("Used ShowMe button for ProduceProductTask for product: {ProductId}. It looks like macro product "
                     "but system could not find a StrategicRegion that produces it.Aborting operation. User has seen "
                     "no action after pressing the ShowMe button on task list.",
                     productId);
        return;
    }
    // ProduceShowMe searches the live buildings through this service and has no check of its own.
    Need(services_.Lookup, "the region lookup");
    ProduceShowMe(services_, productId).Forget();
}

// --- region level

void ReachLevelInRegionTask::Initialize(DefinitionPtr taskDefinition, std::vector<Economy::RewardPtr> rewards,
                                        const Persistence::GuideTaskSaveModel* saveModel)
{
    const auto& own = DefinitionAs<ReachLevelInRegionTaskDefinition>(*taskDefinition);
    // Looked up once and kept as a plain pointer, which the handler, EvalProgress and the texts
    // use later, so the region must outlive the task.
    watchedRegion_ = Need(services_.World, "the world").GetRegionWithActivationIndex(own.RegionIndexInSequence());
    if (!watchedRegion_)
        throw Core::InvalidOperationError(
            fmt::format("The task {} watches the region at activation index {}, which does not exist.",
                        EnumName(own.TaskId()), own.RegionIndexInSequence()));
    engine::SignalBus& bus = Need(services_.Bus, "the signal bus");
    PlayerTask::Initialize(std::move(taskDefinition), std::move(rewards), saveModel);
    SetTaskImage(SharedSprite("ExperienceSharedIcon"));
    // Level changes of other regions are ignored by comparing ids; a match rereads the level
    // instead of trusting a value from the signal.
    subscriptions_.push_back(bus.Subscribe<World::OnRegionLevelChanged>([this](const auto& signal) {
        if (signal.StrategicRegion && signal.StrategicRegion->Info().RegionId() == watchedRegion_->Info().RegionId())
            EvalProgress();
    }));
}

void ReachLevelInRegionTask::EvalProgress()
{
    // The level is the progress: at level 2 with StepsToDo 3, one step is left.
    SetStepsDone(watchedRegion_->LevelInformation().Level());
}

std::string ReachLevelInRegionTask::TaskInstruction() const
{
    // StepsToDo equals the level to reach, so the stars show the goal and not the current level.
    return Translator::Get(Translations::PlayerGuidanceTaskTextReachLevelInRegion,
                           UI::InlineColoredStarsForRegionLevel(TaskDefinition().StepsToDo()),
                           watchedRegion_->Info().RegionName());
}

std::shared_ptr<const UI::ITooltipPayload> ReachLevelInRegionTask::Tooltip() const
{
    return Custom(Translator::Get(Translations::PlayerGuidanceTaskTextReachLevelInRegionTooltipHeadline,
                                  UI::InlineColoredStarsForRegionLevel(TaskDefinition().StepsToDo()),
                                  watchedRegion_->Info().RegionName()),
                  Translator::Get(Translations::PlayerGuidanceTaskTextReachLevelInRegionTooltipText));
}

void ReachLevelInRegionTask::ShowMe()
{
    // The detached flow uses these three without testing them, so a missing one has to throw here,
    // in the caller's own call. The world was checked in Initialize.
    Need(services_.Lookup, "the region lookup");
    Need(services_.Camera, "the map camera");
    Need(services_.Identifiables, "the identifiable system");
    ReachLevelShowMe(services_, watchedRegion_).Forget();
}

// --- upgrades

void UpgradeBuildingTask::Initialize(DefinitionPtr taskDefinition, std::vector<Economy::RewardPtr> rewards,
                                     const Persistence::GuideTaskSaveModel* saveModel)
{
    const auto& own = DefinitionAs<UpgradeBuildingTaskDefinition>(*taskDefinition);
    buildingDef_ =
        Need(services_.Buildings, "the building library").GetBuildingDefinitionOfTypeId(own.BuildingDefinitionId());
    if (!buildingDef_)
        throw Core::InvalidOperationError("The task catalogue names a building that does not exist: " +
                                          own.BuildingDefinitionId());
    // A building without upgrade levels is rejected as a mistake in the catalogue, before anything
    // is subscribed.
    if (buildingDef_->MaxLevel() == 0)
        throw Core::InvalidOperationError(
            fmt::format("There is an UpgradeBuildingTask defined for building that cannot be upgraded. TaskId: {}",
                        EnumName(own.TaskId())));
    engine::SignalBus& bus = Need(services_.Bus, "the signal bus");
    // Used unchecked by EvalProgress and by the show-me flow.
    Need(services_.BuildingLookup, "the building lookup");
    PlayerTask::Initialize(std::move(taskDefinition), std::move(rewards), saveModel);
    SetTaskImage(buildingDef_->Icon());
    // Reacts to a level-up of any building and searches again, because a different building may
    // now be the most upgraded one of the type.
    subscriptions_.push_back(
        bus.Subscribe<MapObjects::UpgradableLevelUpSignal>([this](const auto&) { EvalProgress(); }));
}

void UpgradeBuildingTask::EvalProgress()
{
    const std::optional<Persistence::BuildingSaveModel> building =
        MostUpgraded(*services_.BuildingLookup, buildingDef_->BuildingTypeId());
    // With no operating building of the type the steps stay as they were; they are not set back to
    // zero.
    if (!building) {
        kLog.Warning("UpgradeBuildingTask: No region has built building of type: {BuildingId}",
                     buildingDef_->BuildingTypeId());
        return;
    }
    // Saved levels start at 0 while the goal counts from 1. A building at saved level 2 gives 3
    // steps, and one never upgraded gives 1.
    SetStepsDone(UpgradeLevelOf(*building) + 1);
}

std::string UpgradeBuildingTask::TaskInstruction() const
{
    return Translator::Get(Translations::UpgradeBuildingTaskInstruction, buildingDef_->TranslatedName(),
                           TaskDefinition().StepsToDo());
}

std::shared_ptr<const UI::ITooltipPayload> UpgradeBuildingTask::Tooltip() const
{
    // Wraps the ordinary building tooltip, so the upgrade details are added around it and not kept
    // in a second version.
    return std::make_shared<UI::UpgradeInfoTooltipDecorator>(
        std::make_shared<UI::BuildingDefinitionTooltipPayload>(*buildingDef_));
}

void UpgradeBuildingTask::ShowMe()
{
    Need(services_.World, "the world");
    Need(services_.Lookup, "the region lookup");
    // Passes the type id as a string of the flow's own, so the flow needs nothing from this task
    // once it has started.
    UpgradeShowMe(services_, buildingDef_->BuildingTypeId()).Forget();
}

// --- ad stacks

void UseAdStackingTask::Initialize(DefinitionPtr taskDefinition, std::vector<Economy::RewardPtr> rewards,
                                   const Persistence::GuideTaskSaveModel* saveModel)
{
    // Checks the kind and nothing more; the step count reaches the base with the definition.
    DefinitionAs<UseAdStackingTaskDefinition>(*taskDefinition);
    Economy::AdStackBuffSystem& adStack = Need(services_.AdStack, "the ad-stack buff");
    // Every stack applied counts, whether a watched advert or an ad ticket paid for it.
    PlayerTask::Initialize(std::move(taskDefinition), std::move(rewards), saveModel);
    SetTaskImage(SharedSprite("AdStackingEffectIcon"));
    // One step per applied stack. The captured this ties the subscription to the task's lifetime,
    // so it is kept in subscriptions_.
    subscriptions_.push_back(
        adStack.OnStackApplied.Subscribe([this](const Economy::AdStackBuffSystem&) { SetStepsDone(StepsDone() + 1); }));
}

std::string UseAdStackingTask::TaskInstruction() const
{
    return Translator::Get(Translations::UseAdStackingTaskInstruction);
}

std::shared_ptr<const UI::ITooltipPayload> UseAdStackingTask::Tooltip() const
{
    return Custom(Translator::Get(Translations::UseAdStackingTaskInstruction),
                  Translator::Get(Translations::UseAdStackingTaskTooltipText));
}

void UseAdStackingTask::ShowMe()
{
    // Relies on Initialize having thrown if the service was absent, and leaves the map view and
    // region as they are.
    services_.AdStack->OpenWindow();
}

} // namespace QMX::Guidance

/*
 * Drives a building's life from the purchasable on the same scene object. A construct or
 * deconstruct call fires a trigger on the state machine, whose entry action starts the purchase or
 * sale. The purchasable's state changes come back through a subscription, which moves the building
 * to Operating or destroys its object, and sends out signals, statistics, analytics and
 * notifications on the way. The machine keeps its state in currentState_, which loading restores
 * directly. The purchasable must be on the object before Initialize runs, or setup throws.
 */
#include "mapobjects/buildings/Building.hpp"

#include <stdexcept>
#include <typeinfo>

#include "economy/shared/EnumNames.hpp"
#include "economy/stats/GameStatsSystem.hpp"
#include "engine/scene/SceneObject.hpp"
#include "engine/signals/SignalBus.hpp"
#include "mapobjects/buildings/BuildingSignals.hpp"
#include "mapobjects/components/Targetable.hpp"
#include "mapobjects/production/Upgradable.hpp"
#include "online/analytics/IAnalyticsQueue.hpp"

namespace QMX::MapObjects {

using S = BuildingState;
using A = Building::BuildingAction;

void Building::Initialize(const std::string& id, const IMapObjectDefinition& definition)
{
    MapObject::Initialize(id, definition);
    // The map object's loading initialiser ends in this one: the loading path below does the rest.
    if (loading_) return;
    CommonSetup();
    currentState_ = S::Init;
    // Registration comes last, so the system receives an object whose state machine and state are
    // already in place.
    if (services_.System) services_.System->RegisterBuilding(Object());
    registered_ = services_.System != nullptr;
}

void Building::Initialize(const Persistence::MapObjectSaveModel& saveModel, const IMapObjectDefinition& definition)
{
    // Without the flag, the virtual call back into the other overload would subscribe, configure
    // and register, and the lines below would then do it all a second time.
    loading_ = true;
    MapObject::Initialize(saveModel, definition);
    loading_ = false;
    CommonSetup();
    // The saved state goes straight into the field: firing a trigger to reach it would run an
    // entry action and start the purchase or sale again. A record of another class leaves the
    // state at Init.
    if (auto* record = dynamic_cast<const Persistence::BuildingSaveModel*>(&saveModel))
        currentState_ = record->CurrentState;
    if (services_.System) services_.System->RegisterBuilding(Object());
    registered_ = services_.System != nullptr;
}

void Building::CommonSetup()
{
    purchasable_ = GetComponent<Purchasable>();
    if (!purchasable_) throw std::logic_error("A building needs the Purchasable of its scene object.");
    onPurchasable_ = purchasable_->OnStateChanged().Subscribe(
        [this](Purchasable&, PurchasableState s) { OnPurchasableStateChanged(s); });

    // The machine reads and writes the state through these two functions, so its transitions go
    // through SetCurrentState and raise OnStateChanged.
    machine_ = std::make_unique<Core::StateMachine<S, A>>([this] { return currentState_; },
                                                          [this](S s) { SetCurrentState(s); });
    // Both triggers must be filled before the configuration below dereferences the optionals.
    constructTrigger_.emplace(machine_->SetTriggerParameters<ConstructAction>(A::Construct));
    deconstructTrigger_.emplace(machine_->SetTriggerParameters<DeconstructAction>(A::Deconstruct));
    machine_->Configure(S::Init).Permit(A::Construct, S::InConstruction);
    machine_->Configure(S::InConstruction)
        .OnEntryFrom(*constructTrigger_, std::function<void(const ConstructAction&)>([this](const ConstructAction& a) {
            // The purchasable takes cost before claiming, the reverse of the field order in
            // ConstructAction.
            if (a.SkipBuildTime)
                purchasable_->PurchaseImmediate(a.SkipCost, a.SkipClaiming);
            else
                purchasable_->Purchase(a.SkipCost, a.SkipClaiming);
        }))
        .Permit(A::Operate, S::Operating);
    machine_->Configure(S::Operating).Permit(A::Deconstruct, S::InDeconstruction);
    // Operate also leads back from here: if the purchasable reports Purchased while a sale is
    // under way, the building returns to Operating.
    machine_->Configure(S::InDeconstruction)
        .OnEntryFrom(*deconstructTrigger_,
                     std::function<void(const DeconstructAction&)>([this](const DeconstructAction& a) {
                         if (a.DeconstructImmediate)
                             purchasable_->SellImmediate();
                         else
                             purchasable_->Sell();
                     }))
        .Permit(A::Operate, S::Operating);
}

void Building::SetCurrentState(BuildingState state)
{
    if (state == currentState_) return;
    const S previous = currentState_;
    // Stored before the event is raised, so a handler that reads CurrentState gets the new value.
    currentState_ = state;
    onStateChanged_.Invoke(*this, ValueChangedArgs<BuildingState>{previous, state});
}

// Construct is permitted from Init only. The action is filled by position as build time, claiming,
// cost; swapped flags would still compile but skip the wrong step.
void Building::ConstructBuilding(bool skipClaiming, bool skipCost)
{
    machine_->Fire(*constructTrigger_, ConstructAction{false, skipClaiming, skipCost});
}

void Building::ConstructBuildingImmediate(bool skipClaiming, bool skipCost)
{
    machine_->Fire(*constructTrigger_, ConstructAction{true, skipClaiming, skipCost});
}

// Deconstruct is permitted from Operating only, so a building still under construction can't be
// sold this way.
void Building::DeconstructBuilding()
{
    machine_->Fire(*deconstructTrigger_, DeconstructAction{false});
}

void Building::DeconstructBuildingImmediate()
{
    machine_->Fire(*deconstructTrigger_, DeconstructAction{true});
}

const BuildingDefinition& Building::BuildingDefinitionData() const
{
    auto* definition = dynamic_cast<const BuildingDefinition*>(MapObjectDefinitionData());
    if (!definition) throw std::bad_cast();
    return *definition;
}

bool Building::IsMainBuilding() const
{
    return BuildingDefinitionData().BuildingTypeId() == MainBuildingTypeId;
}

std::string Building::Icon() const
{
    return BuildingDefinitionData().Icon();
}

bool Building::CanBeOpened() const
{
    return services_.Production.World && services_.Production.World->CurrentRegionId().has_value();
}

int32_t Building::RegionId() const
{
    // Zero is the answer both without a parent region and when that parent has no region to give.
    IRegion* region = services_.ParentRegion ? services_.ParentRegion->Region() : nullptr;
    return region ? region->RegionId() : 0;
}

std::string Building::ToString() const
{
    return BuildingDefinitionData().BuildingTypeId() + "_" + Id();
}

// A component the object lacks leaves its box empty, and BuildingFactory takes an empty box on
// load as a part to start afresh under the building's id.
Persistence::BuildingSaveModel Building::SaveBuilding() const
{
    Persistence::BuildingSaveModel save(SaveSceneObject(), RegionId());
    if (purchasable_)
        save.PurchasableComponent =
            Persistence::Box<Persistence::PurchasableComponentSaveModel>(purchasable_->GetSaveSnapshot());
    if (auto* upgradable = GetComponent<Upgradable>())
        save.UpgradableComponent =
            Persistence::Box<Persistence::UpgradableComponentSaveModel>(upgradable->GetSaveSnapshot());
    if (auto* targetable = GetComponent<RegionalTargetable>())
        save.TargetableComponent =
            Persistence::Box<Persistence::TargetableComponentSaveModel>(targetable->GetSaveSnapshot());
    save.BuildingTypeId = BuildingDefinitionData().BuildingTypeId();
    save.CurrentState = currentState_;
    return save;
}

namespace {

template <class Record>
void Append(Persistence::List<Persistence::Box<Record>>& list, const Persistence::BuildingSaveModel& base)
{
    Record record;
    // Assigns only the part shared by all kinds; the fields that the kind's record adds keep their
    // defaults.
    static_cast<Persistence::BuildingSaveModel&>(record) = base;
    list->push_back(Persistence::Box<Record>(std::move(record)));
}

} // namespace

// The class picked here must agree with the check in BuildingFactory::Create: an extractor saved
// as a processor's record would be refused on load. A definition that matches none of the tests
// goes to the trade centres.
void Building::SaveInto(Persistence::BuildingSystemSaveModel& lists) const
{
    const Persistence::BuildingSaveModel base = SaveBuilding();
    const BuildingDefinition* d = &BuildingDefinitionData();
    if (dynamic_cast<const FuelStationBuildingDefinition*>(d))
        Append(lists.FuelStationBuildings, base);
    else if (dynamic_cast<const ProductProcessorBuildingDefinition*>(d))
        Append(lists.ProcessorBuildings, base);
    else if (dynamic_cast<const ProductExtractorBuildingDefinition*>(d))
        Append(lists.ExtractorBuildings, base);
    else if (dynamic_cast<const RegionAccessBuildingDefinition*>(d))
        Append(lists.RegionAccessBuildings, base);
    else if (dynamic_cast<const WholesalerBuildingDefinition*>(d))
        Append(lists.WholesalerBuildings, base);
    else
        Append(lists.TradeCenterBuildings, base);
}

void Building::OnPurchasableStateChanged(PurchasableState state)
{
    engine::SignalBus* bus = services_.Production.Bus;
    IProductionNotifications* notifications = services_.Production.Notifications;
    // The main building still raises its signals, but gets no completion notification, no
    // analytics and no placed count.
    const bool main = IsMainBuilding();
    switch (state) {
    case PurchasableState::PurchaseInProgress:
        if (bus) bus->Fire(BuildingConstructionStartedSignal{this});
        if (!main) {
            // A remaining time of 300 is scheduled as 360. The notification goes under
            // NotificationKey, by which a cancelled purchase finds and removes it.
            if (notifications && purchasable_->Work())
                notifications->Schedule(NotificationTemplate, purchasable_->Work()->RemainingProgressTime() + 60.0,
                                        NotificationKey(), ProductionNotificationPriority::DisplayTimeTicks,
                                        NotificationArguments{std::nullopt, Name()});
            PushAnalytics("start", false, false);
        }
        break;
    case PurchasableState::PurchaseClaim:
        if (bus) bus->Fire(BuildingConstructionReadyToClaimSignal{this});
        PushAnalytics("finish", false, true);
        break;
    case PurchasableState::Purchased:
        // Fired before the signal, so its listeners find the building in Operating.
        machine_->Fire(A::Operate);
        if (bus) bus->Fire(BuildingConstructionFinishedSignal{this});
        if (!main) {
            if (services_.Production.Stats)
                ++services_.Production.Stats->Regional(RegionId()).Building->BuildingsPlacedCount;
            PushAnalytics("claim", true, false);
        }
        break;
    case PurchasableState::ReadyForPurchase:
        if (bus) bus->Fire(BuildingConstructionCancelledSignal{this});
        PushAnalytics("cancel", false, false);
        if (notifications) notifications->CancelByUniqueId(NotificationKey());
        // Comes last, because the signal, the analytics and the notification key above still use
        // this building.
        Object().Destroy();
        break;
    case PurchasableState::SellInProgress:
        PushAnalytics("sell_start", false, false);
        break;
    case PurchasableState::Sold:
        if (services_.Production.Stats) ++services_.Production.Stats->Regional(RegionId()).Building->BuildingsSoldCount;
        PushAnalytics("sell_finish", false, false);
        // The signal carries a pointer to this building, so it has to go out before the object is
        // destroyed.
        if (bus) bus->Fire(BuildingSoldSignal{this});
        Object().Destroy();
        break;
    }
}

// Does nothing without a queue or for the main building, so callers need no check of their own.
// Without a purchasable definition the cost is 0 and the currency "money". Pass withDiamonds only
// while purchasable_ is set, because that branch dereferences it.
void Building::PushAnalytics(const char* action, bool telemetry, bool withDiamonds)
{
    Online::IAnalyticsQueue* analytics = services_.Production.Analytics;
    if (!analytics || IsMainBuilding()) return;
    const IPurchasableDefinition* definition = purchasable_ ? purchasable_->Definition() : nullptr;
    Online::GameEventProperties props{
        {"action", action},
        {"cost", definition ? definition->Cost() : 0.0f},
        {"currency", definition ? Economy::AnalyticsName(definition->CostCurrencyType()) : std::string("money")},
        {"type", Economy::LowerSnakeCase(BuildingDefinitionData().BuildingTypeId())}};
    if (withDiamonds) props.emplace_back("diamonds_spent", purchasable_->ConsumedDiamondsForLastBoost());
    if (telemetry)
        analytics->PushTelemetryEvent("purchase_building", std::move(props));
    else
        analytics->PushTraceEvent("purchase_building", std::move(props));
}

void Building::OnDestroy()
{
    // Dropped first, so a state change of the purchasable during teardown no longer reaches this
    // building.
    onPurchasable_ = {};
    MapObject::OnDestroy();
    if (registered_ && services_.System) services_.System->UnregisterBuilding(Object());
    // Cleared so that a repeated call doesn't unregister the object twice.
    registered_ = false;
}

} // namespace QMX::MapObjects

/*
 * Turns a player's picks of vehicle kinds into a sent transport mission. CarChoice keeps the
 * picked kind ids in step with two slot rows: a pick fills a slot and appends an id, and the
 * slot's release callback takes the id out again. Ids become real vehicles only when Transporters
 * is asked, so one choice can resolve to different vehicles at different moments. MissionEstimate
 * and SendMission both work on such a resolved list, the first for the time and distance texts,
 * the second to create the mission and hand it to the manager. The free functions also raise the
 * signals around a pick, a send, a refusal and a cancel.
 */
#include "hud/planning/MissionSending.hpp"

#include <algorithm>
#include <cmath>

#include "core/contracts/HudSignals.hpp"
#include "core/contracts/Tutorial.hpp"
#include "core/util/GameUnits.hpp"
#include "core/util/TimeFormatter.hpp"
#include "engine/log/Log.hpp"
#include "engine/scene/SceneObject.hpp"
#include "engine/signals/SignalBus.hpp"
#include "engine/ui/RectTransform.hpp"
#include "mapobjects/components/Targetable.hpp"
#include "mapobjects/definitions/PricingDefinitions.hpp"
#include "mapobjects/definitions/VehicleDefinitions.hpp"
#include "transport/missions/TransportManager.hpp"
#include "transport/vehicles/TransporterVehicle.hpp"
#include "transport/vehicles/VehicleSystem.hpp"
#include "ui/dialogs/DialogWindows.hpp"
#include "ui/localisation/Translator.hpp"

namespace QMX::Hud {

void CarChoice::SetHosts(engine::SceneObject* normalHost, engine::SceneObject* premiumHost,
                         engine::SceneObject* lockOverlay)
{
    normalHost_ = engine::Ref<engine::SceneObject>(normalHost);
    premiumHost_ = engine::Ref<engine::SceneObject>(premiumHost);
    overlay_ = engine::Ref<engine::SceneObject>(lockOverlay);
    Clear();
}

void CarChoice::Clear()
{
    ++clears_;
    // Emptied directly, without calling changed_, so an owner that shows something derived from
    // the choice has to reset that itself.
    chosen_.clear();
    const VehicleSlotLayout layout = region_ ? region_->SlotLayout(type_) : VehicleSlotLayout::For(type_, false, 0, "");
    normal_.ResetSlotSet(normalHost_.Get(), layout.SlotCount, layout.LockedCount, type_, false);
    premium_.ResetSlotSet(premiumHost_.Get(), layout.SlotCount, layout.LockedCount, type_, true);
    if (overlay_) {
        VehicleSlotLockOverlay::Initialize(*overlay_, layout.Items);
        // Over the last slots, the locked ones.
        if (auto* rect = overlay_->GetComponent<engine::RectTransform>()) {
            // The number of open slots is the overlay's offset in slots. With 5 slots and 2 locked
            // items open is 3, so the overlay starts after three item widths and three margins.
            // Only x is set; y stays as the panel laid it out.
            const auto open = static_cast<float>(layout.SlotCount - static_cast<int>(layout.Items.size()));
            rect->SetAnchoredPosition({open * (VehicleSlotLockOverlay::ItemWidth + VehicleSlotLockOverlay::Margin),
                                       rect->AnchoredPosition().y});
        }
    }
}

bool CarChoice::Pick(const std::string& vehicleTypeId)
{
    // The id is looked up among Kinds(), so only a player kind with a spawned vehicle can be
    // picked. A kind that is no TransporterDefinition casts to null and is refused just like an
    // unknown id.
    const MapObjects::TransporterDefinition* definition = nullptr;
    for (const auto* kind : Kinds())
        if (kind->VehicleTypeId() == vehicleTypeId)
            definition = dynamic_cast<const MapObjects::TransporterDefinition*>(kind);
    if (!definition) return false;
    const auto* purchase = definition->PurchasableData();
    // A kind without purchase data counts as a normal one.
    const bool premium = purchase && purchase->CostCurrencyType() == Core::CurrencyType::Premium;
    VehicleSlotSet* row = nullptr;
    if (premium)
        row = premium_.FreeSlotCount() > 0 ? &premium_ : normal_.FreeSlotCount() > 0 ? &normal_ : nullptr;
    else
        row = normal_.FreeSlotCount() > 0 ? &normal_ : nullptr;
    // For a premium kind this means that both rows are full, yet only the premium row gives the
    // feedback.
    if (!row) {
        (premium ? premium_ : normal_).RunFeedbackSlotSetFull();
        return false;
    }
    // Tested after the slots, so a full row gives its feedback even when no vehicle of the kind is
    // ready. This refusal itself gives none.
    if (UnchosenReady(vehicleTypeId) <= 0) return false;
    // The callback runs when the slot is given back, long after this call, and captures this, so
    // the choice must stay at its address while slots are occupied. It erases a single entry: with
    // a kind picked twice, freeing one slot leaves the other id in place.
    row->OccupyNextSlot(*definition, [this](const MapObjects::TransporterDefinition& freed) {
        const auto it = std::find(chosen_.begin(), chosen_.end(), freed.VehicleTypeId());
        if (it != chosen_.end()) chosen_.erase(it);
        if (changed_) changed_();
    });
    // The id goes in before changed_ runs, because a listener may read the choice back through
    // Chosen() or Transporters().
    chosen_.push_back(vehicleTypeId);
    if (changed_) changed_();
    return true;
}

// Looks through the premium row before the normal one, each from its end. With the kind in premium
// slot 0 and normal slot 2, premium slot 0 is freed. The id is not erased here; that is left to
// the callback which Pick gave to the slot.
bool CarChoice::Free(const std::string& vehicleTypeId)
{
    // The last slot holding the kind gives it back, as a tap on its card does.
    for (VehicleSlotSet* row : {&premium_, &normal_})
        for (std::size_t i = row->Slots().size(); i-- > 0;) {
            const auto* held = row->Slots()[i].Transporter;
            if (row->Slots()[i].IsOccupied && held && held->VehicleTypeId() == vehicleTypeId) {
                row->TapCard(i);
                return true;
            }
        }
    return false;
}

Transport::ITransporterVehicleSystem* CarChoice::System() const
{
    if (!region_) return nullptr;
    // Any type but Plane gets the region's cars.
    return type_ == Core::VehicleType::Plane ? region_->Planes() : region_->Cars();
}

std::vector<const MapObjects::VehicleDefinition*> CarChoice::Kinds() const
{
    std::vector<const MapObjects::VehicleDefinition*> kinds;
    auto* cars = System();
    if (!cars) return kinds;
    for (const auto* vehicle : cars->SpawnedTransporterVehicles()) {
        const auto& definition = vehicle->VehicleDefinitionData();
        // Compared by type id, so several vehicles of a kind yield one entry: vehicles A, B, A
        // give the kinds A, B.
        const auto known = [&](const auto* kind) { return kind->VehicleTypeId() == definition.VehicleTypeId(); };
        if (definition.IsPlayerVehicle() && std::none_of(kinds.begin(), kinds.end(), known))
            kinds.push_back(&definition);
    }
    return kinds;
}

int CarChoice::UnchosenReady(const std::string& vehicleTypeId) const
{
    auto* cars = System();
    if (!cars) return 0;
    // Picks live only in chosen_, so they are subtracted here: 3 available and 2 picked leave 1.
    // The result can drop below zero when vehicles become unavailable after they were picked,
    // which is why Pick tests for <= 0.
    const auto taken = static_cast<int>(std::count(chosen_.begin(), chosen_.end(), vehicleTypeId));
    return cars->GetAvailableTransportersCount(vehicleTypeId) - taken;
}

std::vector<Transport::TransporterVehicle*> CarChoice::Transporters(engine::Vec3 pickPosition) const
{
    std::vector<Transport::TransporterVehicle*> vehicles;
    auto* cars = System();
    if (!cars) return vehicles;
    // Each distinct kind is searched once, for all its picks together. Separate searches for one
    // vehicle each could return the same closest vehicle twice. Picks A, B, A ask for two of A,
    // then one of B.
    std::vector<std::string> kinds;
    for (const auto& id : chosen_)
        if (std::find(kinds.begin(), kinds.end(), id) == kinds.end()) kinds.push_back(id);
    for (const auto& id : kinds) {
        const auto n = static_cast<int>(std::count(chosen_.begin(), chosen_.end(), id));
        for (auto* vehicle : cars->GetAvailableTransporterClosestToPickup(pickPosition, id, n))
            vehicles.push_back(vehicle);
    }
    return InStartOrder(std::move(vehicles));
}

void MissionEstimate::Refresh(Transport::IRouteFinder* routes, std::vector<Transport::TransporterVehicle*> vehicles,
                              MapObjects::Targetable* pickPlace, MapObjects::Targetable* dropPlace,
                              std::vector<MapObjects::ProductTransfer> products)
{
    if (vehicles.empty() || !routes || !pickPlace || !dropPlace) return;
    preview_.emplace(*routes, std::move(vehicles), pickPlace, dropPlace, std::move(products));
    const double seconds = preview_->GetMissionTime();
    const double distance = preview_->GetMissionDistance();
    // A negative or non-finite time leaves the text empty, and EstimateLine::Show then leaves out
    // its icon as well.
    timeText_ = seconds >= 0 && std::isfinite(seconds) ? Core::TimeFormatter::SecondsToTimeString(seconds) : "";
    distanceText_ =
        std::isfinite(distance)
            ? Core::GameUnits::GetFormattedLengthString(static_cast<float>(distance), UI::Translator::StringDatabase())
            : "";
}

void MissionEstimate::Clear()
{
    preview_.reset();
    timeText_.clear();
    distanceText_.clear();
}

bool SendMission(const MissionSender& sender, const MapObjects::Targetable& owner,
                 const std::vector<MapObjects::ProductTransfer>& products, MapObjects::Targetable& pickPlace,
                 MapObjects::Targetable& dropPlace, const std::vector<Transport::TransporterVehicle*>& vehicles)
{
    // Refuses before a mission is created, so a missing service or an empty list has no side
    // effects.
    if (!sender.Factory || !sender.Manager || vehicles.empty() || products.empty()) return false;
    auto mission =
        sender.Factory->CreateNew(MissionRegionId(vehicles), owner.RelatedObjectId(), products, pickPlace, dropPlace);
    // A null mission is never handed on, as the test stops there. After the move the mission must
    // not be read again, whatever the manager answers.
    if (!mission || !sender.Manager->SendTransportMission(std::move(mission), vehicles)) return false;
    // Reached only once the manager has accepted, so a refused send does not fire the trigger. The
    // bus is optional: without it the send still counts as done.
    if (sender.Bus) sender.Bus->Fire(Core::FireTutorialTriggerSignal{Core::TutorialTrigger::TargetSelectionConfirmed});
    return true;
}

void ShowRefusedSend(engine::SignalBus* bus, const MapObjects::Targetable& owner)
{
    engine::Log::Warning("The send of {Owner} was refused; its details show why", owner.Object().Name());
    if (bus)
        bus->TryFire(Core::StartObjectDetailsViewSignal{
            Core::ObjectDetailViewOpenIntent{engine::Ref<engine::SceneObject>(&owner.Object()), std::nullopt}});
}

bool PickForMission(CarChoice& choice, const std::string& vehicleTypeId, engine::SignalBus* bus)
{
    if (!choice.Pick(vehicleTypeId)) return false;
    // By now the slot is filled and the choice's listener has run.
    if (bus) bus->Fire(Core::FireTutorialTriggerSignal{Core::TutorialTrigger::VehicleSelectedForMission});
    return true;
}

void HintOfferWithoutCars(Transport::ITransporterVehicleSystem* cars, engine::SignalBus* bus)
{
    engine::Log::Debug("Evaluating hot special offer trigger: {TriggerType}", "NoVehicles");
    if (cars)
        for (const auto* vehicle : cars->SpawnedTransporterVehicles()) {
            const auto& definition = vehicle->VehicleDefinitionData();
            // One ready player vehicle of any kind is enough to stay silent. A null system skips
            // the search and ends in the hint, just as a region without vehicles does.
            if (definition.IsPlayerVehicle() && cars->GetAvailableTransportersCount(definition.VehicleTypeId()) > 0)
                return;
        }
    engine::Log::Debug("Shooting hot special offer trigger: {TriggerType}", "NoVehicles");
    if (bus) bus->Fire(UI::SpecialOfferHotTriggerSignal{UI::SpecialOfferHotTriggerType::NoVehicles});
}

} // namespace QMX::Hud

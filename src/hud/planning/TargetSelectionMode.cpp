/*
 * Plans a road mission between the target that started the selection and a second one the player
 * taps. The direction decides which of sender_ and receiver_ the initiator fills; ChooseTarget
 * fills the other, then builds the product offer, the slider's maximum and the estimate from the
 * pair. Amount changes do not refresh the estimate at once but start a wait that Advance runs
 * down, so Advance has to be called regularly. Confirm and Cancel go through End, while CloseView
 * also clears the chosen cars.
 */
#include "hud/planning/TargetSelectionMode.hpp"

#include "hud/planning/MissionSending.hpp"

#include <algorithm>
#include <cmath>

#include "core/contracts/HudSignals.hpp"
#include "core/contracts/Tutorial.hpp"
#include "engine/log/Log.hpp"
#include "engine/signals/SignalBus.hpp"
#include "mapobjects/components/Storage.hpp"
#include "mapobjects/components/Targetable.hpp"
#include "transport/missions/TransportManager.hpp"
#include "transport/vehicles/TransporterVehicle.hpp"
#include "transport/vehicles/VehicleSystem.hpp"
#include "ui/dialogs/DialogWindows.hpp"

namespace QMX::Hud {

using MapObjects::MissionDirection;

void TargetSelectionMode::StartTargetSelection(MapObjects::Targetable* initiator, MissionDirection mode)
{
    TargetSelectionViewController::StartTargetSelection(initiator, mode);
    ++starts_;
    cars_.Clear();
    refresh_.Cancel();
    decor_.Clear();
    estimate_.Clear();
    // Both ends are emptied first, then the initiator takes one: the receiver for Pull, the sender
    // for any other direction.
    sender_ = receiver_ = nullptr;
    (mode == MissionDirection::Pull ? receiver_ : sender_) = initiator;
    offer_ = {};
    sources_.clear();
    maximum_ = amount_ = 0;
    MarkSelectableEnds();
    if (!initiator || !services_.Region) return;
    // The nearest region access is chosen as the other end to begin with, so an offer can stand
    // before the first tap. It is skipped when it is the initiator itself.
    if (auto* headquarters = services_.Region->ClosestRegionAccess(initiator->EntrancePosition());
        headquarters && headquarters != initiator)
        ChooseTarget(*headquarters);
}

void TargetSelectionMode::ChooseTarget(MapObjects::Targetable& target)
{
    // In Pull, sender_ is the end chosen before, so choosing it again changes nothing and keeps
    // the amount. In Push, sender_ is the initiator.
    if (&target == sender_ || &target == Initiator()) return;
    engine::Log::Debug("Targetable candidate: {Name}", target.Object().Name());
    (Mode() == MissionDirection::Pull ? sender_ : receiver_) = &target;
    if (sender_ && receiver_) {
        decor_.DrawParabola(sender_->ParaboleTouchPoint(), receiver_->ParaboleTouchPoint(), ParabolaLook{});
        decor_.DrawRoadLine(sender_->EntrancePosition(), receiver_->EntrancePosition());
    }
    // The offer comes before the estimate because it puts the amount back to the new maximum, and
    // the estimate should be worked out for that.
    BuildOffer();
    RefreshEstimate();
}

MapObjects::Targetable* TargetSelectionMode::TappedTarget(engine::SceneObject& hit,
                                                          const MapObjects::Targetable* sender)
{
    auto* target = MapTargetTaps::NearestOf<MapObjects::Targetable>(hit);
    return target && target->CanBeSelected() && target != sender ? target : nullptr;
}

bool TargetSelectionMode::CanBeOtherEnd(const MapObjects::Targetable& end, const MapObjects::Targetable* initiator,
                                        MissionDirection mode)
{
    // Fuel stations and their like keep nothing: no mission goes to or from them.
    if (&end == initiator || !end.AttachedStorage()) return false;
    // In Pull the other end becomes the sender, so it needs something to give. In Push it
    // receives, and having a storage is enough.
    return mode == MissionDirection::Push || !end.GetMovedProducts(MissionDirection::Push).empty();
}

// Takes back the marks of an earlier selection first, so none stay on ends that do not fit the new
// initiator or direction.
void TargetSelectionMode::MarkSelectableEnds()
{
    ClearSelectableEnds();
    if (!Initiator() || !services_.Region) return;
    for (MapObjects::Targetable* end : services_.Region->Targetables())
        if (end && CanBeOtherEnd(*end, Initiator(), Mode())) {
            end->SetCanBeSelected(true);
            selectable_.emplace_back(end);
        }
}

// Unmarks just the ends this mode marked. An end destroyed in the meantime gives null and is
// passed over.
void TargetSelectionMode::ClearSelectableEnds()
{
    for (const auto& end : selectable_)
        if (MapObjects::Targetable* alive = end.Get()) alive->SetCanBeSelected(false);
    selectable_.clear();
}

void TargetSelectionMode::Update()
{
    taps_.Poll(
        SelectionInputColliderLayers,
        [this](engine::SceneObject& hit) {
            // In Pull a tap on the sender already chosen gives null, so it is not reported as
            // used.
            MapObjects::Targetable* target = TappedTarget(hit, sender_);
            if (target) ChooseTarget(*target);
            return target != nullptr;
        },
        true);
}

void TargetSelectionMode::BuildOffer()
{
    offer_ = {};
    sources_.clear();
    // An override was set for the offer before this one and must not limit the new pair.
    maximumOverride_.reset();
    if (!sender_ || !receiver_) return;
    // A receiver without a recipe passes a null pointer on, and the offer is then built from the
    // two product lists alone.
    const auto recipe = services_.Region->RecipeInputsOf(*receiver_);
    offer_ = BuildProductOffer(sender_->GetMovedProducts(MissionDirection::Push),
                               receiver_->GetMovedProducts(MissionDirection::Pull), recipe ? &*recipe : nullptr);
    const MapObjects::Storage* stock = services_.Region->StorageOf(*sender_);
    // Pairs each offered product with the amount in the sender's storage and its step. A sender
    // without a storage counts as holding 0.
    for (const auto& product : offer_.Products)
        sources_.push_back(
            {product.ProductId, stock ? stock->GetStoredProductAmount(product.ProductId) : 0, product.Step});
    // An empty offer has no slider: nothing to move.
    maximum_ = offer_.IsEmpty() ? 0 : GetMaxSliderValue(sources_);
    amount_ = maximum_;
}

std::vector<Economy::IProduct*> TargetSelectionMode::OfferedStacks(const MapObjects::Targetable* end) const
{
    std::vector<Economy::IProduct*> stacks;
    MapObjects::Storage* storage = end && services_.Region ? services_.Region->StorageOf(*end) : nullptr;
    if (!storage) return stacks;
    for (const auto& product : offer_.Products)
        stacks.push_back(&storage->GetStoredProduct(product.ProductId));
    return stacks;
}

// A negative maximum counts as 0. The value is also kept in maximumOverride_ for PickMaxPossible,
// until the next BuildOffer drops it. maximum_ is set before SetAmount, which clamps against it.
void TargetSelectionMode::OverrideMaxSelectableValue(int32_t maximum)
{
    maximumOverride_ = static_cast<float>(std::max(maximum, 0));
    maximum_ = amount_ = std::max(maximum, 0);
    SetAmount(amount_);
}

void TargetSelectionMode::PickMaxPossible()
{
    SetAmount(offer_.IsEmpty() ? 0 : GetMaxSliderValue(sources_, maximumOverride_));
}

// With a maximum of 10, an amount of 12 becomes 10 and -3 becomes 0. Each change starts the wait
// again, so a dragged slider does not ask for a new estimate at each value. Without a car there is
// nothing to estimate.
void TargetSelectionMode::SetAmount(int32_t amount)
{
    amount_ = std::clamp(amount, 0, maximum_);
    if (cars_.Chosen().empty()) return;
    refresh_.Restart();
}

void TargetSelectionMode::Advance(double deltaTime)
{
    if (refresh_.Advance(deltaTime)) RefreshEstimate();
}

bool TargetSelectionMode::PickVehicle(const std::string& vehicleTypeId)
{
    return PickForMission(cars_, vehicleTypeId, Bus());
}

void TargetSelectionMode::FreeVehicle(const std::string& vehicleTypeId)
{
    cars_.Free(vehicleTypeId);
}

std::vector<Transport::TransporterVehicle*> TargetSelectionMode::ChosenTransporters() const
{
    return sender_ ? cars_.Transporters(sender_->EntrancePosition()) : std::vector<Transport::TransporterVehicle*>{};
}

void TargetSelectionMode::RefreshEstimate()
{
    // Drops a refresh still waiting, since this call does its work; otherwise Advance would run
    // the same one again.
    refresh_.Cancel();
    if (cars_.Chosen().empty()) return;
    ++refreshes_;
    // Without real cars the last preview stays.
    estimate_.Refresh(services_.Road.Routes, ChosenTransporters(), sender_, receiver_, SelectedProducts());
}

// All amounts must be above 0, so a single product at 0 holds back the whole mission. The test for
// an empty offer comes first because all_of is true for an empty list.
bool TargetSelectionMode::CanConfirmMissionSelection() const
{
    if (!sender_ || !receiver_ || offer_.IsEmpty() || cars_.Chosen().empty()) return false;
    const auto products = SelectedProducts();
    return std::all_of(products.begin(), products.end(), [](const auto& p) { return p.Amount > 0; });
}

void TargetSelectionMode::Confirm()
{
    MapObjects::Targetable* refused = nullptr;
    if (CanConfirmMissionSelection()) {
        // The amount last chosen goes, even within the deferred wait.
        RefreshEstimate();
        // In both directions the owner is the end the initiator was put in, the receiver for Pull
        // and the sender for Push.
        MapObjects::Targetable* owner = Mode() == MissionDirection::Pull ? receiver_ : sender_;
        if (!SendMission({services_.Factory, services_.Manager, Bus()}, *owner, SelectedProducts(), *sender_,
                         *receiver_, ChosenTransporters()))
            refused = owner;
    }
    End();
    // The refusal is shown after End, once the decor is cleared and the StartMapViewSignal fired.
    // A selection that could not be confirmed ends without a notice.
    if (refused) ShowRefusedSend(Bus(), *refused);
}

void TargetSelectionMode::Cancel()
{
    // Comes before End, while the selection is still up. Without a region the hint is given null
    // for the cars.
    HintOfferWithoutCars(services_.Region ? services_.Region->Cars() : nullptr, Bus());
    End();
}

// Does not free the chosen cars; CloseView or the next StartTargetSelection does.
void TargetSelectionMode::End()
{
    refresh_.Cancel();
    decor_.Clear();
    ClearSelectableEnds();
    if (auto* bus = Bus()) bus->Fire(Core::StartMapViewSignal{});
}

// Repeats the clearing of End for a view closed without it. After End that does nothing more, as
// the marks are already taken back and the list is empty.
void TargetSelectionMode::CloseView()
{
    refresh_.Cancel();
    ClearSelectableEnds();
    cars_.Clear();
    decor_.Clear();
    TargetSelectionViewController::CloseView();
}

} // namespace QMX::Hud

#include "hud/planning/TargetSelectionMode.hpp"

#include <algorithm>

#include "engine/log/Log.hpp"
#include "engine/signals/SignalBus.hpp"
#include "mapobjects/components/Storage.hpp"
#include "mapobjects/components/Targetable.hpp"
#include "transport/missions/TransportManager.hpp"
#include "transport/vehicles/TransporterVehicle.hpp"
#include "transport/vehicles/VehicleSystem.hpp"
#include "ui/contracts/HudSignals.hpp"
#include "ui/contracts/Tutorial.hpp"
#include "ui/dialogs/DialogWindows.hpp"

namespace QMX::Hud {

using MapObjects::MissionDirection;

void TargetSelectionMode::StartTargetSelection(MapObjects::Targetable* initiator, MissionDirection mode)
{
    TargetSelectionViewController::StartTargetSelection(initiator, mode);
    ++starts_;
    chosen_.clear();
    refresh_.Cancel();
    sender_ = receiver_ = nullptr;
    (mode == MissionDirection::Pull ? receiver_ : sender_) = initiator;
    offer_ = {};
    sources_.clear();
    maximum_ = amount_ = 0;
    if (!initiator || !services_.Region) return;
    if (auto* headquarters = services_.Region->ClosestRegionAccess(initiator->EntrancePosition());
        headquarters && headquarters != initiator)
        ChooseTarget(*headquarters);
}

void TargetSelectionMode::ChooseTarget(MapObjects::Targetable& target)
{
    if (&target == sender_ || &target == Initiator()) return;
    (Mode() == MissionDirection::Pull ? sender_ : receiver_) = &target;
    BuildOffer();
    RefreshEstimate();
}

void TargetSelectionMode::BuildOffer()
{
    offer_ = {};
    sources_.clear();
    if (!sender_ || !receiver_) return;
    const auto recipe = services_.Region->RecipeInputsOf(*receiver_);
    offer_ = BuildProductOffer(sender_->GetMovedProducts(MissionDirection::Push),
                               receiver_->GetMovedProducts(MissionDirection::Pull), recipe ? &*recipe : nullptr);
    const MapObjects::Storage* stock = services_.Region->StorageOf(*sender_);
    for (const auto& product : offer_.Products)
        sources_.push_back(
            {product.ProductId, stock ? stock->GetStoredProductAmount(product.ProductId) : 0, product.Step});
    // An empty offer has no slider: nothing to move.
    maximum_ = offer_.IsEmpty() ? 0 : GetMaxSliderValue(sources_);
    amount_ = maximum_;
}

void TargetSelectionMode::SetAmount(int32_t amount)
{
    amount_ = std::clamp(amount, 0, maximum_);
    if (chosen_.empty()) return;
    refresh_.Restart();
}

void TargetSelectionMode::Advance(double deltaTime)
{
    if (refresh_.Advance(deltaTime)) RefreshEstimate();
}

bool TargetSelectionMode::PickVehicle(const std::string& vehicleTypeId)
{
    if (UnchosenReady(vehicleTypeId) <= 0) return false;
    chosen_.push_back(vehicleTypeId);
    if (auto* bus = Bus()) bus->TryFire(UI::FireTutorialTriggerSignal{UI::TutorialTrigger::VehicleSelectedForMission});
    RefreshEstimate();
    return true;
}

std::vector<const MapObjects::VehicleDefinition*> TargetSelectionMode::CarKinds() const
{
    std::vector<const MapObjects::VehicleDefinition*> kinds;
    auto* cars = services_.Region ? services_.Region->Cars() : nullptr;
    if (!cars) return kinds;
    for (const auto* vehicle : cars->SpawnedTransporterVehicles()) {
        const auto& definition = vehicle->VehicleDefinitionData();
        const auto known = [&](const auto* kind) { return kind->VehicleTypeId() == definition.VehicleTypeId(); };
        if (definition.IsPlayerVehicle() && std::none_of(kinds.begin(), kinds.end(), known))
            kinds.push_back(&definition);
    }
    return kinds;
}

int TargetSelectionMode::UnchosenReady(const std::string& vehicleTypeId) const
{
    auto* cars = services_.Region ? services_.Region->Cars() : nullptr;
    if (!cars) return 0;
    const auto taken = static_cast<int>(std::count(chosen_.begin(), chosen_.end(), vehicleTypeId));
    return cars->GetAvailableTransportersCount(vehicleTypeId) - taken;
}

void TargetSelectionMode::FreeVehicle(const std::string& vehicleTypeId)
{
    const auto it = std::find(chosen_.begin(), chosen_.end(), vehicleTypeId);
    if (it == chosen_.end()) return;
    chosen_.erase(it);
    RefreshEstimate();
}

std::vector<Transport::TransporterVehicle*> TargetSelectionMode::ChosenTransporters() const
{
    std::vector<Transport::TransporterVehicle*> vehicles;
    auto* cars = services_.Region ? services_.Region->Cars() : nullptr;
    if (!cars || !sender_) return vehicles;
    std::vector<std::string> kinds;
    for (const auto& id : chosen_)
        if (std::find(kinds.begin(), kinds.end(), id) == kinds.end()) kinds.push_back(id);
    for (const auto& id : kinds) {
        const auto n = static_cast<int>(std::count(chosen_.begin(), chosen_.end(), id));
        for (auto* vehicle : cars->GetAvailableTransporterClosestToPickup(sender_->EntrancePosition(), id, n))
            vehicles.push_back(vehicle);
    }
    return InStartOrder(std::move(vehicles));
}

void TargetSelectionMode::RefreshEstimate()
{
    refresh_.Cancel();
    ++refreshes_;
}

bool TargetSelectionMode::CanConfirmMissionSelection() const
{
    if (!sender_ || !receiver_ || offer_.IsEmpty() || chosen_.empty()) return false;
    const auto products = SelectedProducts();
    return std::all_of(products.begin(), products.end(), [](const auto& p) { return p.Amount > 0; });
}

void TargetSelectionMode::Confirm()
{
    if (CanConfirmMissionSelection() && services_.Factory && services_.Manager) {
        // The amount last chosen goes, even within the deferred wait.
        RefreshEstimate();
        const auto vehicles = ChosenTransporters();
        MapObjects::Targetable* owner = Mode() == MissionDirection::Pull ? receiver_ : sender_;
        auto mission = services_.Factory->CreateNew(MissionRegionId(vehicles), owner->RelatedObjectId(),
                                                    SelectedProducts(), *sender_, *receiver_);
        if (mission && !vehicles.empty()) {
            services_.Manager->SendTransportMission(std::move(mission), vehicles);
            if (auto* bus = Bus())
                bus->TryFire(UI::FireTutorialTriggerSignal{UI::TutorialTrigger::TargetSelectionConfirmed});
        }
    }
    End();
}

void TargetSelectionMode::Cancel()
{
    auto* cars = services_.Region ? services_.Region->Cars() : nullptr;
    bool anyReady = false;
    if (cars)
        for (const auto* vehicle : cars->SpawnedTransporterVehicles())
            if (vehicle->VehicleDefinitionData().IsPlayerVehicle() &&
                cars->GetAvailableTransportersCount(vehicle->VehicleDefinitionData().VehicleTypeId()) > 0) {
                anyReady = true;
                break;
            }
    engine::Log::Debug("Evaluating hot special offer trigger: {TriggerType}", "NoVehicles");
    if (!anyReady) {
        engine::Log::Debug("Shooting hot special offer trigger: {TriggerType}", "NoVehicles");
        if (auto* bus = Bus())
            bus->TryFire(UI::SpecialOfferHotTriggerSignal{UI::SpecialOfferHotTriggerType::NoVehicles});
    }
    End();
}

void TargetSelectionMode::End()
{
    refresh_.Cancel();
    if (auto* bus = Bus()) bus->TryFire(UI::StartMapViewSignal{});
}

void TargetSelectionMode::CloseView()
{
    refresh_.Cancel();
    chosen_.clear();
    TargetSelectionViewController::CloseView();
}

} // namespace QMX::Hud

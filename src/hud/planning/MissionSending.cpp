#include "hud/planning/MissionSending.hpp"

#include <algorithm>

#include "engine/log/Log.hpp"
#include "engine/signals/SignalBus.hpp"
#include "mapobjects/components/Targetable.hpp"
#include "mapobjects/definitions/VehicleDefinitions.hpp"
#include "transport/missions/TransportManager.hpp"
#include "transport/vehicles/TransporterVehicle.hpp"
#include "transport/vehicles/VehicleSystem.hpp"
#include "ui/contracts/Tutorial.hpp"
#include "ui/dialogs/DialogWindows.hpp"

namespace QMX::Hud {

bool CarChoice::Pick(const std::string& vehicleTypeId)
{
    if (UnchosenReady(vehicleTypeId) <= 0) return false;
    chosen_.push_back(vehicleTypeId);
    return true;
}

bool CarChoice::Free(const std::string& vehicleTypeId)
{
    const auto it = std::find(chosen_.begin(), chosen_.end(), vehicleTypeId);
    if (it == chosen_.end()) return false;
    chosen_.erase(it);
    return true;
}

std::vector<const MapObjects::VehicleDefinition*> CarChoice::Kinds() const
{
    std::vector<const MapObjects::VehicleDefinition*> kinds;
    auto* cars = region_ ? region_->Cars() : nullptr;
    if (!cars) return kinds;
    for (const auto* vehicle : cars->SpawnedTransporterVehicles()) {
        const auto& definition = vehicle->VehicleDefinitionData();
        const auto known = [&](const auto* kind) { return kind->VehicleTypeId() == definition.VehicleTypeId(); };
        if (definition.IsPlayerVehicle() && std::none_of(kinds.begin(), kinds.end(), known))
            kinds.push_back(&definition);
    }
    return kinds;
}

int CarChoice::UnchosenReady(const std::string& vehicleTypeId) const
{
    auto* cars = region_ ? region_->Cars() : nullptr;
    if (!cars) return 0;
    const auto taken = static_cast<int>(std::count(chosen_.begin(), chosen_.end(), vehicleTypeId));
    return cars->GetAvailableTransportersCount(vehicleTypeId) - taken;
}

std::vector<Transport::TransporterVehicle*> CarChoice::Transporters(engine::Vec3 pickPosition) const
{
    std::vector<Transport::TransporterVehicle*> vehicles;
    auto* cars = region_ ? region_->Cars() : nullptr;
    if (!cars) return vehicles;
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

bool SendMission(const MissionSender& sender, const MapObjects::Targetable& owner,
                 const std::vector<MapObjects::ProductTransfer>& products, MapObjects::Targetable& pickPlace,
                 MapObjects::Targetable& dropPlace, const std::vector<Transport::TransporterVehicle*>& vehicles)
{
    if (!sender.Factory || !sender.Manager || vehicles.empty() || products.empty()) return false;
    auto mission =
        sender.Factory->CreateNew(MissionRegionId(vehicles), owner.RelatedObjectId(), products, pickPlace, dropPlace);
    if (!mission || !sender.Manager->SendTransportMission(std::move(mission), vehicles)) return false;
    if (sender.Bus) sender.Bus->TryFire(UI::FireTutorialTriggerSignal{UI::TutorialTrigger::TargetSelectionConfirmed});
    return true;
}

void HintOfferWithoutCars(Transport::ITransporterVehicleSystem* cars, engine::SignalBus* bus)
{
    engine::Log::Debug("Evaluating hot special offer trigger: {TriggerType}", "NoVehicles");
    if (cars)
        for (const auto* vehicle : cars->SpawnedTransporterVehicles()) {
            const auto& definition = vehicle->VehicleDefinitionData();
            if (definition.IsPlayerVehicle() && cars->GetAvailableTransportersCount(definition.VehicleTypeId()) > 0)
                return;
        }
    engine::Log::Debug("Shooting hot special offer trigger: {TriggerType}", "NoVehicles");
    if (bus) bus->TryFire(UI::SpecialOfferHotTriggerSignal{UI::SpecialOfferHotTriggerType::NoVehicles});
}

} // namespace QMX::Hud

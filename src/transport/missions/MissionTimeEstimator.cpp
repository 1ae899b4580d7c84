#include "transport/missions/MissionTimeEstimator.hpp"

#include <algorithm>
#include <cmath>

#include "core/shared/Errors.hpp"
#include "economy/effects/IGameValue.hpp"
#include "engine/log/Log.hpp"
#include "engine/text/NetFormat.hpp"
#include "mapobjects/components/Targetable.hpp"
#include "transport/missions/TransportMission.hpp"
#include "transport/missions/TransportMissionConfig.hpp"
#include "transport/vehicles/TransporterVehicle.hpp"

namespace QMX::Transport {

namespace {

void SortTrips(std::vector<MissionTimeEstimator::Trip>& trips)
{
    std::sort(trips.begin(), trips.end(),
              [](const auto& a, const auto& b) { return a.LastActionTime < b.LastActionTime; });
}

} // namespace

double MissionTimeEstimator::CalculateVehicleTripTime(const TransporterVehicle& vehicle, const IRoute& route)
{
    const Movable& movement = vehicle.Movement();
    const double speed = static_cast<double>(movement.Speed().GetValue()) / movement.SpeedTimeDilation();
    return route.RouteDistanceKm() / (speed / route.AverageRouteWeightCost());
}

double MissionTimeEstimator::CalculateFullPickDropCycles(double cargo, std::vector<Trip>& trips)
{
    if (trips.empty()) return 0;
    SortTrips(trips);
    while (cargo > 0) {
        Trip& first = trips.front();
        first.LastActionTime += first.MainTripTime;
        // A car drives back empty before it carries the next load.
        if (!first.TeleportsToPickAfterDrop) first.LastActionTime += first.MainTripTime;
        cargo -= static_cast<double>(first.Capacity);
        SortTrips(trips);
    }
    return trips.back().LastActionTime;
}

double MissionTimeEstimator::EstimateDeliveryTime(const TransportMission& mission, IRouteFinder& routeFinder)
{
    engine::Log::Debug("TransportMission delivery time estimation");
    if (mission.IsFrozen())
        throw Core::InvalidOperationError("Don't try to estimate mission time when the mission is frozen.");
    const auto& team = mission.VehiclesOnMission();
    if (team.empty() || !mission.PickPlace() || !mission.DropPlace()) return -1;
    double cargo = static_cast<double>(static_cast<float>(mission.LeftToTransport()));
    const RoutePtr main =
        routeFinder.GetRoute(mission.PickPlace()->EntrancePosition(), mission.DropPlace()->EntrancePosition(),
                             team.front()->Movement().MovementType());
    if (!main) return -1;
    std::vector<Trip> trips;
    for (const TransporterVehicle* vehicle : team) {
        const Core::TransporterState state = vehicle->CurrentState();
        if (cargo <= 0 && state == Core::TransporterState::WaitingForMissionTime) break;
        if (state != Core::TransporterState::MovingToDropoff && state != Core::TransporterState::DroppingGoods)
            cargo -= static_cast<double>(vehicle->StorageCapacity());
        const double end = vehicle->GetTimeToEndCurrentDelivery();
        if (!std::isfinite(end)) return -1;
        trips.push_back(Trip{vehicle, CalculateVehicleTripTime(*vehicle, *main), end,
                             vehicle->TeleportsToPickAfterDrop(), vehicle->StorageCapacity()});
    }
    const double cargoLeft = static_cast<double>(static_cast<float>(mission.LeftToTransport()));
    const double result = CalculateFullPickDropCycles(cargo, trips);
    engine::Log::Debug("Estimation: Full cycles - products: {Products:N2}; Timed: {Time:N2}", cargoLeft, result);
    return result;
}

double MissionTimeEstimator::EstimateDeliveryTime(const TransportMissionConfig& config, IRouteFinder& routeFinder)
{
    engine::Log::Debug("TransportMissionConfig delivery time estimation");
    const auto& vehicles = config.Vehicles();
    if (vehicles.empty()) return 0;
    double cargo = 0;
    for (const auto& product : config.ProductsToDeliver())
        cargo += static_cast<double>(product.Amount);
    if (cargo < 1) return 0;
    if (!config.PickPlace() || !config.DropPlace()) return -1;
    const engine::Vec3 pick = config.PickPlace()->EntrancePosition();
    const DistanceCalculationMode kind = vehicles.front()->Movement().MovementType();
    const RoutePtr main = routeFinder.GetRoute(pick, config.DropPlace()->EntrancePosition(), kind);
    if (!main) return -1;
    std::vector<Trip> trips;
    for (std::size_t i = 0; i < vehicles.size() && cargo > 0; ++i) {
        TransporterVehicle& vehicle = *vehicles[i];
        const engine::Vec3 garage = vehicle.Movement().GetClosestMapEntranceSpot(pick);
        const RoutePtr approachRoute = routeFinder.GetRoute(garage, pick, kind);
        if (!approachRoute) return -1;
        const double approach = CalculateVehicleTripTime(vehicle, *approachRoute);
        const double mainTime = CalculateVehicleTripTime(vehicle, *main);
        trips.push_back(Trip{&vehicle, mainTime,
                             mainTime + approach + static_cast<double>(i) * vehicle.MissionDelayStep(),
                             vehicle.TeleportsToPickAfterDrop(), vehicle.StorageCapacity()});
        cargo -= static_cast<double>(vehicle.StorageCapacity());
    }
    return CalculateFullPickDropCycles(cargo, trips);
}

std::string MissionTimeEstimator::LogTrip(const std::vector<Trip>& trips)
{
    std::string text;
    for (std::size_t i = 0; i < trips.size(); ++i) {
        if (i) text += " => ";
        text += std::to_string(i + 1) + ". " +
                (trips[i].Vehicle ? trips[i].Vehicle->VehicleDefinitionData().VehicleTypeId() : "") + ": " +
                engine::FormatNumber(trips[i].LastActionTime, "n2") + " s.";
    }
    return text;
}

double TransportMissionConfig::GetMissionDistance() const
{
    if (vehicles_.empty())
        throw Core::InvalidOperationError(
            "You have to select at least one vehicle for a mission to be able to estimate its distance.");
    return vehicles_.front()->Movement().GetTravelDistance(pickPlace_->EntrancePosition(),
                                                           dropPlace_->EntrancePosition());
}

double TransportMissionConfig::GetMissionTime() const
{
    return MissionTimeEstimator::EstimateDeliveryTime(*this, routeFinder_);
}

} // namespace QMX::Transport

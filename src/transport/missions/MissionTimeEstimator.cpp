/*
 * Works out when a delivery ends by giving each vehicle a Trip, which holds the moment it finishes
 * its current or first load and the time of one run between the ends. Both EstimateDeliveryTime
 * overloads build these trips, take off the cargo those loads cover, and pass the rest to
 * CalculateFullPickDropCycles. That hands out the remaining loads to whichever vehicle is free
 * first, skipping most of them in one arithmetic step when there are many. The result is the
 * latest moment at which a vehicle drops its last load.
 */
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

// Puts the vehicle that is free first at the front, where the next load is handed out, and the
// latest finish at the back, where the result is read.
void SortTrips(std::vector<MissionTimeEstimator::Trip>& trips)
{
    std::sort(trips.begin(), trips.end(),
              [](const auto& a, const auto& b) { return a.LastActionTime < b.LastActionTime; });
}

} // namespace

// The dilation divides the speed and the route's weight cost divides it again. With speed 60,
// dilation 2, weight cost 1.5 and 90 km, the speed is 30, then 20, and the trip takes 4.5.
double MissionTimeEstimator::CalculateVehicleTripTime(const TransporterVehicle& vehicle, const IRoute& route)
{
    const Movable& movement = vehicle.Movement();
    const double speed = static_cast<double>(movement.Speed().GetValue()) / movement.SpeedTimeDilation();
    return route.RouteDistanceKm() / (speed / route.AverageRouteWeightCost());
}

namespace {

// Time from one drop to the next: a vehicle that teleports back needs one run, any other drives
// back first. A run of 30 gives 30 or 60.
double Cycle(const MissionTimeEstimator::Trip& trip)
{
    return trip.TeleportsToPickAfterDrop ? trip.MainTripTime : 2 * trip.MainTripTime;
}

/// Loads that start at or before `t`: each vehicle takes one whenever it is free, at its time and every cycle on.
double CargoStartedBy(const std::vector<MissionTimeEstimator::Trip>& trips, double t)
{
    double cargo = 0;
    // A vehicle free at 10 with a cycle of 10 and a capacity of 10 has started loads at 10, 20 and
    // 30 by t = 30, so it counts 30; at t = 9 it counts nothing.
    for (const auto& trip : trips)
        if (t >= trip.LastActionTime)
            cargo += (std::floor((t - trip.LastActionTime) / Cycle(trip)) + 1) * static_cast<double>(trip.Capacity);
    return cargo;
}

/// Hands out at once every load that starts before the last round, as the load-by-load loop would: all loads
/// starting by a moment t go out before any later one, so only the loads after the latest t whose cargo stays
/// below what is to deliver are left to the loop.
void FastForward(double& cargo, std::vector<MissionTimeEstimator::Trip>& trips)
{
    double first = trips.front().LastActionTime, last = first, maxCycle = 0, capacity = 0;
    for (const auto& trip : trips) {
        const double cycle = Cycle(trip);
        // A cycle of zero would be divided by, and an endless time would leave the search without
        // bounds. Such trips are returned untouched; the negated test also catches a cycle that is
        // not a number.
        if (!(cycle > 0) || !std::isfinite(cycle) || trip.Capacity <= 0 || !std::isfinite(trip.LastActionTime)) return;
        first = std::min(first, trip.LastActionTime);
        last = std::max(last, trip.LastActionTime);
        maxCycle = std::max(maxCycle, cycle);
        capacity += static_cast<double>(trip.Capacity);
    }
    // By hi each vehicle has had at least cargo / capacity + 1 of the longest cycles since it came
    // free, so together they have started enough loads. That makes hi a sure upper end for the
    // search.
    double lo = first, hi = last + (cargo / capacity + 1) * maxCycle;
    // The loads starting at the very first moment already cover the cargo, so there is nothing to
    // skip.
    if (CargoStartedBy(trips, lo) >= cargo) return;
    // Bisection that keeps the cargo started by lo below the target and that started by hi at or
    // above it. It ends when no number lies between the two, or after 100 halvings.
    for (int i = 0; i < 100 && hi - lo > 0; ++i) {
        const double mid = lo + (hi - lo) / 2;
        if (mid <= lo || mid >= hi) break;
        (CargoStartedBy(trips, mid) < cargo ? lo : hi) = mid;
    }
    for (auto& trip : trips)
        if (lo >= trip.LastActionTime) {
            // One vehicle free at 10, cycle 10, capacity 10, cargo 35: lo ends just under 40, so
            // loads is 3, the cargo left is 5 and the vehicle is free at 40. The loop then adds
            // the last load and ends at 50, as it would have from the start.
            const double loads = std::floor((lo - trip.LastActionTime) / Cycle(trip)) + 1;
            cargo -= loads * static_cast<double>(trip.Capacity);
            trip.LastActionTime += loads * Cycle(trip);
        }
}

} // namespace

// Changes the trips it is given. Two cars with runs of 5 and capacity 10, free at 10 and 12, with
// 15 to deliver: the first takes a load and ends at 20, the second takes the remaining 5 and ends
// at 22, which is the result. With no cargo left it is simply the latest finish.
double MissionTimeEstimator::CalculateFullPickDropCycles(double cargo, std::vector<Trip>& trips)
{
    if (trips.empty()) return 0;
    SortTrips(trips);
    if (cargo > 0) {
        FastForward(cargo, trips);
        // The skipped loads moved the vehicles by different amounts, so the order has to be
        // restored before the loop trusts the front.
        SortTrips(trips);
    }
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
    // Without a team or an end there is nothing to time; -1 marks the answer as unknown, so
    // callers must not take it for a duration.
    if (team.empty() || !mission.PickPlace() || !mission.DropPlace()) return -1;
    double cargo = static_cast<double>(static_cast<float>(mission.LeftToTransport()));
    const RoutePtr main =
        routeFinder.GetFullRoute(mission.PickPlace()->EntrancePosition(), mission.DropPlace()->EntrancePosition(),
                                 team.front()->Movement().MovementType());
    if (!main) return -1;
    std::vector<Trip> trips;
    for (const TransporterVehicle* vehicle : team) {
        const Core::TransporterState state = vehicle->CurrentState();
        // Once the vehicles before it cover the cargo, one still waiting for its start is not
        // needed, and the walk stops there.
        if (cargo <= 0 && state == Core::TransporterState::WaitingForMissionTime) break;
        // A vehicle that has not yet set off for the drop will still take a load in its current
        // delivery, so its capacity comes off. One on the way to the drop or unloading takes
        // nothing off.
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
    const RoutePtr main = routeFinder.GetFullRoute(pick, config.DropPlace()->EntrancePosition(), kind);
    if (!main) return -1;
    std::vector<Trip> trips;
    // Takes vehicles only until their first loads cover the cargo: 15 units and three vehicles of
    // 10 use two. If all are used and cargo remains, the rest is carried in further cycles.
    for (std::size_t i = 0; i < vehicles.size() && cargo > 0; ++i) {
        TransporterVehicle& vehicle = *vehicles[i];
        const engine::Vec3 garage = vehicle.Movement().GetClosestMapEntranceSpot(pick);
        const RoutePtr approachRoute = routeFinder.GetFullRoute(garage, pick, kind);
        if (!approachRoute) return -1;
        const double approach = CalculateVehicleTripTime(vehicle, *approachRoute);
        const double mainTime = CalculateVehicleTripTime(vehicle, *main);
        // The first load ends after the drive from the map's entrance to the pick place, the main
        // run and the vehicle's delayed start, which grows with its place in the list.
        trips.push_back(Trip{&vehicle, mainTime,
                             mainTime + approach + static_cast<double>(i) * vehicle.MissionDelayStep(),
                             vehicle.TeleportsToPickAfterDrop(), vehicle.StorageCapacity()});
        cargo -= static_cast<double>(vehicle.StorageCapacity());
    }
    return CalculateFullPickDropCycles(cargo, trips);
}

// Gives text such as "1. kind: 12.50 s. => 2. kind: 20.00 s.", in the order of the list; a trip
// without a vehicle leaves the kind blank.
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

// Measured by the first vehicle's own way of travelling, which stands for the whole selection.
// Both places must be chosen before the call.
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

#pragma once

/// When a delivery will be finished, in seconds from now: every vehicle finishes what it does, then the cargo
/// left goes load by load to whichever vehicle is free first.

#include <string>
#include <vector>

#include "transport/routes/IRouteFinder.hpp"

namespace QMX::Transport {

class TransportMission;
class TransportMissionConfig;
class TransporterVehicle;

class MissionTimeEstimator
{
public:
    struct Trip
    {
        const TransporterVehicle* Vehicle = nullptr;
        double MainTripTime = 0;
        double LastActionTime = 0;
        bool TeleportsToPickAfterDrop = false;
        int64_t Capacity = 0;
    };

    /// -1 without vehicles, or when the ends have no route. Throws InvalidOperationError for a frozen mission.
    static double EstimateDeliveryTime(const TransportMission& mission, IRouteFinder& routeFinder);
    /// 0 without vehicles or below one unit of cargo; -1 when the ends have no route.
    static double EstimateDeliveryTime(const TransportMissionConfig& config, IRouteFinder& routeFinder);

    static double CalculateVehicleTripTime(const TransporterVehicle& vehicle, const IRoute& route);
    static double CalculateFullPickDropCycles(double cargoToDeliver, std::vector<Trip>& trips);
    static std::string LogTrip(const std::vector<Trip>& trips);
};

} // namespace QMX::Transport

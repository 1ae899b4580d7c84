#pragma once

/// A route being travelled: how far along it is, advanced by speed and time.

#include "core/shared/SharedEnums.hpp"
#include "mapobjects/components/WorkUnit.hpp"
#include "persistence/records/VehicleRecords.hpp"
#include "transport/routes/IRoute.hpp"

namespace QMX::Transport {

using MapObjects::WorkResult;

class ProgressingRoute
{
public:
    ProgressingRoute(RoutePtr route, float progressedRouteKm);

    const RoutePtr& Route() const { return route_; }
    float RouteProgressedKm() const { return progressedKm_; }
    Core::ProgressionStatus ProgressStatus() const { return status_; }
    /// 1 for a route of length 0.
    float RouteProgress() const;

    /// Advances by speed (km/s, already divided by the stretch weight) times the step. Throws
    /// InvalidOperationError once completed.
    WorkResult ProgressPath(float speed, double timestep);
    double EstimateTimeToPathEnd(float speed) const;
    engine::Vec3 GetCurrentRoutePosition() const;
    Persistence::ProgressingRouteSaveModel GetSaveSnapshot() const;

private:
    RoutePtr route_;
    float progressedKm_ = 0;
    Core::ProgressionStatus status_ = Core::ProgressionStatus::Progressing;
};

} // namespace QMX::Transport

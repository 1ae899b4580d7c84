/*
 * Advances a traveller along a shared route by adding speed times time to a kilometre count, from
 * which progress, position and remaining time are derived. The count stops at the route's length,
 * where the state turns to completed and a further advance throws. Route weights enter only the
 * time estimate here.
 */
#include "transport/routes/ProgressingRoute.hpp"

#include "core/shared/Errors.hpp"

namespace QMX::Transport {

ProgressingRoute::ProgressingRoute(RoutePtr route, float progressedRouteKm)
    : route_(std::move(route)), progressedKm_(progressedRouteKm)
{
    if (!route_) throw Core::ArgumentNullError("route");
}

float ProgressingRoute::RouteProgress() const
{
    const float length = route_->RouteDistanceKm();
    return length > 0 ? progressedKm_ / length : 1.0f;
}

WorkResult ProgressingRoute::ProgressPath(float speed, double timestep)
{
    if (status_ != Core::ProgressionStatus::Progressing)
        throw Core::InvalidOperationError("Cannot progress path that is not in progression state.");
    const float length = route_->RouteDistanceKm();
    const double remaining = static_cast<double>(length) - progressedKm_;
    const double travel = static_cast<double>(speed) * timestep;
    WorkResult result;
    // At 9 km of a 10 km route, 0.5 km/s over 4 s would cover 2 km: the count stops at 10, 2 s are
    // consumed and 2 s are left for the caller's next work.
    if (travel > remaining) {
        progressedKm_ = length;
        result.LeftoverTime = speed > 0 ? (travel - remaining) / speed : timestep;
        result.ConsumedTime = speed > 0 ? remaining / speed : 0;
    } else {
        progressedKm_ = static_cast<float>(progressedKm_ + travel);
        result.LeftoverTime = 0;
        result.ConsumedTime = timestep;
    }
    // Landing exactly on the end takes the branch without leftover time, yet still completes here.
    if (progressedKm_ >= length) status_ = Core::ProgressionStatus::Completed;
    result.Status = status_;
    return result;
}

double ProgressingRoute::EstimateTimeToPathEnd(float speed) const
{
    const float length = route_->RouteDistanceKm();
    const double remaining = static_cast<double>(length) - progressedKm_;
    // A weight of 0.5 doubles the speed: 10 km left at 0.5 km/s take 10 s.
    const float weight = route_->GetAverageWeightCostForRouteSegment(progressedKm_, length);
    return remaining / (static_cast<double>(speed) / weight);
}

engine::Vec3 ProgressingRoute::GetCurrentRoutePosition() const
{
    return route_->GetRoutePositionFromProgress(RouteProgress());
}

Persistence::ProgressingRouteSaveModel ProgressingRoute::GetSaveSnapshot() const
{
    Persistence::ProgressingRouteSaveModel save;
    save.Start = Persistence::Vector3SaveModel(route_->Start());
    save.End = Persistence::Vector3SaveModel(route_->End());
    save.ProgressedDistanceKm = progressedKm_;
    return save;
}

} // namespace QMX::Transport

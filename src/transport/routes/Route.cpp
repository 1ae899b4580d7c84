/*
 * Measures a polyline once, at construction, and afterwards turns a progress fraction or a
 * kilometre count into a point on it. The kilometre form divides by the total length and goes
 * through the fraction form, so both share one search over the running sums.
 */
#include "transport/routes/Route.hpp"

#include <algorithm>

#include "core/shared/Errors.hpp"

namespace QMX::Transport {

Route::Route(std::vector<engine::Vec3> waypoints) : waypoints_(std::move(waypoints))
{
    if (waypoints_.size() < 2) throw Core::ArgumentError("A route needs at least two waypoints.", "waypoints");
    segmentLengths_.reserve(waypoints_.size() - 1);
    runningSums_.reserve(waypoints_.size() - 1);
    for (std::size_t i = 1; i < waypoints_.size(); ++i) {
        const float length = engine::Vec3::Distance(waypoints_[i - 1], waypoints_[i]);
        segmentLengths_.push_back(length);
        distanceKm_ += length;
        // The last sum is the total itself, so a target up to the total finds a segment in the
        // position search.
        runningSums_.push_back(distanceKm_);
    }
}

engine::Vec3 Route::GetRoutePositionFromProgress(float progress) const
{
    if (waypoints_.size() == 1 || progress <= 0) return waypoints_.front();
    if (progress >= 1) return waypoints_.back();
    const float target = distanceKm_ * progress;
    // The first segment whose running sum reaches the target.
    const auto it = std::lower_bound(runningSums_.begin(), runningSums_.end(), target);
    if (it != runningSums_.end()) {
        const auto i = static_cast<std::size_t>(it - runningSums_.begin());
        const float length = segmentLengths_[i];
        // Pieces of 3 and 5 km at progress 0.75: the target is 6, the sums are 3 and 8, so the
        // second piece answers with t = 1 - 2 / 5 = 0.6.
        const float t = length > 0 ? std::clamp(1 - (*it - target) / length, 0.0f, 1.0f) : 1.0f;
        return engine::Vec3::Lerp(waypoints_[i], waypoints_[i + 1], t);
    }
    throw Core::InvalidOperationError(
        "Should not have reached this place. Why Route did not provide a location for its "
        "progress?");
}

engine::Vec3 Route::GetRoutePositionFromCompletedDistance(float completedDistanceKm) const
{
    // A route without length counts as finished and yields its last waypoint.
    return GetRoutePositionFromProgress(distanceKm_ > 0 ? completedDistanceKm / distanceKm_ : 1.0f);
}

void AirborneRoute::DrawPathInEditor(std::vector<RouteDebugLine>& out) const
{
    const auto points = Waypoints();
    for (std::size_t i = 1; i < points.size(); ++i)
        out.push_back({points[i - 1], points[i], engine::Color{0.3f, 0.6f, 1, 1}, 60});
}

} // namespace QMX::Transport

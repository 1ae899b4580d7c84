#pragma once
/// A scene object that finds its way over the path finder's graphs and drives there: teleport, a destination,
/// a search that answers on the agent's next frame, and the pending and arrived queries.

#include <cstddef>
#include <optional>
#include <vector>

#include "engine/math/Vector.hpp"
#include "engine/scene/Component.hpp"

namespace engine {

class IFrameClock;
class Pathfinder;

class NavAgent final : public Component
{
public:
    NavAgent(Pathfinder& pathfinder, const IFrameClock& frames) : pathfinder_(pathfinder), frames_(frames) {}

    /// Units a second along the path.
    float Speed = 60;
    /// How close to the destination counts as there.
    float StoppingDistance = 0.05f;

    /// Puts the object at `position` at once and drops the way it was on.
    void Warp(Vec3 position);
    /// Asks for a way to `position`; the search runs on the agent's next frame, until then the path is pending.
    void SetDestination(Vec3 position);
    std::optional<Vec3> Destination() const { return destination_; }
    bool PathPending() const { return pending_; }
    /// Whether the last search found a way (false before any, and after a failed one).
    bool HasPath() const { return !path_.empty(); }
    /// Along the rest of the way; 0 without one.
    float RemainingDistance() const;
    /// A destination was asked for, its search is over, and the object is as near as it gets: within the
    /// stopping distance, or where it stood when no way was found.
    bool ReachedDestination() const;
    /// The corners still ahead, the destination last.
    const std::vector<Vec3>& Corners() const { return path_; }

protected:
    void Update() override;

private:
    void Search();

    Pathfinder& pathfinder_;
    const IFrameClock& frames_;
    std::optional<Vec3> destination_;
    bool pending_ = false;
    bool failed_ = false;
    std::vector<Vec3> path_;
};

} // namespace engine

/*
 * Walks a scene object along a path from the path finder. SetDestination only records the target
 * and marks it pending; a later Update spends its frame on Search, and the Updates after that use
 * up the corners in path_. An empty path can mean idle, pending or failed, so the two flags tell
 * these apart.
 */
#include "engine/pathfinding/NavAgent.hpp"

#include "engine/log/Log.hpp"
#include "engine/pathfinding/Pathfinder.hpp"
#include "engine/scene/SceneObject.hpp"
#include "engine/scene/Transform.hpp"
#include "engine/time/Clocks.hpp"

namespace engine {

namespace {

const Logger kLog{"NavAgent"};

} // namespace

void NavAgent::Warp(Vec3 position)
{
    Object().Transform().SetPosition(position);
    path_.clear();
    destination_.reset();
    pending_ = failed_ = false;
}

void NavAgent::SetDestination(Vec3 position)
{
    destination_ = position;
    pending_ = true;
    failed_ = false;
    path_.clear();
}

float NavAgent::RemainingDistance() const
{
    if (path_.empty()) return 0;
    float total = 0;
    Vec3 at = Object().Transform().Position();
    for (const Vec3& corner : path_) {
        total += Vec3::Distance(at, corner);
        at = corner;
    }
    return total;
}

bool NavAgent::ReachedDestination() const
{
    // Pending is tested first because an unsearched path is empty and would read as a remaining
    // distance of 0.
    if (!destination_ || pending_) return false;
    return failed_ || RemainingDistance() <= StoppingDistance;
}

void NavAgent::Search()
{
    // While a graph is rebuilt the search waits; between places no road joins the trip ends where it is.
    if (pathfinder_.IsPaused()) return;
    // Cleared only after the pause check, so a search that had to wait is tried again on the next
    // Update.
    pending_ = false;
    const Vec3 from = Object().Transform().Position();
    const PathResult found = pathfinder_.FindPath(Int3::FromVec3(from), Int3::FromVec3(*destination_));
    if (!found.Ok()) {
        kLog.Warning("No way from {From} to {To}: {Error}", Int3::FromVec3(from).ToString(),
                     Int3::FromVec3(*destination_).ToString(), found.Error);
        failed_ = true;
        return;
    }
    path_.reserve(found.Points.size() + 1);
    for (const Int3& point : found.Points)
        path_.push_back(point.ToVec3());
    // The points come in thousandths; adding the requested position makes the path end on its
    // exact value.
    path_.push_back(*destination_);
}

void NavAgent::Update()
{
    if (pending_) {
        Search();
        return;
    }
    if (path_.empty()) return;
    engine::Transform& transform = Object().Transform();
    Vec3 at = transform.Position();
    float budget = Speed * frames_.DeltaTime();
    std::size_t passed = 0;
    // Distance left over at one corner carries on to the next. With a budget of 1 and corners 0.4
    // and then 1.0 further on, the first is passed and the agent goes 0.6 towards the second.
    while (passed < path_.size()) {
        const Vec3 to = path_[passed];
        const float left = Vec3::Distance(at, to);
        if (left > budget) {
            at += (to - at) * (budget / left);
            break;
        }
        budget -= left;
        at = to;
        ++passed;
    }
    // The last corner stays so that the remaining distance reads 0 at the destination.
    if (passed >= path_.size()) passed = path_.size() - 1;
    path_.erase(path_.begin(), path_.begin() + static_cast<std::ptrdiff_t>(passed));
    // Also runs after arrival, so an object pushed off its destination drives back until Warp or a
    // new destination clears the path.
    transform.SetPosition(at);
}

} // namespace engine

#pragma once
/// The path finder: the set of graphs, blocking A* path requests, graph edits queued as work items between
/// searches, and the pause lock that keeps searches out while a graph is rebuilt.

#include <cstdint>
#include <deque>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "engine/di/Lifecycle.hpp"
#include "engine/pathfinding/PointGraph.hpp"

namespace engine {

struct PathResult
{
    /// Node positions from the start node to the end node.
    std::vector<Int3> Points;
    uint64_t TotalCost = 0;
    /// Empty when a path was found.
    std::string Error;

    bool Ok() const { return Error.empty(); }
};

class Pathfinder;

/// Held while path finding must not run; searches refuse and work items wait until every lock is gone.
class PathfindingPauseLock
{
public:
    PathfindingPauseLock() = default;
    explicit PathfindingPauseLock(Pathfinder& owner);
    PathfindingPauseLock(PathfindingPauseLock&& o) noexcept : owner_(o.owner_) { o.owner_ = nullptr; }
    PathfindingPauseLock& operator=(PathfindingPauseLock&& o) noexcept;
    PathfindingPauseLock(const PathfindingPauseLock&) = delete;
    PathfindingPauseLock& operator=(const PathfindingPauseLock&) = delete;
    ~PathfindingPauseLock() { Release(); }

    void Release();

private:
    Pathfinder* owner_ = nullptr;
};

/// Main thread only; ticked once per frame to run the queued edits.
class Pathfinder final : public ITickable
{
public:
    /// Graph slots; a removed graph leaves its slot empty for the next one added.
    const std::vector<std::unique_ptr<NavGraph>>& Graphs() const { return graphs_; }
    template <class G, class... Args> G& AddGraph(Args&&... args)
    {
        auto graph = std::make_unique<G>(std::forward<Args>(args)...);
        G& ref = *graph;
        Place(std::move(graph));
        return ref;
    }
    void RemoveGraph(const NavGraph& graph);

    /// The nearest node of every point graph, the first graph winning a tie; null when there is none.
    PointNode* GetNearest(Int3 position) const;

    /// A* from the node nearest to `from` to the node nearest to `to`, run now.
    PathResult FindPath(Int3 from, Int3 to);
    PathResult FindPath(const PointNode& start, const PointNode& end);

    /// Queues a graph edit; it runs on the next `ProcessWorkItems` that is not paused.
    void AddWorkItem(std::function<void()> item);
    std::size_t PendingWorkItems() const { return work_.size(); }
    /// Runs the queued edits in order (and ones they queue); nothing while paused.
    void ProcessWorkItems();
    void Tick() override { ProcessWorkItems(); }

    PathfindingPauseLock PausePathfinding() { return PathfindingPauseLock(*this); }
    bool IsPaused() const { return pauses_ > 0; }

private:
    friend class PathfindingPauseLock;

    /// An entry of the open list: estimated total, cost so far, node slot.
    struct Open
    {
        double f;
        uint64_t g;
        uint32_t node;
    };
    /// A node's search state in one place: the cost so far, where it was reached from, and the search that
    /// touched it (twice that number, plus one once it is closed), so a new search clears nothing.
    struct Visit
    {
        uint64_t g;
        uint32_t parent;
        uint32_t mark;
    };
    struct Scratch
    {
        /// The open list's heap, kept between searches so that a search allocates nothing.
        std::vector<Open> open;
        std::vector<Visit> visits;
        uint32_t search = 0;
    };

    void Place(std::unique_ptr<NavGraph> graph);

    std::vector<std::unique_ptr<NavGraph>> graphs_;
    uint64_t nextGraphId_ = 1;
    std::deque<std::function<void()>> work_;
    int pauses_ = 0;
    bool searching_ = false;
    Scratch scratch_;
};

} // namespace engine

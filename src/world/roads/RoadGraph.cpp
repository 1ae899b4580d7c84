/*
 * Edits the road graph in place: it merges nodes that share a spot, shortens the road next to
 * crossroads and splices new nodes between existing ones. Links are made in both directions, and a
 * node that drops out loses its connections and is parked far away rather than deleted, so
 * pointers and indices to it stay usable. Merging and thinning run at once, while splicing waits
 * for the path finder.
 */
#include "world/roads/RoadGraph.hpp"

#include <unordered_map>
#include <unordered_set>
#include <vector>

#include "engine/log/Log.hpp"

namespace QMX::World {

using engine::Int3;
using engine::PointNode;

namespace {

const engine::Logger log{"Roads"};

// Packs x into the upper and y into the lower 32 bits; the unsigned step keeps a negative y from
// spreading its sign over x. Height is left out, so nodes that differ only in z share a key.
int64_t XyKey(Int3 p)
{
    return (int64_t(p.x) << 32) ^ int64_t(uint32_t(p.y));
}

} // namespace

void RoadGraph::Connect(PointNode& a, PointNode& b)
{
    const uint32_t cost = (a.Position() - b.Position()).CostMagnitude();
    a.AddConnection(b, cost);
    b.AddConnection(a, cost);
}

void RoadGraph::TakeOut(PointNode& node)
{
    node.ClearConnections(true);
    node.SetPosition(RemovedNodePosition);
}

int RoadGraph::Dissolve()
{
    // Groups in the order of their first node, members in list order.
    std::unordered_map<int64_t, std::size_t> groupOf;
    std::vector<std::vector<PointNode*>> groups;
    for (const auto& slot : Nodes()) {
        // Parked nodes all share one position and would otherwise form a group to merge.
        if (!slot || slot->Position() == RemovedNodePosition) continue;
        const auto [it, added] = groupOf.try_emplace(XyKey(slot->Position()), groups.size());
        if (added) groups.emplace_back();
        groups[it->second].push_back(slot.get());
    }
    int removed = 0;
    for (const auto& group : groups) {
        if (group.size() < 2) continue;
        PointNode& kept = *group[0];
        for (std::size_t i = 1; i < group.size(); ++i) {
            PointNode& m = *group[i];
            const std::vector<engine::Connection> entries = m.Connections();
            for (const auto& c : entries) {
                // An entry back to m itself becomes one to the kept node.
                PointNode& t = c.Node == &m ? kept : *c.Node;
                // A link between two members of a group ends up as a connection from the kept node
                // to itself; RoadMeshBuilder removes those of cost 0 from crossroads.
                kept.AddConnection(t, c.Cost);
                t.AddConnection(kept, c.Cost);
            }
            TakeOut(m);
            ++removed;
        }
    }
    return removed;
}

int RoadGraph::SimplifyNearCrossroads(int minCost)
{
    std::vector<PointNode*> present;
    for (const auto& slot : Nodes())
        if (slot && slot->HasConnectionList()) present.push_back(slot.get());
    std::vector<char> visited(NodeCount(), 0);
    std::vector<PointNode*> candidates;
    std::vector<PointNode*> stack;
    // One walk per connected piece of road, each from its first node in list order.
    for (PointNode* root : present) {
        if (visited[root->Index()]) continue;
        PointNode* v = root;
        while (v) {
            visited[v->Index()] = 1;
            const std::size_t k = v->ConnectionCount();
            for (const auto& c : v->Connections()) {
                // Candidates are gathered before anything is removed, so the costs and counts
                // tested here are those of the untouched graph.
                if (k >= 3 && int64_t(c.Cost) <= minCost && c.Node->ConnectionCount() == 2)
                    candidates.push_back(c.Node);
                if (!visited[c.Node->Index()]) stack.push_back(c.Node);
            }
            v = nullptr;
            while (!stack.empty()) {
                PointNode* next = stack.back();
                stack.pop_back();
                if (!visited[next->Index()]) {
                    v = next;
                    break;
                }
            }
        }
    }
    int removed = 0;
    std::unordered_set<PointNode*> seen;
    for (PointNode* c : candidates) {
        // A node between two crossroads is listed once from each side.
        if (!seen.insert(c).second) continue;
        // Earlier removals rewire their neighbours, so the count is taken again; the two reads
        // below need exactly two entries.
        if (c->ConnectionCount() != 2) continue;
        PointNode& p = *c->Connections()[0].Node;
        PointNode& q = *c->Connections()[1].Node;
        // Must come before TakeOut, which clears the list that p and q were read from. The new
        // cost is the straight distance, not the sum of the two old ones.
        Connect(p, q);
        TakeOut(*c);
        ++removed;
    }
    return removed;
}

void RoadGraph::AddNode(engine::Vec2 nodeLoc, engine::Vec2 a, engine::Vec2 b)
{
    pathfinder_.AddWorkItem([this, alive = std::weak_ptr<const bool>(alive_), nodeLoc, a, b] {
        if (alive.expired()) return;
        PointNode* s = GetNearest(Int3::FromVec3({a.x, a.y, 0}));
        PointNode* e = GetNearest(Int3::FromVec3({b.x, b.y, 0}));
        // The nearest nodes are looked up when the item runs, so nodes spliced in by then count
        // too. Without both of them the road stays as it was, since nothing has been unlinked yet.
        if (!s || !e) return;
        s->RemoveConnection(*e);
        e->RemoveConnection(*s);
        PointNode& n = AddNode(Int3::FromVec3({nodeLoc.x, nodeLoc.y, 0}));
        Connect(n, *s);
        Connect(n, *e);
        log.Verbose("Adding node at {0}, between {1} and {2}", n.Position(), s->Position(), e->Position());
    });
}

} // namespace QMX::World

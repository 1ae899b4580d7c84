/*
 * Stores colliders in reusable slots and answers overlap and ray queries on them. Each enabled
 * collider has a leaf in the tree whose payload is its slot index; a query takes candidates from
 * the tree, filters them with Passes, runs the exact shape test, then sorts and copies out what
 * fits. Changes to pose or shape go through Rebuild, which keeps world shape, tree and depth range
 * in step. Queries are const but write shared scratch buffers, so they must run one at a time on a
 * world.
 */
#include "engine/physics2d/PhysicsWorld2D.hpp"

#include <algorithm>
#include <cmath>
#include <stdexcept>
#include <string>
#include <utility>

namespace engine {
namespace {

// Fattening of tree boxes: a collider that moves less than this needs no tree update.
constexpr float kMargin = 0.05f;

// Ids pack a 20-bit slot with a 12-bit generation, so a removed collider's id reads as gone.
constexpr std::uint32_t kSlotBits = 20;
constexpr std::uint32_t kSlotMask = (1u << kSlotBits) - 1;

} // namespace

ColliderId PhysicsWorld2D::IdOf(std::uint32_t index) const
{
    // The slot is stored as index + 1, so no id has the value 0. Index 0 at generation 1 gives (1
    // << 20) | 1 = 1048577.
    return ColliderId{((entries_[index].Generation & 0xFFFu) << kSlotBits) | (index + 1)};
}

PhysicsWorld2D::Entry* PhysicsWorld2D::Find(ColliderId id)
{
    return const_cast<Entry*>(std::as_const(*this).Find(id));
}

// Returns null for the none id, a slot never used, a removed collider, or an id whose generation
// is no longer the slot's. The setters and Remove build on this and ignore such ids, while Get
// throws.
const PhysicsWorld2D::Entry* PhysicsWorld2D::Find(ColliderId id) const
{
    const std::uint32_t slot = id.Value & kSlotMask;
    if (slot == 0 || slot > entries_.size()) return nullptr;
    const Entry& e = entries_[slot - 1];
    if (!e.Live || (e.Generation & 0xFFFu) != (id.Value >> kSlotBits)) return nullptr;
    return &e;
}

const PhysicsWorld2D::Entry& PhysicsWorld2D::Get(ColliderId id) const
{
    const Entry* e = Find(id);
    if (!e) throw std::invalid_argument("No collider with id " + std::to_string(id.Value));
    return *e;
}

ColliderId PhysicsWorld2D::Add(ColliderDesc desc)
{
    // Checked before anything changes, so a bad layer leaves the world as it was. The layer later
    // indexes layerCounts_ and is a shift count in LayerBit.
    if (desc.Layer < 0 || desc.Layer > 31)
        throw std::invalid_argument("Collider layer must be 0-31, got " + std::to_string(desc.Layer));
    std::uint32_t index;
    if (!free_.empty()) {
        index = free_.back();
        free_.pop_back();
    } else {
        if (entries_.size() >= kSlotMask) throw std::length_error("Too many colliders");
        index = static_cast<std::uint32_t>(entries_.size());
        entries_.emplace_back();
    }
    Entry& e = entries_[index];
    e.Desc = std::move(desc);
    e.Live = true;
    e.Enabled = true;
    // A reused slot gets a fresh number, so results follow the order of adding and not the slot
    // index.
    e.Order = nextOrder_++;
    e.Shape.Build(e.Desc.Shape, e.Desc.Pose);
    e.Proxy = tree_.Insert(e.Shape.Bounds(), index, kMargin);
    // The depth range starts afresh when the world is empty and otherwise only widens. Removing a
    // collider does not shrink it, so it may be wider than the live colliders need, which costs a
    // ray query a larger search box but no hits.
    if (count_ == 0)
        minZ_ = maxZ_ = e.Desc.Pose.Z;
    else {
        minZ_ = std::min(minZ_, e.Desc.Pose.Z);
        maxZ_ = std::max(maxZ_, e.Desc.Pose.Z);
    }
    ++count_;
    ++layerCounts_[static_cast<std::size_t>(e.Desc.Layer)];
    return IdOf(index);
}

void PhysicsWorld2D::Remove(ColliderId id)
{
    Entry* e = Find(id);
    if (!e) return;
    // A disabled collider has no leaf, so there may be nothing to take out of the tree.
    if (e->Proxy != DynamicTree::kNull) tree_.Remove(e->Proxy);
    e->Proxy = DynamicTree::kNull;
    // This must come before Desc is reset, which would turn the layer into 0 and lower the wrong
    // count.
    --layerCounts_[static_cast<std::size_t>(e->Desc.Layer)];
    e->Live = false;
    // Makes the ids handed out for this slot stop matching in Find before the slot is reused.
    ++e->Generation;
    e->Desc = {};
    free_.push_back(static_cast<std::uint32_t>(e - entries_.data()));
    --count_;
}

bool PhysicsWorld2D::Contains(ColliderId id) const
{
    return Find(id) != nullptr;
}

void PhysicsWorld2D::Rebuild(Entry& e, std::uint32_t index)
{
    e.Shape.Build(e.Desc.Shape, e.Desc.Pose);
    // A disabled collider still gets its new world shape, so Bounds stays current, but it enters
    // neither the tree nor the depth range until SetEnabled calls this again.
    if (!e.Enabled) return;
    if (e.Proxy == DynamicTree::kNull)
        e.Proxy = tree_.Insert(e.Shape.Bounds(), index, kMargin);
    else
        tree_.Move(e.Proxy, e.Shape.Bounds(), kMargin);
    minZ_ = std::min(minZ_, e.Desc.Pose.Z);
    maxZ_ = std::max(maxZ_, e.Desc.Pose.Z);
}

void PhysicsWorld2D::SetPose(ColliderId id, const Pose2D& pose)
{
    Entry* e = Find(id);
    if (!e || e->Desc.Pose == pose) return;
    e->Desc.Pose = pose;
    Rebuild(*e, static_cast<std::uint32_t>(e - entries_.data()));
}

void PhysicsWorld2D::SetShape(ColliderId id, ShapeDesc shape)
{
    Entry* e = Find(id);
    if (!e) return;
    e->Desc.Shape = std::move(shape);
    Rebuild(*e, static_cast<std::uint32_t>(e - entries_.data()));
}

void PhysicsWorld2D::SetLayer(ColliderId id, int layer)
{
    if (layer < 0 || layer > 31)
        throw std::invalid_argument("Collider layer must be 0-31, got " + std::to_string(layer));
    if (Entry* e = Find(id)) {
        --layerCounts_[static_cast<std::size_t>(e->Desc.Layer)];
        ++layerCounts_[static_cast<std::size_t>(layer)];
        e->Desc.Layer = layer;
    }
}

// Disabled colliders are counted too, so a result above zero does not promise a query hit, while
// zero does rule one out. Mask 5 adds up layers 0 and 2.
std::size_t PhysicsWorld2D::CountOnLayers(LayerMask mask) const
{
    std::size_t n = 0;
    for (std::size_t layer = 0; layer < layerCounts_.size(); ++layer)
        if (mask & (1u << layer)) n += layerCounts_[layer];
    return n;
}

void PhysicsWorld2D::SetTrigger(ColliderId id, bool trigger)
{
    if (Entry* e = Find(id)) e->Desc.IsTrigger = trigger;
}

void PhysicsWorld2D::SetEnabled(ColliderId id, bool enabled)
{
    Entry* e = Find(id);
    // Leaving when the state is unchanged also ensures that the removal below has a leaf to
    // remove.
    if (!e || e->Enabled == enabled) return;
    e->Enabled = enabled;
    const auto index = static_cast<std::uint32_t>(e - entries_.data());
    if (!enabled) {
        tree_.Remove(e->Proxy);
        e->Proxy = DynamicTree::kNull;
    } else
        Rebuild(*e, index);
}

// The reference points into entries_, so an Add that grows the vector invalidates it, and Remove
// resets what it refers to.
const ColliderDesc& PhysicsWorld2D::Desc(ColliderId id) const
{
    return Get(id).Desc;
}

const Aabb& PhysicsWorld2D::Bounds(ColliderId id) const
{
    return Get(id).Shape.Bounds();
}

bool PhysicsWorld2D::Passes(const Entry& e, const QueryFilter& f) const
{
    return e.Enabled && (f.Mask & LayerBit(e.Desc.Layer)) && (f.HitTriggers || !e.Desc.IsTrigger) &&
           e.Desc.Pose.Z >= f.MinDepth && e.Desc.Pose.Z <= f.MaxDepth;
}

// Gathers all matches before cutting to out.size(), so a short buffer receives the colliders added
// first and not those the tree happened to reach first. The tree's boxes are fattened, so test has
// to decide the real overlap.
template <class Test>
std::size_t PhysicsWorld2D::Collect(const Aabb& box, std::span<ColliderId> out, const QueryFilter& filter,
                                    Test&& test) const
{
    if (out.empty() || CountOnLayers(filter.Mask) == 0) return 0;
    scratch_.clear();
    tree_.Query(box, [&](std::uint32_t index) {
        const Entry& e = entries_[index];
        if (Passes(e, filter) && test(e)) scratch_.push_back(index);
        return true;
    });
    std::sort(scratch_.begin(), scratch_.end(),
              [this](std::uint32_t a, std::uint32_t b) { return entries_[a].Order < entries_[b].Order; });
    const std::size_t n = std::min(scratch_.size(), out.size());
    for (std::size_t i = 0; i < n; ++i)
        out[i] = IdOf(scratch_[i]);
    return n;
}

std::size_t PhysicsWorld2D::OverlapPoint(Vec2 point, std::span<ColliderId> out, const QueryFilter& filter) const
{
    return Collect(Aabb{point, point}, out, filter, [&](const Entry& e) { return e.Shape.ContainsPoint(point); });
}

std::size_t PhysicsWorld2D::OverlapCircle(Vec2 center, float radius, std::span<ColliderId> out,
                                          const QueryFilter& filter) const
{
    return Collect(Aabb::Around(center, radius), out, filter,
                   [&](const Entry& e) { return e.Shape.OverlapsCircle(center, radius); });
}

// Throws for an id that is not live, unlike the other queries' empty answers. The collider is left
// out of its own results by address, and it may itself be disabled, since its shape is kept up to
// date.
std::size_t PhysicsWorld2D::OverlapCollider(ColliderId id, std::span<ColliderId> out, const QueryFilter& filter) const
{
    const Entry& self = Get(id);
    return Collect(self.Shape.Bounds(), out, filter,
                   [&](const Entry& e) { return &e != &self && e.Shape.Overlaps(self.Shape); });
}

std::size_t PhysicsWorld2D::GetRayIntersectionAll(const Ray3& ray, float maxDistance, std::span<RayHit2D> out,
                                                  const QueryFilter& filter) const
{
    // A ray almost parallel to the depth planes would divide by nearly zero in distanceTo. This
    // also catches a zero direction before it is normalised.
    if (out.empty() || count_ == 0 || std::fabs(ray.Direction.z) < 1e-12f) return 0;
    const float len = ray.Direction.Length();
    const Vec3 dir = ray.Direction / len;
    // The ray meets the colliders' planes between these distances; their points span the box to look in.
    auto distanceTo = [&](float z) { return (z - ray.Origin.z) / dir.z; };
    // The smaller and larger distance are picked because the ray may run toward lower z. From z =
    // -10 straight toward +z with colliders at depths 0 to 5, t0 is 10 and t1 is 15; a maxDistance
    // of 8 makes t1 8 and nothing can be hit.
    const float t0 = std::max(std::min(distanceTo(minZ_), distanceTo(maxZ_)), 0.0f);
    const float t1 = std::min(std::max(distanceTo(minZ_), distanceTo(maxZ_)), maxDistance);
    if (t0 > t1) return 0;
    Aabb box;
    box.Add((ray.Origin + dir * t0).xy());
    box.Add((ray.Origin + dir * t1).xy());

    hitScratch_.clear();
    tree_.Query(box, [&](std::uint32_t index) {
        const Entry& e = entries_[index];
        if (!Passes(e, filter)) return true;
        // The box covers the whole depth range, so each candidate is tested again at the point
        // where the ray crosses its own plane.
        const float t = distanceTo(e.Desc.Pose.Z);
        if (t < 0 || t > maxDistance) return true;
        const Vec2 p = (ray.Origin + dir * t).xy();
        if (e.Shape.ContainsPoint(p)) hitScratch_.push_back({IdOf(index), e.Desc.Owner, p, t});
        return true;
    });
    // Nearest first; at equal distance, in the order the colliders were added.
    std::sort(hitScratch_.begin(), hitScratch_.end(), [this](const RayHit2D& a, const RayHit2D& b) {
        // Distance depends only on the collider's depth, so colliders at the same depth compare
        // exactly equal and fall to the order of adding.
        if (a.Distance != b.Distance) return a.Distance < b.Distance;
        return entries_[(a.Collider.Value & kSlotMask) - 1].Order < entries_[(b.Collider.Value & kSlotMask) - 1].Order;
    });
    const std::size_t n = std::min(hitScratch_.size(), out.size());
    std::copy_n(hitScratch_.begin(), n, out.begin());
    return n;
}

std::optional<RayHit2D> PhysicsWorld2D::GetRayIntersection(const Ray3& ray, float maxDistance,
                                                           const QueryFilter& filter) const
{
    RayHit2D hit;
    // One slot is enough for the nearest hit, because all hits are sorted before they are cut to
    // the span.
    if (GetRayIntersectionAll(ray, maxDistance, std::span<RayHit2D>(&hit, 1), filter) == 0) return std::nullopt;
    return hit;
}

} // namespace engine

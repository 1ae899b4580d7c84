#pragma once
/// The 2D collider world: colliders on layers, point/circle/collider overlaps and camera-ray hits.

#include <array>
#include <cstdint>
#include <limits>
#include <optional>
#include <span>
#include <vector>

#include "engine/math/Vector.hpp"
#include "engine/physics2d/DynamicTree.hpp"
#include "engine/physics2d/Shapes.hpp"

namespace engine {

using LayerMask = std::uint32_t;
inline constexpr LayerMask kAllLayers = 0xFFFFFFFFu;
constexpr LayerMask LayerBit(int layer)
{
    return 1u << static_cast<unsigned>(layer);
}

/// Handle of a collider in a world; 0 is none.
struct ColliderId
{
    std::uint32_t Value = 0;
    explicit operator bool() const { return Value != 0; }
    bool operator==(const ColliderId&) const = default;
};

struct ColliderDesc
{
    ShapeDesc Shape;
    Pose2D Pose;
    int Layer = 0; // 0..31
    bool IsTrigger = false;
    void* Owner = nullptr; // what the collider belongs to (a component), handed back in results
};

/// Which colliders a query sees.
struct QueryFilter
{
    LayerMask Mask = kAllLayers;
    bool HitTriggers = true;
    float MinDepth = std::numeric_limits<float>::lowest();
    float MaxDepth = std::numeric_limits<float>::max();
};

struct Ray3
{
    Vec3 Origin;
    Vec3 Direction;
};

struct RayHit2D
{
    ColliderId Collider;
    void* Owner = nullptr;
    Vec2 Point;
    float Distance = 0; // along the ray
};

class PhysicsWorld2D
{
public:
    ColliderId Add(ColliderDesc desc);
    void Remove(ColliderId id);
    bool Contains(ColliderId id) const;

    /// Moves a collider to its object's new pose; the world sees it at once.
    void SetPose(ColliderId id, const Pose2D& pose);
    void SetShape(ColliderId id, ShapeDesc shape);
    void SetLayer(ColliderId id, int layer);
    void SetTrigger(ColliderId id, bool trigger);
    void SetEnabled(ColliderId id, bool enabled);
    const ColliderDesc& Desc(ColliderId id) const;
    const Aabb& Bounds(ColliderId id) const;

    // Queries write at most out.size() results and return how many they wrote, in the order colliders
    // were added.
    std::size_t OverlapPoint(Vec2 point, std::span<ColliderId> out, const QueryFilter& filter = {}) const;
    std::size_t OverlapCircle(Vec2 center, float radius, std::span<ColliderId> out,
                              const QueryFilter& filter = {}) const;
    std::size_t OverlapCollider(ColliderId id, std::span<ColliderId> out, const QueryFilter& filter = {}) const;
    /// Every collider the ray passes through at the collider's own depth, nearest first.
    std::size_t GetRayIntersectionAll(const Ray3& ray, float maxDistance, std::span<RayHit2D> out,
                                      const QueryFilter& filter = {}) const;
    std::optional<RayHit2D> GetRayIntersection(const Ray3& ray, float maxDistance,
                                               const QueryFilter& filter = {}) const;

    std::size_t Count() const { return count_; }
    /// Colliders on any of the mask's layers.
    std::size_t CountOnLayers(LayerMask mask) const;

private:
    struct Entry
    {
        ColliderDesc Desc;
        WorldShape Shape;
        std::int32_t Proxy = DynamicTree::kNull;
        std::uint32_t Generation = 1;
        std::uint64_t Order = 0; // when it was added, for stable result order
        bool Live = false;
        bool Enabled = true;
    };

    Entry* Find(ColliderId id);
    const Entry* Find(ColliderId id) const;
    const Entry& Get(ColliderId id) const;
    ColliderId IdOf(std::uint32_t index) const;
    void Rebuild(Entry& e, std::uint32_t index);
    bool Passes(const Entry& e, const QueryFilter& f) const;
    template <class Test>
    std::size_t Collect(const Aabb& box, std::span<ColliderId> out, const QueryFilter& filter, Test&& test) const;

    std::vector<Entry> entries_;
    std::vector<std::uint32_t> free_;
    DynamicTree tree_;
    std::uint64_t nextOrder_ = 0;
    std::size_t count_ = 0;
    // Live colliders per layer: a query whose mask names only empty layers answers without walking the tree.
    std::array<std::uint32_t, 32> layerCounts_{};
    float minZ_ = 0, maxZ_ = 0;
    mutable std::vector<std::uint32_t> scratch_;
    mutable std::vector<RayHit2D> hitScratch_;
};

} // namespace engine

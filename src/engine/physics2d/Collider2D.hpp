#pragma once
/// 2D colliders on scene objects, kept in the shared collider world; Physics2D answers queries over them.

#include <span>
#include <vector>

#include "engine/physics2d/PhysicsWorld2D.hpp"
#include "engine/scene/Component.hpp"

namespace engine {

class Collider2D : public Component
{
public:
    ~Collider2D() override;

    bool IsTrigger() const { return trigger_; }
    void SetTrigger(bool on);
    Vec2 Offset() const { return offset_; }
    void SetOffset(Vec2 offset);
    ColliderId Id() const { return id_; }
    /// The world-space box around the collider as of the last sync.
    Aabb Bounds() const;

    /// Brings the collider up to date with its object's transform and layer.
    void SyncTransform();

protected:
    virtual ShapeDesc Shape() const = 0;
    void ShapeChanged();
    void OnEnable() override;
    void OnDisable() override;

private:
    Pose2D CurrentPose() const;
    ColliderId id_;
    bool trigger_ = false;
    Vec2 offset_;
    int layer_ = -1;
};

class CircleCollider2D final : public Collider2D
{
public:
    float Radius() const { return radius_; }
    void SetRadius(float r)
    {
        radius_ = r;
        ShapeChanged();
    }

protected:
    ShapeDesc Shape() const override { return ShapeDesc::Circle(radius_, Offset()); }

private:
    float radius_ = 0.5f;
};

class BoxCollider2D final : public Collider2D
{
public:
    Vec2 Size() const { return size_; }
    void SetSize(Vec2 s)
    {
        size_ = s;
        ShapeChanged();
    }

protected:
    ShapeDesc Shape() const override { return ShapeDesc::Box(size_, Offset()); }

private:
    Vec2 size_{1, 1};
};

class PolygonCollider2D final : public Collider2D
{
public:
    int PathCount() const { return static_cast<int>(paths_.size()); }
    const std::vector<Vec2>& GetPath(int i) const { return paths_.at(static_cast<std::size_t>(i)); }
    void SetPaths(std::vector<std::vector<Vec2>> paths)
    {
        paths_ = std::move(paths);
        ShapeChanged();
    }

protected:
    ShapeDesc Shape() const override { return ShapeDesc::Polygon(paths_, Offset()); }

private:
    std::vector<std::vector<Vec2>> paths_{{{-0.5f, -0.5f}, {0.5f, -0.5f}, {0.5f, 0.5f}, {-0.5f, 0.5f}}};
};

class EdgeCollider2D final : public Collider2D
{
public:
    const std::vector<Vec2>& Points() const { return points_; }
    void SetPoints(std::vector<Vec2> points)
    {
        points_ = std::move(points);
        ShapeChanged();
    }
    float EdgeRadius() const { return radius_; }
    void SetEdgeRadius(float r)
    {
        radius_ = r;
        ShapeChanged();
    }

protected:
    ShapeDesc Shape() const override { return ShapeDesc::Edge(points_, radius_, Offset()); }

private:
    std::vector<Vec2> points_{{-0.5f, 0}, {0.5f, 0}};
    float radius_ = 0;
};

/// Queries over every enabled collider on scene objects, with results as colliders.
class Physics2D
{
public:
    static PhysicsWorld2D& World();
    /// Moves every collider to its object's current transform; call after moving objects, before asking.
    static void SyncTransforms();
    static Collider2D* ColliderOf(ColliderId id);

    static std::size_t OverlapPoint(Vec2 p, std::span<Collider2D*> out, const QueryFilter& f = {});
    static std::size_t OverlapCircle(Vec2 c, float r, std::span<Collider2D*> out, const QueryFilter& f = {});
    static std::size_t OverlapCollider(const Collider2D& c, std::span<Collider2D*> out, const QueryFilter& f = {});
    static std::size_t GetRayIntersectionAll(const Ray3& ray, float distance, std::span<RayHit2D> out,
                                             const QueryFilter& f = {});

private:
    friend class Collider2D;
    static std::vector<Collider2D*>& Registered();
};

} // namespace engine

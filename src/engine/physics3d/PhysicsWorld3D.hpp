#pragma once
/// The 3D rigid-body world: bodies with box or triangle-mesh colliders, fixed steps, ray casts, sphere
/// overlaps, impulses and contact events. Bullet does the work behind it; no Bullet type shows here.

#include <cstdint>
#include <memory>
#include <optional>
#include <span>
#include <vector>

#include "engine/math/Quaternion.hpp"
#include "engine/math/Vector.hpp"
#include "engine/signals/Event.hpp"

namespace engine {

/// Handle of a body in a world; 0 is none. A removed body's handle never names another body.
struct BodyId
{
    std::uint32_t Value = 0;
    explicit operator bool() const { return Value != 0; }
    bool operator==(const BodyId&) const = default;
};

enum class BodyKind
{
    Static,    // never moves
    Dynamic,   // moved by the simulation
    Kinematic, // moved by its owner; pushes dynamic bodies, is not pushed
};

/// A collider's shape in the body's own space, centred on the body.
struct ShapeDesc3D
{
    enum class Kind
    {
        Box,
        Sphere,
        TriangleMesh, // static bodies only
    };
    Kind Type = Kind::Box;
    Vec3 Size{1, 1, 1}; // box: full edge lengths
    float Radius = 0.5f;
    std::vector<Vec3> Vertices; // triangle mesh
    std::vector<std::uint32_t> Indices;

    static ShapeDesc3D Box(Vec3 size)
    {
        ShapeDesc3D s;
        s.Size = size;
        return s;
    }
    static ShapeDesc3D Sphere(float radius)
    {
        ShapeDesc3D s;
        s.Type = Kind::Sphere;
        s.Radius = radius;
        return s;
    }
    static ShapeDesc3D Mesh(std::vector<Vec3> vertices, std::vector<std::uint32_t> indices)
    {
        ShapeDesc3D s;
        s.Type = Kind::TriangleMesh;
        s.Vertices = std::move(vertices);
        s.Indices = std::move(indices);
        return s;
    }
};

using LayerMask3D = std::uint32_t;
inline constexpr LayerMask3D kAllLayers3D = 0xFFFFFFFFu;

struct BodyDesc
{
    ShapeDesc3D Shape;
    BodyKind Kind = BodyKind::Dynamic;
    Vec3 Position;
    Quaternion Rotation;
    float Mass = 1; // dynamic bodies; above 0
    float Drag = 0; // linear: the velocity loses Drag x step of itself each step
    float AngularDrag = 0.05f;
    float Friction = 0.6f;
    float Restitution = 0;
    bool UseGravity = true;
    /// Reports what enters it and pushes nothing.
    bool IsTrigger = false;
    /// Seen by ray casts and overlaps only: touches no body and reports no contact (a drag surface).
    bool QueryOnly = false;
    int Layer = 0;         // 0..31, for query masks
    void* Owner = nullptr; // handed back in results (a component)
};

struct RayHit3D
{
    BodyId Body;
    void* Owner = nullptr;
    Vec3 Point;
    Vec3 Normal;
    float Distance = 0;
};

/// Axis-aligned box around a body, in world space.
struct Bounds3D
{
    Vec3 Min, Max;
    Vec3 Size() const { return Max - Min; }
    Vec3 Center() const { return (Min + Max) * 0.5f; }
};

class PhysicsWorld3D
{
public:
    static constexpr float kFixedStep = 1.0f / 60.0f;
    /// A long frame runs at most this many steps; the rest of its time is dropped rather than spiralling.
    static constexpr int kMaxStepsPerCall = 8;

    explicit PhysicsWorld3D(Vec3 gravity = {0, -9.81f, 0});
    ~PhysicsWorld3D();
    PhysicsWorld3D(const PhysicsWorld3D&) = delete;
    PhysicsWorld3D& operator=(const PhysicsWorld3D&) = delete;

    /// Throws std::invalid_argument for a shape or mass the world cannot simulate (empty mesh on a moving
    /// body, non-positive size or mass, a layer outside 0..31).
    BodyId Add(const BodyDesc& desc);
    void Remove(BodyId id);
    bool Contains(BodyId id) const;
    std::size_t Count() const;
    void* Owner(BodyId id) const;
    BodyKind Kind(BodyId id) const;
    bool IsTrigger(BodyId id) const;

    Vec3 Position(BodyId id) const;
    Quaternion Rotation(BodyId id) const;
    /// Moves the body at once (a teleport); a kinematic body moved this way sweeps along over the next step.
    void SetPose(BodyId id, Vec3 position, Quaternion rotation);
    Vec3 Velocity(BodyId id) const;
    void SetVelocity(BodyId id, Vec3 v);
    Vec3 AngularVelocity(BodyId id) const;
    void SetAngularVelocity(BodyId id, Vec3 w);
    float Mass(BodyId id) const;
    void SetMass(BodyId id, float mass);
    float Drag(BodyId id) const;
    void SetDrag(BodyId id, float drag);
    bool UseGravity(BodyId id) const;
    void SetUseGravity(BodyId id, bool on);
    Bounds3D Bounds(BodyId id) const;
    bool IsSleeping(BodyId id) const;

    /// A change of momentum (mass x velocity), at the centre of mass.
    void AddImpulse(BodyId id, Vec3 impulse);
    /// A change of velocity whatever the mass.
    void AddVelocityChange(BodyId id, Vec3 dv);
    void AddAngularVelocityChange(BodyId id, Vec3 dw);
    /// An impulse away from `centre`, falling off linearly to nothing at `radius`; the centre is taken
    /// `upwardsModifier` below itself so the push also lifts.
    void AddExplosionImpulse(BodyId id, float strength, Vec3 centre, float radius, float upwardsModifier = 0);

    Vec3 Gravity() const;
    void SetGravity(Vec3 g);

    /// Runs as many fixed steps as `dt` and the time left over from earlier calls make; returns how many.
    int Step(float dt);
    /// One fixed step now.
    void StepOnce();
    /// Before each fixed step, with the step's length: where owners steer their bodies.
    Event<float> BeforeStep;
    /// After each fixed step: two bodies that began or stopped touching (triggers included).
    Event<BodyId, BodyId> ContactBegan;
    Event<BodyId, BodyId> ContactEnded;

    /// Every body the ray passes, up to out.size(), nearest first; returns how many were written.
    std::size_t RayCastAll(Vec3 origin, Vec3 direction, float maxDistance, std::span<RayHit3D> out,
                           LayerMask3D mask = kAllLayers3D) const;
    std::optional<RayHit3D> RayCast(Vec3 origin, Vec3 direction, float maxDistance,
                                    LayerMask3D mask = kAllLayers3D) const;
    /// Bodies whose collider overlaps the sphere, up to out.size(), in the order they were added.
    std::size_t OverlapSphere(Vec3 centre, float radius, std::span<BodyId> out, LayerMask3D mask = kAllLayers3D) const;

private:
    struct Impl;
    std::unique_ptr<Impl> impl_;
};

} // namespace engine

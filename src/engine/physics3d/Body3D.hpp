#pragma once
/// 3D physics on scene objects: a PhysicsScene3D owns the world and steps it each frame; a Body3D on an object
/// below it is one rigid body whose pose the object's transform follows. The world is simulated around the
/// scene's own object (where it stood when its first body joined), so a stage far out in the scene keeps full
/// precision.

#include <span>
#include <vector>

#include "engine/physics3d/PhysicsWorld3D.hpp"
#include "engine/scene/Component.hpp"

namespace engine {

class Body3D;
class IFrameClock;

struct BodyHit3D
{
    Body3D* Body = nullptr;
    Vec3 Point;
    Vec3 Normal;
    float Distance = 0;
};

class PhysicsScene3D final : public Component
{
public:
    PhysicsScene3D();
    ~PhysicsScene3D() override;

    PhysicsWorld3D& World() { return world_; }
    const PhysicsWorld3D& World() const { return world_; }
    /// The scene point the world's origin stands for; world positions are relative to it.
    Vec3 Origin() const { return origin_; }
    /// The clock Update steps by; without one the world moves only through Step.
    void SetClock(const IFrameClock* clock) { clock_ = clock; }
    /// Steps the world by `dt` (in fixed steps) and moves the objects of moving bodies to their bodies.
    int Step(float dt);

    /// Every body the ray passes, nearest first, up to out.size().
    std::size_t RayCastAll(Vec3 origin, Vec3 direction, float maxDistance, std::span<BodyHit3D> out,
                           LayerMask3D mask = kAllLayers3D) const;
    /// Bodies overlapping the sphere, in the order they were added, up to out.size().
    std::size_t OverlapSphere(Vec3 centre, float radius, std::span<Body3D*> out, LayerMask3D mask = kAllLayers3D) const;
    Body3D* BodyOf(BodyId id) const;

    /// Before each fixed step, with its length: where bodies are steered.
    Event<float>& BeforeStep() { return world_.BeforeStep; }

protected:
    void Update() override;

private:
    friend class Body3D;
    void Register(Body3D& body);
    void Unregister(Body3D& body);
    void SyncStillBodies();
    /// While no body is in it, the origin follows the object: fixed where it stood when the first joined.
    void Place();

    PhysicsWorld3D world_;
    Vec3 origin_;
    const IFrameClock* clock_ = nullptr;
    std::vector<Body3D*> bodies_;
    Subscription began_, ended_;
    mutable std::vector<RayHit3D> hits_;
    mutable std::vector<BodyId> ids_;
};

/// One rigid body with one collider, set up before the object is enabled; while enabled it lives in the
/// PhysicsScene3D above it. Its box is `Size` times the object's scale.
class Body3D final : public Component
{
public:
    ~Body3D() override;

    // Set before the body is enabled.
    BodyKind Kind = BodyKind::Dynamic;
    ShapeDesc3D Shape;
    float Mass = 1;
    float Drag = 0;
    float AngularDrag = 0.05f;
    float Friction = 0.6f;
    float Restitution = 0;
    bool StartsWithGravity = true;
    bool IsTrigger = false;
    bool QueryOnly = false;
    int Layer = 0;

    /// In a physics world now.
    bool IsLive() const { return scene_ != nullptr && id_; }
    BodyId Id() const { return id_; }
    PhysicsScene3D* Scene() const { return scene_; }

    Vec3 Position() const;
    Quaternion Rotation() const;
    /// Puts the body and its object at a pose at once.
    void SetPose(Vec3 position, Quaternion rotation);
    Vec3 Velocity() const;
    void SetVelocity(Vec3 v);
    Vec3 AngularVelocity() const;
    void SetAngularVelocity(Vec3 w);
    float CurrentMass() const;
    void SetMass(float mass);
    float CurrentDrag() const;
    void SetDrag(float drag);
    bool UseGravity() const;
    void SetUseGravity(bool on);
    Bounds3D Bounds() const;
    void AddImpulse(Vec3 impulse);
    void AddVelocityChange(Vec3 dv);
    void AddAngularVelocityChange(Vec3 dw);
    void AddExplosionImpulse(float strength, Vec3 centre, float radius, float upwardsModifier = 0);

    /// Another body began or stopped touching this one (either may be a trigger).
    Event<Body3D&> ContactBegan;
    Event<Body3D&> ContactEnded;

protected:
    void OnEnable() override;
    void OnDisable() override;

private:
    friend class PhysicsScene3D;
    void Leave();

    PhysicsScene3D* scene_ = nullptr;
    BodyId id_;
    Vec3 placedAt_;
    Quaternion placedRotation_;
};

} // namespace engine

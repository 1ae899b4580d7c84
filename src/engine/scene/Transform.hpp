#pragma once
/// Position, rotation and scale of a scene object, local to its parent, with world-space views.

#include <cstdint>

#include "engine/math/Quaternion.hpp"
#include "engine/math/Vector.hpp"

namespace engine {

class SceneObject;

class Transform
{
public:
    explicit Transform(SceneObject& owner) : owner_(&owner) {}
    Transform(const Transform&) = delete;
    Transform& operator=(const Transform&) = delete;

    SceneObject& Object() const { return *owner_; }
    /// The parent's transform, or nullptr at the root.
    Transform* Parent() const;

    Vec3 LocalPosition() const { return localPosition_; }
    void SetLocalPosition(Vec3 p)
    {
        localPosition_ = p;
        ++version_;
    }
    Quaternion LocalRotation() const { return localRotation_; }
    void SetLocalRotation(Quaternion q)
    {
        localRotation_ = q;
        ++version_;
    }
    Vec3 LocalScale() const { return localScale_; }
    void SetLocalScale(Vec3 s)
    {
        localScale_ = s;
        ++version_;
    }
    Vec3 LocalEulerAngles() const { return localRotation_.EulerAngles(); }
    void SetLocalEulerAngles(Vec3 degrees) { SetLocalRotation(Quaternion::Euler(degrees)); }

    Vec3 Position() const;
    void SetPosition(Vec3 world);
    Quaternion Rotation() const;
    void SetRotation(Quaternion world);
    Vec3 EulerAngles() const { return Rotation().EulerAngles(); }
    void SetEulerAngles(Vec3 degrees) { SetRotation(Quaternion::Euler(degrees)); }
    /// World scale as the product of the scales up the chain (exact without rotated non-uniform scale).
    Vec3 LossyScale() const;

    Vec3 TransformPoint(Vec3 local) const;
    Vec3 InverseTransformPoint(Vec3 world) const;
    Vec3 TransformDirection(Vec3 local) const { return Rotation() * local; }
    Vec3 InverseTransformDirection(Vec3 world) const { return Rotation().Inverse() * world; }

    Vec3 Right() const { return TransformDirection({1, 0, 0}); }
    Vec3 Up() const { return TransformDirection({0, 1, 0}); }
    Vec3 Forward() const { return TransformDirection({0, 0, 1}); }
    void Translate(Vec3 worldOffset) { SetPosition(Position() + worldOffset); }

    /// Counts changes of this transform's own pose (not its parents'), so watchers can tell "changed since I
    /// last looked" without anyone clearing a flag.
    std::uint32_t Version() const { return version_; }

private:
    SceneObject* owner_;
    Vec3 localPosition_{};
    Quaternion localRotation_{};
    Vec3 localScale_ = Vec3::One();
    std::uint32_t version_ = 0;
};

} // namespace engine

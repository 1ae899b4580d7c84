/*
 * Computes world poses by walking up the parent chain on each call. Nothing is cached, so an
 * ancestor's move shows in the next read. World setters store a local value worked out from the
 * parent's current pose.
 */
#include "engine/scene/Transform.hpp"

#include "engine/scene/SceneObject.hpp"

namespace engine {

namespace {

// Zero gives 0, not infinity, so a flattened axis maps back to 0.
float SafeInverse(float v)
{
    return v == 0.0f ? 0.0f : 1.0f / v;
}

} // namespace

Transform* Transform::Parent() const
{
    SceneObject* parent = owner_->Parent();
    return parent ? &parent->Transform() : nullptr;
}

Vec3 Transform::TransformPoint(Vec3 local) const
{
    // Applied one level at a time, so any chain of scales and rotations comes out exact.
    const Vec3 p = localPosition_ + localRotation_ * Vec3::Scale(localScale_, local);
    const Transform* parent = Parent();
    return parent ? parent->TransformPoint(p) : p;
}

Vec3 Transform::InverseTransformPoint(Vec3 world) const
{
    const Transform* parent = Parent();
    // Ancestors are undone first, then this level, the reverse of TransformPoint.
    const Vec3 p = parent ? parent->InverseTransformPoint(world) : world;
    const Vec3 unrotated = localRotation_.Inverse() * (p - localPosition_);
    return {unrotated.x * SafeInverse(localScale_.x), unrotated.y * SafeInverse(localScale_.y),
            unrotated.z * SafeInverse(localScale_.z)};
}

Vec3 Transform::Position() const
{
    const Transform* parent = Parent();
    return parent ? parent->TransformPoint(localPosition_) : localPosition_;
}

void Transform::SetPosition(Vec3 world)
{
    const Transform* parent = Parent();
    // Under an unrotated root at x = 10 with scale 2, world x = 14 is stored as 2.
    localPosition_ = parent ? parent->InverseTransformPoint(world) : world;
    ++version_;
}

Quaternion Transform::Rotation() const
{
    const Transform* parent = Parent();
    return parent ? parent->Rotation() * localRotation_ : localRotation_;
}

void Transform::SetRotation(Quaternion world)
{
    const Transform* parent = Parent();
    // Solves world = parent * local, hence the inverse on the left.
    localRotation_ = parent ? parent->Rotation().Inverse() * world : world;
    ++version_;
}

Vec3 Transform::LossyScale() const
{
    const Transform* parent = Parent();
    // Rotation is ignored: unit scale under (2, 1, 1) gives (2, 1, 1) even when turned 90 degrees.
    return parent ? Vec3::Scale(parent->LossyScale(), localScale_) : localScale_;
}

} // namespace engine

#pragma once
/// Tweens of a scene object's transform, tied to the object: they end quietly when it is destroyed and hold
/// still while it is inactive.

#include "engine/scene/SceneObject.hpp"
#include "engine/tween/TweenManager.hpp"

namespace engine {

class TransformTweens
{
public:
    explicit TransformTweens(TweenManager& tweens) : tweens_(tweens) {}

    TweenerHandle<Vec3> Move(Transform& t, Vec3 to, float duration);
    TweenerHandle<Vec3> LocalMove(Transform& t, Vec3 to, float duration);
    TweenerHandle<Vec3> Scale(Transform& t, Vec3 to, float duration);
    TweenerHandle<Vec3> Scale(Transform& t, float to, float duration) { return Scale(t, Vec3{to, to, to}, duration); }
    /// Turns to Euler angles (degrees) by the shortest way per axis from the angles now.
    TweenerHandle<Vec3> LocalRotate(Transform& t, Vec3 eulerTo, float duration);
    TweenHandle PunchScale(Transform& t, Vec3 punch, float duration, int vibrato = 10, float elasticity = 1);
    TweenHandle PunchPosition(Transform& t, Vec3 punch, float duration, int vibrato = 10, float elasticity = 1);
    TweenHandle ShakePosition(Transform& t, float duration, Vec3 strength, int vibrato = 10, float randomness = 90,
                              std::uint32_t seed = 0);
    TweenHandle Path(Transform& t, std::vector<Vec3> waypoints, float duration, PathType type = PathType::Linear,
                     int resolution = 10);

    /// Ties any tween to an object's life and activity.
    static void Link(const TweenHandle& h, SceneObject& owner);

private:
    TweenManager& tweens_;
};

} // namespace engine

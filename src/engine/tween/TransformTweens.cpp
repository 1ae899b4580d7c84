/*
 * Builds tweens that read and write one property of a scene object's transform. The creating
 * methods share one path: Bind wraps the property in a getter and a setter, the tween manager
 * makes the tween from them, and Link ties its handle to the owning object before it is returned.
 * Bind and Link capture a Ref to the object, not a reference to the transform, so liveness can be
 * checked on each later call.
 */
#include "engine/tween/TransformTweens.hpp"

#include <cmath>

namespace engine {

// The second test checks IsAlive() before Get(), since the object may be gone when it runs. The
// lambdas hold their own copies of the Ref, so they can outlast this call.
void TransformTweens::Link(const TweenHandle& h, SceneObject& owner)
{
    Ref<SceneObject> ref(owner);
    h.SetTarget(&owner).SetLink([ref] { return ref.IsAlive(); },
                                [ref] { return ref.IsAlive() && ref.Get()->ActiveInHierarchy(); },
                                LinkBehaviour::PauseOnDisable);
}

namespace {

// Getters and setters go through a weak handle, so a tween never touches a destroyed transform.
template <class Get, class Set> auto Bind(Transform& t, Get get, Set set)
{
    Ref<SceneObject> ref(t.Object());
    // The transform is looked up afresh on each call; once the object is gone, reads give Vec3{}
    // and writes do nothing.
    auto getter = [ref, get] { return ref.IsAlive() ? get(ref.Get()->Transform()) : Vec3{}; };
    auto setter = [ref, set](const Vec3& v) {
        if (ref.IsAlive()) set(ref.Get()->Transform(), v);
    };
    // Converting here gives the same pair type whatever lambdas the caller passes.
    return std::pair{TweenGetter<Vec3>(getter), TweenSetter<Vec3>(setter)};
}

} // namespace

TweenerHandle<Vec3> TransformTweens::Move(Transform& t, Vec3 to, float duration)
{
    auto [g, s] = Bind(
        t, [](Transform& x) { return x.Position(); }, [](Transform& x, Vec3 v) { x.SetPosition(v); });
    auto h = tweens_.To<Vec3>(g, s, to, duration);
    Link(h, t.Object());
    return h;
}

TweenerHandle<Vec3> TransformTweens::LocalMove(Transform& t, Vec3 to, float duration)
{
    auto [g, s] = Bind(
        t, [](Transform& x) { return x.LocalPosition(); }, [](Transform& x, Vec3 v) { x.SetLocalPosition(v); });
    auto h = tweens_.To<Vec3>(g, s, to, duration);
    Link(h, t.Object());
    return h;
}

TweenerHandle<Vec3> TransformTweens::Scale(Transform& t, Vec3 to, float duration)
{
    auto [g, s] = Bind(
        t, [](Transform& x) { return x.LocalScale(); }, [](Transform& x, Vec3 v) { x.SetLocalScale(v); });
    auto h = tweens_.To<Vec3>(g, s, to, duration);
    Link(h, t.Object());
    return h;
}

// The target is fixed from the angles at the time of this call; turning the object afterwards does
// not change it.
TweenerHandle<Vec3> TransformTweens::LocalRotate(Transform& t, Vec3 eulerTo, float duration)
{
    // Each target angle moves to within 180 degrees of the current one, so the turn takes the short way.
    const Vec3 from = t.LocalEulerAngles();
    // Adds the whole turns that bring b nearest to a: from 350 to 10 gives 370, a turn of +20, and
    // from 10 to 350 gives -10. A target of 360 from 0 becomes 0, so a full turn cannot be asked
    // for this way.
    auto near = [](float a, float b) { return b + std::round((a - b) / 360.0f) * 360.0f; };
    const Vec3 to{near(from.x, eulerTo.x), near(from.y, eulerTo.y), near(from.z, eulerTo.z)};
    auto [g, s] = Bind(
        t, [](Transform& x) { return x.LocalEulerAngles(); }, [](Transform& x, Vec3 v) { x.SetLocalEulerAngles(v); });
    auto h = tweens_.To<Vec3>(g, s, to, duration);
    Link(h, t.Object());
    return h;
}

TweenHandle TransformTweens::PunchScale(Transform& t, Vec3 punch, float duration, int vibrato, float elasticity)
{
    auto [g, s] = Bind(
        t, [](Transform& x) { return x.LocalScale(); }, [](Transform& x, Vec3 v) { x.SetLocalScale(v); });
    auto h = tweens_.Punch<Vec3>(g, s, punch, duration, vibrato, elasticity);
    Link(h, t.Object());
    return h;
}

TweenHandle TransformTweens::PunchPosition(Transform& t, Vec3 punch, float duration, int vibrato, float elasticity)
{
    auto [g, s] = Bind(
        t, [](Transform& x) { return x.LocalPosition(); }, [](Transform& x, Vec3 v) { x.SetLocalPosition(v); });
    auto h = tweens_.Punch<Vec3>(g, s, punch, duration, vibrato, elasticity);
    Link(h, t.Object());
    return h;
}

TweenHandle TransformTweens::ShakePosition(Transform& t, float duration, Vec3 strength, int vibrato, float randomness,
                                           std::uint32_t seed)
{
    auto [g, s] = Bind(
        t, [](Transform& x) { return x.LocalPosition(); }, [](Transform& x, Vec3 v) { x.SetLocalPosition(v); });
    auto h = tweens_.Shake(g, s, duration, strength, vibrato, randomness, true, seed);
    Link(h, t.Object());
    return h;
}

TweenHandle TransformTweens::Path(Transform& t, std::vector<Vec3> waypoints, float duration, PathType type,
                                  int resolution)
{
    auto [g, s] = Bind(
        t, [](Transform& x) { return x.Position(); }, [](Transform& x, Vec3 v) { x.SetPosition(v); });
    // The waypoints are this method's own copy, so moving them on avoids a second one.
    auto h = tweens_.Path(g, s, std::move(waypoints), duration, type, resolution);
    Link(h, t.Object());
    return h;
}

} // namespace engine

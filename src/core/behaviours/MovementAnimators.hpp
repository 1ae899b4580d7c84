#pragma once
/// Flies an object from one point to another and removes it at the end: the base times the flight, the
/// parabolic animator lifts it along an arc at a speed shaped by a curve (the shared-experience globs).

#include "core/behaviours/AnimationCurve.hpp"
#include "engine/math/Vector.hpp"
#include "engine/scene/Component.hpp"

namespace engine {
class IFrameClock;
}

namespace QMX::Core {

class ObjectMovementAnimator : public engine::Component
{
public:
    /// The share of the flight at which the object is destroyed (set in the template).
    float progressToDestroyAt = 1;
    bool destroyOnDestination = true;

    explicit ObjectMovementAnimator(const engine::IFrameClock& frames) : frames_(frames) {}

    virtual void UpdatePosition() = 0;
    /// Stores the flight and puts the object at its start.
    virtual void Initialize(engine::Vec3 startPosition, engine::Vec3 endPosition, float speed);
    virtual void StartAnimation();

    bool IsStarted() const { return isStarted_; }
    float Progress() const { return progress_; }
    float TotalTime() const { return totalTime_; }

protected:
    void Update() override;
    double Now() const;

    bool isStarted_ = false;
    engine::Vec3 startPosition_, endPosition_;
    float speed_ = 0, startTime_ = 0, totalTime_ = 0, progress_ = 0;

private:
    const engine::IFrameClock& frames_;
};

class ParabolicMovementAnimator final : public ObjectMovementAnimator
{
public:
    /// The speed over the normalised flight time, a factor of `speed` (set in the template).
    AnimationCurve speedOverTime{{{0, 1}, {1, 1}}};

    using ObjectMovementAnimator::ObjectMovementAnimator;

    using ObjectMovementAnimator::Initialize;
    /// Start and end must differ and the height must not be 0: the arc length is undefined there.
    void Initialize(engine::Vec3 startPosition, engine::Vec3 endPosition, float speed, float height);
    void StartAnimation() override;
    void UpdatePosition() override;

    double ArcLength() const { return arcLength_; }
    float EffectiveSpeed() const { return effectiveSpeed_; }

    /// The length of a parabola over chord `d` rising `h` above it.
    static double ParabolaArcLength(double d, double h);
    /// The curve's integral over [0, 1] by the trapezoid rule on 20 pieces.
    static float CurveIntegral(const AnimationCurve& curve);

private:
    double arcLength_ = 0;
    float height_ = 0, effectiveSpeed_ = 0, lastUpdateSpeed_ = 0, lastUpdateTime_ = 0, distance_ = 0;
};

} // namespace QMX::Core

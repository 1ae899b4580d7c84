/*
 * Moves an object along an arc frame by frame, with progress measured by time and position by
 * distance travelled. Initialize must come first, since it works out the arc length and flight
 * time that later steps divide by. StartAnimation then sets the clock, and Update calls
 * UpdatePosition until the flight ends.
 */
#include "core/behaviours/MovementAnimators.hpp"

#include <cmath>
#include <stdexcept>

#include "core/geometry/scene/ArcGenerator.hpp"
#include "engine/scene/SceneObject.hpp"
#include "engine/time/Clocks.hpp"

namespace QMX::Core {

double ObjectMovementAnimator::Now() const
{
    return frames_.Time();
}

void ObjectMovementAnimator::Initialize(engine::Vec3 startPosition, engine::Vec3 endPosition, float speed)
{
    startPosition_ = startPosition;
    endPosition_ = endPosition;
    speed_ = speed;
    Object().Transform().SetPosition(startPosition);
}

void ObjectMovementAnimator::StartAnimation()
{
    isStarted_ = true;
    startTime_ = static_cast<float>(Now());
}

void ObjectMovementAnimator::Update()
{
    if (!isStarted_) return;
    // With no flight time set, progress is 1 at once, which avoids dividing by zero.
    progress_ = totalTime_ > 0 ? (static_cast<float>(Now()) - startTime_) / totalTime_ : 1;
    // The object goes without a last position step. With destroyOnDestination off, nothing here
    // stops the flight and progress runs past 1.
    if (destroyOnDestination && progress_ >= progressToDestroyAt) {
        isStarted_ = false;
        Object().Destroy();
        return;
    }
    UpdatePosition();
}

double ParabolicMovementAnimator::ParabolaArcLength(double d, double h)
{
    const double root = std::sqrt(16 * h * h + d * d);
    // Chord 3 and rise 1 give a root of 5 and a length of 2.5 + 1.125 * ln 3, about 3.74.
    return 0.5 * root + d * d / (8 * h) * std::log((4 * h + root) / d);
}

float ParabolicMovementAnimator::CurveIntegral(const AnimationCurve& curve)
{
    constexpr int Pieces = 20;
    float sum = 0;
    for (int k = 0; k < Pieces; ++k) {
        const float a = curve.Evaluate(static_cast<float>(k) / Pieces);
        const float b = curve.Evaluate(static_cast<float>(k + 1) / Pieces);
        // The mean of the piece's two ends times its width of 1/20; a constant curve of 1 sums to
        // 1.
        sum += (a + b) / 2 / Pieces;
    }
    return sum;
}

void ParabolicMovementAnimator::Initialize(engine::Vec3 startPosition, engine::Vec3 endPosition, float speed,
                                           float height)
{
    const double d = (endPosition - startPosition).Length();
    // The formula divides by both; such a flight has nowhere to go.
    if (!(d > 0) || height == 0 || !(speed > 0))
        throw std::invalid_argument("A parabolic flight needs two different points, a height and a speed.");
    ObjectMovementAnimator::Initialize(startPosition, endPosition, speed);
    height_ = height;
    arcLength_ = ParabolaArcLength(d, std::fabs(height));
    // The integral is the curve's mean factor: 0.5 with a speed of 2 averages 1, so an arc of 3.74
    // takes 3.74. The curve must have its final shape by now, as the flight time is not worked out
    // again.
    const float integral = CurveIntegral(speedOverTime);
    if (!(integral > 0)) throw std::invalid_argument("A parabolic flight's speed curve must move it forward.");
    effectiveSpeed_ = integral * speed;
    totalTime_ = static_cast<float>(arcLength_ / effectiveSpeed_);
}

void ParabolicMovementAnimator::StartAnimation()
{
    // Seeds the previous step, or the first update would count the time since an earlier flight.
    lastUpdateSpeed_ = speedOverTime.Evaluate(0) * speed_;
    lastUpdateTime_ = static_cast<float>(Now());
    distance_ = 0;
    ObjectMovementAnimator::StartAnimation();
}

void ParabolicMovementAnimator::UpdatePosition()
{
    const float now = static_cast<float>(Now());
    // Adding the curve's change since the last step brings v to the curve's present value times
    // speed_.
    const float v = lastUpdateSpeed_ + (speedOverTime.Evaluate((now - startTime_) / totalTime_) -
                                        speedOverTime.Evaluate((lastUpdateTime_ - startTime_) / totalTime_)) *
                                           speed_;
    // The whole frame counts at the speed reached at its end: 0.1 at speed 2 adds 0.2.
    distance_ += (now - lastUpdateTime_) * v;
    const float f = static_cast<float>(distance_ / arcLength_);
    Object().Transform().SetPosition(ArcGenerator::SampleParabola(startPosition_, endPosition_, height_, f));
    lastUpdateSpeed_ = v;
    lastUpdateTime_ = now;
}

} // namespace QMX::Core

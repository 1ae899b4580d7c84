/*
 * Maps a time fraction to progress through closed-form curves, one switch case per curve, with no
 * state. The "Out" formulas run the "In" shape from the other end, and the "InOut" ones join two
 * half-size copies at 0.5. Bounce and elastic shapes come from two helpers that several cases
 * reuse, mirrored or rescaled. Back and elastic results can leave the range 0 to 1, so callers
 * must accept such values.
 */
#include "engine/tween/Ease.hpp"

#include <cmath>
#include <numbers>

namespace engine {
namespace {

constexpr float kPi = std::numbers::pi_v<float>;
constexpr float kHalfPi = kPi / 2;

float OutBounce(float t)
{
    // Four parabolas, with n equal to d squared so that each arc meets the next at 1: at t = 1 / d
    // the first gives n / (d * d) = 1. The later arcs bottom out at 0.75, 0.9375 and 0.984375.
    constexpr float n = 7.5625f, d = 2.75f;
    if (t < 1 / d) return n * t * t;
    if (t < 2 / d) {
        t -= 1.5f / d;
        return n * t * t + 0.75f;
    }
    if (t < 2.5f / d) {
        t -= 2.25f / d;
        return n * t * t + 0.9375f;
    }
    t -= 2.625f / d;
    return n * t * t + 0.984375f;
}

float Elastic(float t, float amplitude, float period, bool in)
{
    // The power term never reaches zero, so both ends are pinned here.
    if (t <= 0 || t >= 1) return t <= 0 ? 0.0f : 1.0f;
    if (period <= 0) period = 0.3f;
    float s;
    // The shift s makes the sine 1 / amplitude in size where the swing is largest, so the curve
    // meets the pinned 0 or 1 there without a jump. Below 1 the arcsine would have no value, hence
    // the floor.
    if (amplitude < 1) {
        amplitude = 1;
        s = period / 4;
    } else
        s = period / (2 * kPi) * std::asin(1 / amplitude);
    if (in) {
        t -= 1;
        return -(amplitude * std::pow(2.0f, 10 * t) * std::sin((t - s) * (2 * kPi) / period));
    }
    return amplitude * std::pow(2.0f, -10 * t) * std::sin((t - s) * (2 * kPi) / period) + 1;
}

} // namespace

float EvaluateEase(Ease ease, float t, float overshoot, float period)
{
    switch (ease) {
    case Ease::Linear:
        return t;
    case Ease::InSine:
        return 1 - std::cos(t * kHalfPi);
    case Ease::OutSine:
        return std::sin(t * kHalfPi);
    case Ease::InOutSine:
        return -0.5f * (std::cos(kPi * t) - 1);
    case Ease::InQuad:
        return t * t;
    case Ease::OutQuad:
        return -t * (t - 2);
    case Ease::InOutQuad:
        return t < 0.5f ? 2 * t * t : -2 * t * t + 4 * t - 1;
    case Ease::InCubic:
        return t * t * t;
    case Ease::OutCubic:
        t -= 1;
        return t * t * t + 1;
    case Ease::InOutCubic:
        return t < 0.5f ? 4 * t * t * t : 1 + 4 * (t - 1) * (t - 1) * (t - 1);
    case Ease::InQuart:
        return t * t * t * t;
    case Ease::OutQuart:
        t -= 1;
        return 1 - t * t * t * t;
    case Ease::InOutQuart:
        return t < 0.5f ? 8 * t * t * t * t : 1 - 8 * (t - 1) * (t - 1) * (t - 1) * (t - 1);
    case Ease::InQuint:
        return t * t * t * t * t;
    case Ease::OutQuint:
        t -= 1;
        return t * t * t * t * t + 1;
    case Ease::InOutQuint:
        return t < 0.5f ? 16 * t * t * t * t * t : 1 + 16 * (t - 1) * (t - 1) * (t - 1) * (t - 1) * (t - 1);
    case Ease::InExpo:
        return t <= 0 ? 0.0f : std::pow(2.0f, 10 * (t - 1));
    case Ease::OutExpo:
        return t >= 1 ? 1.0f : 1 - std::pow(2.0f, -10 * t);
    case Ease::InOutExpo:
        if (t <= 0 || t >= 1) return t <= 0 ? 0.0f : 1.0f;
        return t < 0.5f ? 0.5f * std::pow(2.0f, 20 * t - 10) : 1 - 0.5f * std::pow(2.0f, -20 * t + 10);
    case Ease::InCirc:
        // Needs t within 0 to 1: beyond 1 the root's argument turns negative and the result is
        // NaN.
        return 1 - std::sqrt(1 - t * t);
    case Ease::OutCirc:
        t -= 1;
        return std::sqrt(1 - t * t);
    case Ease::InOutCirc:
        return t < 0.5f ? 0.5f * (1 - std::sqrt(1 - 4 * t * t)) : 0.5f * (std::sqrt(1 - (2 * t - 2) * (2 * t - 2)) + 1);
    case Ease::InElastic:
        return Elastic(t, overshoot, period, true);
    case Ease::OutElastic:
        return Elastic(t, overshoot, period, false);
    case Ease::InOutElastic:
        return t < 0.5f ? 0.5f * Elastic(2 * t, overshoot, period * 1.5f, true)
                        : 0.5f * Elastic(2 * t - 1, overshoot, period * 1.5f, false) + 0.5f;
    case Ease::InBack:
        return t * t * ((overshoot + 1) * t - overshoot);
    case Ease::OutBack:
        t -= 1;
        return t * t * ((overshoot + 1) * t + overshoot) + 1;
    case Ease::InOutBack: {
        // Halving the curve would halve its dip below 0; the larger factor makes up for it. With
        // 1.70158, s is about 2.595 and the dip stays near 0.1.
        const float s = overshoot * 1.525f;
        if (t < 0.5f) {
            const float u = 2 * t;
            return 0.5f * (u * u * ((s + 1) * u - s));
        }
        const float u = 2 * t - 2;
        return 0.5f * (u * u * ((s + 1) * u + s) + 2);
    }
    case Ease::InBounce:
        return 1 - OutBounce(1 - t);
    case Ease::OutBounce:
        return OutBounce(t);
    case Ease::InOutBounce:
        return t < 0.5f ? 0.5f * (1 - OutBounce(1 - 2 * t)) : 0.5f * OutBounce(2 * t - 1) + 0.5f;
    }
    // A value outside the enumerators gets linear progress.
    return t;
}

} // namespace engine

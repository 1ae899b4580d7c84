#pragma once
/// Easing curves: map a normalised time 0..1 to an eased progress.

#include <functional>

namespace engine {

enum class Ease
{
    Linear,
    InSine,
    OutSine,
    InOutSine,
    InQuad,
    OutQuad,
    InOutQuad,
    InCubic,
    OutCubic,
    InOutCubic,
    InQuart,
    OutQuart,
    InOutQuart,
    InQuint,
    OutQuint,
    InOutQuint,
    InExpo,
    OutExpo,
    InOutExpo,
    InCirc,
    OutCirc,
    InOutCirc,
    InElastic,
    OutElastic,
    InOutElastic,
    InBack,
    OutBack,
    InOutBack,
    InBounce,
    OutBounce,
    InOutBounce,
};

/// A curve of the caller's own: normalised time in, eased progress out.
using EaseFunction = std::function<float(float)>;

/// Back eases overshoot by this much unless told otherwise; elastic eases read it as their amplitude.
inline constexpr float kDefaultOvershoot = 1.70158f;

/// Eased progress for t in [0, 1]. `overshoot` shapes back and elastic curves; `period` (0 = default 0.3)
/// the elastic ones.
float EvaluateEase(Ease ease, float t, float overshoot = kDefaultOvershoot, float period = 0);

} // namespace engine

#include "engine/render/PostProcessing.hpp"

#include <algorithm>
#include <cmath>

namespace engine {
namespace {

std::vector<PostProcessVolume*>& Volumes()
{
    static std::vector<PostProcessVolume*> volumes;
    return volumes;
}

/// atan within a few float steps of the library's (the polynomial of Abramowitz and Stegun 4.4.49 errs by under
/// 2e-8 on [0, 1]) and a good deal quicker: a bent picture takes one for each of its vertices every frame.
float Atan(float x)
{
    const float a = std::fabs(x);
    const bool inverted = a > 1;
    const float t = inverted ? 1 / a : a;
    const float t2 = t * t;
    float p = -0.0040540580f;
    p = p * t2 + 0.0218612288f;
    p = p * t2 - 0.0559098861f;
    p = p * t2 + 0.0964200441f;
    p = p * t2 - 0.1390853351f;
    p = p * t2 + 0.1994653599f;
    p = p * t2 - 0.3332985605f;
    p = p * t2 + 0.9999993329f;
    const float r = p * t;
    return std::copysign(inverted ? 1.5707963268f - r : r, x);
}

} // namespace

LensDistortion::Prepared LensDistortion::Prepare() const
{
    const float i = Intensity;
    const float k = -100.0f * i;
    const float theta = std::min(1.6f * std::max(std::fabs(k), 1.0f), 160.0f) * 0.017453292f;
    const float sigma = 2.0f * std::tan(theta * 0.5f);
    const float thetaPrime = i > 0 ? 1.0f / theta : theta;
    return {k,
            sigma,
            thetaPrime,
            Scale,
            {2 * Center.x - 1, 2 * Center.y - 1},
            {std::max(XMultiplier, 0.0001f), std::max(YMultiplier, 0.0001f)}};
}

Vec2 LensDistortion::Prepared::Distort(Vec2 p, Vec2 screenSize) const
{
    if (screenSize.x <= 0 || screenSize.y <= 0) return p;
    const Vec2 uv{(p.x / screenSize.x - 0.5f) * Scale + 0.5f, (p.y / screenSize.y - 0.5f) * Scale + 0.5f};
    const Vec2 r{A.x * (uv.x - 0.5f - C.x), A.y * (uv.y - 0.5f - C.y)};
    const float rho = std::sqrt(r.x * r.x + r.y * r.y);
    // The formula divides by the distance from the centre: the centre itself does not move.
    if (rho == 0) return p;
    const float f = K > 0 ? std::tan(ThetaPrime * rho) / (Sigma * rho) : ThetaPrime / rho * Atan(Sigma * rho);
    return {(uv.x + r.x * (f - 1)) * screenSize.x, (uv.y + r.y * (f - 1)) * screenSize.y};
}

Vec2 LensDistortion::DistortScreenPoint(Vec2 p, Vec2 screenSize) const
{
    return Prepare().Distort(p, screenSize);
}

PostProcessVolume* PostProcessVolume::Active()
{
    for (PostProcessVolume* v : Volumes())
        if (v->IsGlobal) return v;
    return nullptr;
}

void PostProcessVolume::OnEnable()
{
    Volumes().push_back(this);
}

void PostProcessVolume::OnDisable()
{
    auto& v = Volumes();
    v.erase(std::remove(v.begin(), v.end(), this), v.end());
}

} // namespace engine

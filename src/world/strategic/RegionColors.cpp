/*
 * Turns region ids and tiers into colours. A region id seeds a random source whose draws become
 * hue, saturation and value, and the hue is moved off green before the conversion to RGB.
 * Darkening takes an RGB colour to HSV, scales its value and converts it back. Hues are fractions
 * of a full turn, not degrees.
 */
#include "world/strategic/RegionColors.hpp"

#include <algorithm>
#include <cmath>

#include "core/random/DefaultRandomnessSource.hpp"

namespace QMX::World {

Hsv RgbToHsv(engine::Color c)
{
    const float max = std::max({c.r, c.g, c.b}), min = std::min({c.r, c.g, c.b});
    const float d = max - min;
    Hsv out{0, max == 0 ? 0 : d / max, max};
    if (d == 0) return out;
    float h;
    if (max == c.r)
        h = (c.g - c.b) / d + (c.g < c.b ? 6.0f : 0.0f);
    else if (max == c.g)
        h = (c.b - c.r) / d + 2.0f;
    else
        h = (c.r - c.g) / d + 4.0f;
    out.H = h / 6.0f;
    return out;
}

engine::Color HsvToRgb(Hsv hsv)
{
    const float h = (hsv.H - std::floor(hsv.H)) * 6.0f;
    // A hue just below 0 can round up to a full turn, giving h = 6; the modulo sends it to sector
    // 0, red.
    const int sector = static_cast<int>(h) % 6;
    const float f = h - std::floor(h);
    const float v = hsv.V, p = v * (1 - hsv.S), q = v * (1 - hsv.S * f), t = v * (1 - hsv.S * (1 - f));
    switch (sector) {
    case 0:
        return {v, t, p, 1};
    case 1:
        return {q, v, p, 1};
    case 2:
        return {p, v, t, 1};
    case 3:
        return {p, q, v, 1};
    case 4:
        return {t, p, v, 1};
    default:
        return {v, p, q, 1};
    }
}

float RegionColors::AvoidGreen(float hue)
{
    // The band runs from about 0.183 to 0.483 and one step clears it: 0.3 becomes about 0.609.
    if (std::fabs(1.0f / 3.0f - hue) < GreenAvoidance) hue = std::fmod(hue + HueShift, 1.0f);
    return hue;
}

engine::Color RegionColors::PastelColor(int32_t regionId)
{
    // The order of the draws is part of the result: swapping them would recolour the regions.
    Core::DefaultRandomnessSource random(regionId);
    const float hue = AvoidGreen(random.NextFloat());
    const float saturation = random.NextFloat(0.2f, 0.5f);
    const float value = random.NextFloat(0.8f, 0.95f);
    return HsvToRgb({hue, saturation, value});
}

engine::Color RegionColors::Darker(engine::Color c)
{
    Hsv hsv = RgbToHsv(c);
    hsv.V *= 0.8f;
    return HsvToRgb(hsv);
}

int32_t RegionVisualData::MainRegionTierLevel(int32_t tier)
{
    if (tier < RegionTierColorAlternationStartTier) return tier;
    // Tier 11 gives 100, tier 15 gives 500 and tier 16 is back at 100.
    return ((tier - RegionTierColorAlternationStartTier) % 5) * 100 + 100;
}

engine::Color RegionVisualData::ResolveMainRegionTierColor(int32_t tier, const ITierDefinitions& tiers)
{
    return tiers.GetTierColor(MainRegionTierLevel(tier));
}

engine::Color RegionVisualData::RegionTierColorResolver(int32_t tier, const ITierDefinitions& tiers)
{
    return tier < 0 ? tiers.NoTierColor() : ResolveMainRegionTierColor(tier, tiers);
}

} // namespace QMX::World

#pragma once
/// Region colours: the stable pastel colour of a region, its darker border shade, and the tier colours.

#include <cstdint>

#include "engine/math/Vector.hpp"

namespace QMX::World {

struct Hsv
{
    float H = 0, S = 0, V = 0;
};

Hsv RgbToHsv(engine::Color c);
/// Alpha 1.
engine::Color HsvToRgb(Hsv hsv);

class RegionColors
{
public:
    /// Hues within this distance of green are moved on by the golden-angle fraction.
    static constexpr float GreenAvoidance = 0.15f;
    static constexpr float HueShift = 0.309017f;

    /// The same colour for a region id on every run: drawn from the game's random source seeded with it.
    static engine::Color PastelColor(int32_t regionId);
    /// The hue step of PastelColor, for a given draw.
    static float AvoidGreen(float hue);
    /// The colour's value times 0.8, alpha 1.
    static engine::Color Darker(engine::Color c);
};

/// The tier colours of the game's tier definitions (Bronze 0 ... Diamond 10, AlternatingColor1 100 ... 500).
class ITierDefinitions
{
public:
    virtual ~ITierDefinitions() = default;
    /// Throws InvalidOperationError for a tier it does not define.
    virtual engine::Color GetTierColor(int32_t tierLevel) const = 0;
    virtual engine::Color NoTierColor() const = 0;
};

class RegionVisualData
{
public:
    static constexpr int32_t RegionTierColorAlternationStartTier = 11;

    /// The tier level whose colour a region tier shows: 0-10 as they are, then 100-500 in turn.
    static int32_t MainRegionTierLevel(int32_t tier);
    static engine::Color ResolveMainRegionTierColor(int32_t tier, const ITierDefinitions& tiers);
    /// A negative tier has no tier colour.
    static engine::Color RegionTierColorResolver(int32_t tier, const ITierDefinitions& tiers);
};

} // namespace QMX::World

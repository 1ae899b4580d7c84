/*
 * Turns a region level into rich text by splitting it into a tier of five levels and the stars
 * within it. The tier picks the colour, and the stars use a brighter shade of it than the cycle
 * number.
 */
#include "ui/shared/RegionLevelStars.hpp"

#include <algorithm>
#include <cstdio>

#include "ui/shared/TierDefinitions.hpp"
#include "world/strategic/RegionColors.hpp"

namespace QMX::UI {
namespace {

constexpr float kLighter = 1.3f;

std::string Hex(engine::Color c)
{
    // Clamping keeps each channel to two hex digits, and adding 0.5 rounds to nearest: 0.5 gives
    // 128, written 80.
    auto byte = [](float v) { return static_cast<int>(std::clamp(v, 0.0f, 1.0f) * 255 + 0.5f); };
    char text[8];
    std::snprintf(text, sizeof text, "%02X%02X%02X", byte(c.r), byte(c.g), byte(c.b));
    return text;
}

engine::Color Lighter(engine::Color c)
{
    return {std::clamp(c.r * kLighter, 0.0f, 1.0f), std::clamp(c.g * kLighter, 0.0f, 1.0f),
            std::clamp(c.b * kLighter, 0.0f, 1.0f), 1};
}

} // namespace

engine::Color RegionTierColor(int32_t tier)
{
    if (tier < 0) return TierDefinitions::NoTierColor;
    return TierDefinitions::GetTierColor(static_cast<TierLevels>(World::RegionVisualData::MainRegionTierLevel(tier)));
}

std::string InlineColoredStarsForRegionLevel(int32_t level)
{
    level = std::max(level, 0);
    int32_t tier = level / 5;
    int32_t stars = level % 5;
    // Level 7 is tier 1 with two stars, while level 10 becomes tier 1 with five. Level 0 ends at
    // tier -1, which RegionTierColor maps to NoTierColor.
    if (stars == 0) { // a closed tier reads as five stars of the previous one
        tier -= 1;
        stars = 5;
    }
    const engine::Color colour = RegionTierColor(tier);
    std::string text;
    // The start tier itself reads as (1), the next one as (2).
    if (tier >= World::RegionVisualData::RegionTierColorAlternationStartTier)
        text = "<color=#" + Hex(colour) + ">(" +
               std::to_string(tier - World::RegionVisualData::RegionTierColorAlternationStartTier + 1) + ")</color>";
    const std::string star = "<sprite name=\"star\" color=#" + Hex(Lighter(colour)) + " tint=0>";
    for (int32_t i = 0; i < stars; ++i)
        text += star;
    return text;
}

} // namespace QMX::UI

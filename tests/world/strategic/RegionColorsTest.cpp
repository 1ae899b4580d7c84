/*
 * Checks that region colours are repeatable and keep to fixed saturation, value and hue ranges,
 * and that a tier maps to the right table entry. Colours go through RgbToHsv before their ranges
 * are compared, with small tolerances for float rounding. TierTable stands in for the real tier
 * definitions.
 */
#include "world/strategic/RegionColors.hpp"

#include <cmath>

#include <gtest/gtest.h>

#include "core/shared/Errors.hpp"

namespace QMX::World {
namespace {

// Puts the tier in the red channel, 300 giving 0.3, so comparing colours tells which tier was
// looked up. Tiers 11 to 99 throw, so a resolver that passed 11 straight through would fail the
// test.
class TierTable final : public ITierDefinitions
{
public:
    engine::Color GetTierColor(int32_t tier) const override
    {
        if ((tier >= 0 && tier <= 10) || (tier >= 100 && tier <= 500 && tier % 100 == 0))
            return {static_cast<float>(tier) / 1000.0f, 0, 0, 1};
        throw Core::InvalidOperationError("Tried to return specific color for tier that was undefined.");
    }
    engine::Color NoTierColor() const override { return {0, 0, 1, 1}; }
};

TEST(RegionColors, APastelColourIsTheSameForARegionOnEveryRunAndStaysInItsRanges)
{
    for (int32_t id : {2, 159, 1572, 1591, 3488}) {
        const engine::Color c = RegionColors::PastelColor(id);
        EXPECT_EQ(c, RegionColors::PastelColor(id)) << id;
        const Hsv hsv = RgbToHsv(c);
        EXPECT_GE(hsv.S, 0.2f - 1e-4f);
        EXPECT_LE(hsv.S, 0.5f + 1e-4f);
        EXPECT_GE(hsv.V, 0.8f - 1e-4f);
        EXPECT_LE(hsv.V, 0.95f + 1e-4f);
        EXPECT_GE(std::fabs(1.0f / 3.0f - hsv.H), 0.15f - 1e-3f) << "no hues near green";
        EXPECT_EQ(c.a, 1.0f);
    }
    EXPECT_NE(RegionColors::PastelColor(1572), RegionColors::PastelColor(1573));
}

TEST(RegionColors, HuesNearGreenAreShiftedAndWrapped)
{
    struct Case
    {
        // Inputs within 0.15 of a third move up by 0.309017, so 0.33 becomes 0.639017; 0.18 lies
        // just outside and stays.
        float in, out;
    } const cases[] = {{0.1f, 0.1f},       {0.18f, 0.18f},     {0.2f, 0.509017f},
                       {0.33f, 0.639017f}, {0.48f, 0.789017f}, {0.9f, 0.9f}};
    for (const Case& c : cases)
        EXPECT_NEAR(RegionColors::AvoidGreen(c.in), c.out, 1e-5f) << c.in;
}

TEST(RegionColors, DarkerKeepsTheHueAndScalesTheValue)
{
    const engine::Color c = HsvToRgb({0.6f, 0.4f, 0.9f});
    const Hsv dark = RgbToHsv(RegionColors::Darker(c));
    EXPECT_NEAR(dark.H, 0.6f, 1e-4f);
    EXPECT_NEAR(dark.S, 0.4f, 1e-4f);
    // Darker takes a fifth off the value: 0.9 * 0.8 = 0.72.
    EXPECT_NEAR(dark.V, 0.72f, 1e-4f);
}

TEST(RegionVisualData, TierColoursRunThroughTheTableThenAlternate)
{
    const TierTable tiers;
    for (int32_t t = 0; t <= 10; ++t)
        EXPECT_EQ(RegionVisualData::RegionTierColorResolver(t, tiers), tiers.GetTierColor(t)) << t;
    struct Case
    {
        // Past tier 10 the levels repeat in fives, ((tier - 11) % 5 + 1) * 100: 16 gives 100 again
        // and 25 gives 500.
        int32_t tier, level;
    } const cases[] = {{11, 100}, {12, 200}, {15, 500}, {16, 100}, {21, 100}, {25, 500}};
    for (const Case& c : cases) {
        EXPECT_EQ(RegionVisualData::MainRegionTierLevel(c.tier), c.level) << c.tier;
        EXPECT_EQ(RegionVisualData::RegionTierColorResolver(c.tier, tiers), tiers.GetTierColor(c.level)) << c.tier;
    }
    EXPECT_EQ(RegionVisualData::RegionTierColorResolver(-1, tiers), tiers.NoTierColor());
}

} // namespace
} // namespace QMX::World

// A region level as inline stars: how many stars of which tier's colour, and the colour-cycle number from the
// alternation start tier on.

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <regex>

#include "ui/shared/RegionLevelStars.hpp"
#include "ui/shared/TierDefinitions.hpp"

namespace QMX::UI {
namespace {

std::string Hex(engine::Color c)
{
    auto byte = [](float v) { return static_cast<int>(std::clamp(v, 0.0f, 1.0f) * 255 + 0.5f); };
    char text[8];
    std::snprintf(text, sizeof text, "%02X%02X%02X", byte(c.r), byte(c.g), byte(c.b));
    return text;
}

std::string StarColour(engine::Color c)
{
    return Hex({std::min(c.r * 1.3f, 1.0f), std::min(c.g * 1.3f, 1.0f), std::min(c.b * 1.3f, 1.0f), 1});
}

TEST(RegionLevelStars, ALevelReadsAsStarsOfItsTier)
{
    struct Case
    {
        int32_t level;
        int stars;
        engine::Color colour;
        std::string cycle;
    } const cases[] = {
        {0, 5, TierDefinitions::NoTierColor, ""},
        {-3, 5, TierDefinitions::NoTierColor, ""},
        {1, 1, TierDefinitions::GetTierColor(TierLevels::Bronze), ""},
        {5, 5, TierDefinitions::GetTierColor(TierLevels::Bronze), ""},
        {7, 2, TierDefinitions::GetTierColor(TierLevels::Silver), ""},
        // A closed tier: five of its own stars, not one of the next.
        {10, 5, TierDefinitions::GetTierColor(TierLevels::Silver), ""},
        {11, 1, TierDefinitions::GetTierColor(TierLevels::Gold), ""},
        {55, 5, TierDefinitions::GetTierColor(TierLevels::Diamond), ""},
        {56, 1, TierDefinitions::GetTierColor(TierLevels::AlternatingColor1), "(1)"},
        {58, 3, TierDefinitions::GetTierColor(TierLevels::AlternatingColor1), "(1)"},
        {81, 1, TierDefinitions::GetTierColor(TierLevels::AlternatingColor1), "(6)"},
    };
    const std::regex shape(
        R"(^(?:<color=#([0-9A-F]{6})>(\(\d+\))</color>)?((?:<sprite name="star" color=#[0-9A-F]{6} tint=0>)+)$)");
    for (const Case& c : cases) {
        const std::string text = InlineColoredStarsForRegionLevel(c.level);
        std::smatch match;
        ASSERT_TRUE(std::regex_match(text, match, shape)) << c.level << ": " << text;
        const std::string star = "<sprite name=\"star\" color=#" + StarColour(c.colour) + " tint=0>";
        std::string expected;
        for (int i = 0; i < c.stars; ++i)
            expected += star;
        EXPECT_EQ(match[3].str(), expected) << c.level << ": " << text;
        EXPECT_EQ(match[2].str(), c.cycle) << c.level << ": " << text;
        if (!c.cycle.empty()) {
            EXPECT_EQ(match[1].str(), Hex(c.colour)) << c.level;
        }
    }
}

} // namespace
} // namespace QMX::UI

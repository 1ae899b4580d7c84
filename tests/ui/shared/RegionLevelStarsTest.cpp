// A region level as inline stars: how many stars of which tier, and the colour-cycle number from the alternation
// start tier on.

#include <gtest/gtest.h>

#include <regex>
#include <set>

#include "ui/shared/RegionLevelStars.hpp"

namespace QMX::UI {
namespace {

struct Stars
{
    std::string cycle;
    std::vector<std::string> colours;
};

Stars Parse(const std::string& text)
{
    static const std::regex shape(
        R"(^(?:<color=#[0-9A-F]{6}>(\(\d+\))</color>)?(?:<sprite name="star" color=#[0-9A-F]{6} tint=0>)+$)");
    static const std::regex star(R"(<sprite name="star" color=#([0-9A-F]{6}) tint=0>)");
    std::smatch match;
    if (!std::regex_match(text, match, shape)) return {};
    Stars stars{match[1].str(), {}};
    for (auto it = std::sregex_iterator(text.begin(), text.end(), star); it != std::sregex_iterator(); ++it)
        stars.colours.push_back((*it)[1].str());
    return stars;
}

TEST(RegionLevelStars, ALevelReadsAsStarsOfItsTier)
{
    struct Case
    {
        int32_t level;
        int stars;
        int32_t sameTierAs; // a level with one star of the same tier
        std::string cycle;
    } const cases[] = {
        {0, 5, -3, ""},
        {1, 1, 1, ""},
        {5, 5, 1, ""},
        {7, 2, 6, ""},
        // A closed tier: five of its own stars, not one of the next.
        {10, 5, 6, ""},
        {11, 1, 11, ""},
        {55, 5, 51, ""},
        {56, 1, 56, "(1)"},
        {58, 3, 56, "(1)"},
        {81, 1, 81, "(6)"},
    };
    for (const Case& c : cases) {
        const std::string text = InlineColoredStarsForRegionLevel(c.level);
        const Stars stars = Parse(text);
        ASSERT_EQ(stars.colours.size(), static_cast<size_t>(c.stars)) << c.level << ": " << text;
        const std::string tierColour = Parse(InlineColoredStarsForRegionLevel(c.sameTierAs)).colours.at(0);
        EXPECT_EQ(std::set<std::string>(stars.colours.begin(), stars.colours.end()), std::set{tierColour})
            << c.level << ": " << text;
        EXPECT_EQ(stars.cycle, c.cycle) << c.level << ": " << text;
    }
    // Neighbouring tiers differ; the cycle comes round to the first alternating colour again.
    EXPECT_NE(Parse(InlineColoredStarsForRegionLevel(10)).colours[0],
              Parse(InlineColoredStarsForRegionLevel(11)).colours[0]);
    EXPECT_NE(Parse(InlineColoredStarsForRegionLevel(0)).colours[0],
              Parse(InlineColoredStarsForRegionLevel(1)).colours[0]);
    EXPECT_EQ(Parse(InlineColoredStarsForRegionLevel(56)).colours[0],
              Parse(InlineColoredStarsForRegionLevel(81)).colours[0]);
}

} // namespace
} // namespace QMX::UI

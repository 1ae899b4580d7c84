// Region levels as stars: the inline text, the row's fill and colours by level, the colour-cycle number, and a
// region's row that holds back the experience still flying to it and fills as the icons land.

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>

#include "core/shared/CollectionSignals.hpp"
#include "core/shared/Errors.hpp"
#include "engine/signals/SignalBus.hpp"
#include "engine/ui/UiBuilder.hpp"
#include "hud/counters/ItemCollectionEmitter.hpp"
#include "hud/counters/ItemCollectionReceiver.hpp"
#include "hud/leveling/ExperienceViews.hpp"
#include "hud/modes/HUDInstaller.hpp"
#include "ui/shared/TierDefinitions.hpp"
#include "ui/support/UiTest.hpp"

namespace QMX::Hud {
namespace {

using UI::test::UiTest;

// Counts how often one text occurs in another. The search moves on by one character after each
// hit, so overlapping hits count too.
int Count(const std::string& text, const std::string& what)
{
    int n = 0;
    for (size_t at = text.find(what); at != std::string::npos; at = text.find(what, at + 1))
        ++n;
    return n;
}

std::string Hex(engine::Color c)
{
    // Clamping keeps each channel within two hex digits, so six digits and the closing null fit
    // the buffer. Adding 0.5 rounds to the nearest: 0.65 * 255 = 165.75 becomes 166, or A6. Alpha
    // is left out.
    auto byte = [](float v) { return static_cast<int>(std::clamp(v, 0.0f, 1.0f) * 255 + 0.5f); };
    char text[8];
    std::snprintf(text, sizeof text, "%02X%02X%02X", byte(c.r), byte(c.g), byte(c.b));
    return text;
}

engine::Color Lighter(engine::Color c)
{
    // Each channel is raised by 30 percent and capped at 1: 0.5 becomes 0.65, and 0.8 would be
    // 1.04 and becomes 1.
    return {std::min(c.r * 1.3f, 1.0f), std::min(c.g * 1.3f, 1.0f), std::min(c.b * 1.3f, 1.0f), 1};
}

TEST(LevelingStarText, ALevelReadsAsStarsOfItsTierColour)
{
    struct Case
    {
        int level;
        int stars;
        int colourTier;
        std::string cycle;
    } const cases[] = {{0, 5, -1, ""}, {7, 2, 1, ""}, {10, 5, 1, ""}, {13, 3, 2, ""}, {58, 3, 11, "(1)"}};
    // Five levels fill a tier, and a full tier keeps its five stars: level 10 is five stars of
    // tier 1, not none of tier 2. For level 58, (58 - 1) / 5 gives tier 11, and the remainder 2
    // plus 1 gives three stars. Level 0 reads as five stars of tier -1.
    for (const Case& c : cases) {
        const std::string text = LevelingStarUI::GetInlineColoredStarsForRegionLevel(c.level);
        EXPECT_EQ(Count(text, "<sprite name=\"star\""), c.stars) << c.level << ": " << text;
        EXPECT_EQ(Count(text, "color=#" + Hex(Lighter(RegionTierColor(c.colourTier))) + " tint=0>"), c.stars)
            << c.level << ": " << text;
        // The colours start over at tier 11, so a number in front tells that row from the first
        // one in the same colour. It stands in the tier's plain colour, while the stars use the
        // lighter one.
        if (c.cycle.empty())
            EXPECT_EQ(text.find("<color="), std::string::npos) << c.level;
        else
            EXPECT_EQ(text.rfind("<color=#" + Hex(RegionTierColor(c.colourTier)) + ">" + c.cycle + "</color>", 0), 0U)
                << text;
    }
}

TEST(LevelingStarSizes, FollowThePlaceInTheRow)
{
    struct Case
    {
        int stars;
        std::vector<float> modifiers;
    } const cases[] = {{1, {1.0f}}, {3, {0.8f, 1.0f, 0.8f}}, {5, {0.65f, 0.8f, 1.0f, 0.8f, 0.65f}}};
    // The middle star has full size, its neighbours 0.8 and the outer ones 0.65, so a row of three
    // is the inner part of a row of five.
    for (const Case& c : cases)
        for (int i = 0; i < c.stars; ++i)
            EXPECT_FLOAT_EQ(LevelingStarUI::GetStarSizeModifier(i, c.stars), c.modifiers[static_cast<size_t>(i)]);
    // A row of four has no middle star and is refused whatever the index; the next line asks for
    // one star past the end of a valid row.
    EXPECT_THROW(LevelingStarUI::GetStarSizeModifier(0, 4), Core::ArgumentOutOfRangeError);
    EXPECT_THROW(LevelingStarUI::GetStarSizeModifier(5, 5), Core::ArgumentOutOfRangeError);
    // EXPECT_THROW checks the type alone, so the call is made again here to read the message.
    try {
        LevelingStarUI::GetStarSizeModifier(1, 4);
    } catch (const Core::ArgumentOutOfRangeError& e) {
        EXPECT_NE(std::string(e.what()).find("unhandled stars amount"), std::string::npos) << e.what();
    }
}

struct StarsTest : UiTest
{
    engine::UiBuilder root{*canvasObject};
    // Builds a row whose stars are 90 in size before the place in the row scales them. The row
    // still has to be initialised before it has a level to show.
    LevelingStarsUI& Row(bool onlyFullStars = false)
    {
        engine::UiBuilder host = root.Child("Row");
        host.Anchors({0, 0}, {0, 0}).Size({500, 100}).Horizontal();
        return host.Add<LevelingStarsUI>(
            host.Object(),
            [](engine::SceneObject& p) -> LevelingStarUI& { return LevelingStarTemplates::MakeStar(p, 90); },
            LevelingStarUI::LevelingStarSize::Medium, onlyFullStars);
    }
    static std::vector<float> Progress(const LevelingStarsUI& row)
    {
        std::vector<float> out;
        for (const auto& s : row.Stars())
            out.push_back(s->Progress());
        return out;
    }
};

TEST_F(StarsTest, AtLevelThirteenThreeStarsAreFullInTheSecondTiersColourOverTheFirstTiers)
{
    LevelingStarsUI& row = Row();
    // 13 levels at five a tier are two whole tiers and three stars, so tier 2 fills three stars
    // and tier 1 shows behind them.
    row.Initialize(13, 5, 11, RegionTierColor);
    EXPECT_EQ(Progress(row), (std::vector<float>{1, 1, 1, 0, 0}));
    // The current star is the first one not yet full, here the fourth.
    ASSERT_EQ(row.CurrentLevelingStar(), row.Stars()[3].Get());
    const engine::Color tier1 = RegionTierColor(1), tier2 = RegionTierColor(2);
    for (int i = 0; i < 5; ++i) {
        const auto [bottom, top] = row.Stars()[static_cast<size_t>(i)]->BackgroundColors();
        // The background is dimmed to 0.65 behind a full star and left as it is behind an empty
        // one. The top colour is lightened from the dimmed one and capped again: a channel of 0.8
        // gives 0.52 at the bottom and 0.676 at the top.
        const float dim = i < 3 ? 0.65f : 1.0f;
        EXPECT_NEAR(bottom.r, std::min(tier1.r * dim, 1.0f), 1e-4) << i;
        EXPECT_NEAR(bottom.g, std::min(tier1.g * dim, 1.0f), 1e-4) << i;
        EXPECT_NEAR(top.b, std::min(std::min(tier1.b * dim, 1.0f) * 1.3f, 1.0f), 1e-4) << i;
    }
    EXPECT_NEAR(row.Stars()[0]->FillColors().first.g, tier2.g, 1e-4);
    EXPECT_TRUE(row.Stars()[0]->IsFillingShinePlaying());
    EXPECT_FALSE(row.Stars()[0]->IsBackgroundShinePlaying());
    EXPECT_TRUE(row.Stars()[4]->IsBackgroundShinePlaying()) << "an empty star of a tier above 0 shines";
    EXPECT_FLOAT_EQ(row.Stars()[2]->Size(), 90) << "the middle star at its full size";
    EXPECT_FLOAT_EQ(row.Stars()[0]->Size(), 90 * 0.65f);
}

TEST_F(StarsTest, OnlyFullStarsShowNoPartialStar)
{
    LevelingStarsUI& row = Row(true);
    row.Initialize(0, 0.48f, 5, 11, RegionTierColor); // 2.4 stars
    // The 0.4 of the third star is dropped, not rounded or drawn in part.
    EXPECT_EQ(Progress(row), (std::vector<float>{1, 1, 0, 0, 0}));
    // Tier 0 has no tier below it to show behind the stars, so the background takes the colour for
    // no tier. The update to tier 1 then puts tier 0 there.
    EXPECT_EQ(row.Stars()[2]->BackgroundColors().first, UI::TierDefinitions::NoTierColor);
    row.UpdateStars(1, 0.48f, true);
    const engine::Color tier0 = RegionTierColor(0);
    EXPECT_NEAR(row.Stars()[2]->BackgroundColors().first.r, tier0.r, 1e-4) << "not dimmed";
}

TEST_F(StarsTest, OnlyTheMiddleStarCountsTheColourCycles)
{
    struct Case
    {
        int tier;
        std::string label;
    } const cases[] = {{10, ""}, {11, "1"}, {15, "5"}, {16, "6"}};
    LevelingStarsUI& row = Row();
    row.Initialize(0, 0.0f, 5, 11, RegionTierColor);
    // Eleven colours cover tiers 0 to 10, so the label is the tier minus 10: none at 10, then 1 at
    // 11, 5 at 15 and 6 at 16.
    for (const Case& c : cases) {
        row.UpdateStars(c.tier, 0.5f, false);
        for (int i = 0; i < 5; ++i) {
            const LevelingStarUI& star = *row.Stars()[static_cast<size_t>(i)];
            const bool shown = i == 2 && !c.label.empty();
            EXPECT_EQ(star.IsLabelShown(), shown) << c.tier << " star " << i;
            if (shown) {
                EXPECT_EQ(star.LabelText(), c.label) << c.tier;
            }
        }
    }
    // In a row of one, the single star is also the middle one and carries the label.
    LevelingStarsUI& single = Row();
    single.Initialize(16, 0.0f, 1, 11, RegionTierColor);
    EXPECT_TRUE(single.Stars()[0]->IsLabelShown());
    EXPECT_THROW(single.Initialize(3, 4, 11, RegionTierColor), Core::ArgumentOutOfRangeError);
}

// Joins an emitter, a region's level data and a row of five stars through one receiver, so that
// experience can be followed from its icons to the stars. The pointers refer to components in the
// scene, which the constructor fills in.
struct RegionStarsTest : UiTest
{
    engine::SignalBus bus;
    engine::UiBuilder root{*canvasObject};
    ItemCollectionEmitter* emitter = nullptr;
    World::RegionLevelingData* levels = nullptr;
    ItemCollectionReceiver* receiver = nullptr;
    LevelingStarsEntityTrackerUI* tracker = nullptr;

    RegionStarsTest()
    {
        HUDInstaller::DeclareSignals(bus);
        engine::UiBuilder icons = root.Child("Icons");
        icons.Stretch();
        emitter = &root.Add<ItemCollectionEmitter>(bus, tweens, icons.Object(), nullptr);
        levels = &root.Child("Region").Add<World::RegionLevelingData>();
        engine::UiBuilder host = root.Child("Stars");
        host.Anchors({0, 0}, {0, 0}).Position({300, 1300}).Size({500, 100});
        // Hands back the row's receiver through its last argument; the updater and the emitter
        // below both need it.
        tracker = &LevelingViews::RegionStars(host.Object(), 80, &receiver);
        auto& updater = host.Add<LevelingStarsItemCollectionReceiverUpdater>(tracker->Stars(), *receiver, "");
        emitter->RegisterItemCollectionReceiver(*receiver);
        // The receiver is already registered when it takes the region's id, which works because
        // the emitter goes by the current id.
        updater.Reinitialize("0042");
        tracker->Initialize(*levels, 5);
        Step();
    }
};

TEST_F(RegionStarsTest, ExperienceInFlightIsHeldBackUntilItLands)
{
    ASSERT_EQ(receiver->ItemCollectionReceiverId(), "0042") << "the receiver takes the region's id";
    EXPECT_EQ(tracker->Stars().CurrentLevelingStar(), tracker->Stars().Stars()[0].Get());
    // 50 experience is level 2: two of the first tier's five stars.
    emitter->EmitIcons("0042", 50, "⭐", {1200, 700});
    // Added after the icons start and before the next step, so when the row looks at the new level
    // the whole 50 is already marked as incoming. With a step in between, the two could be seen
    // apart.
    levels->AddExperience(50);
    Step();
    EXPECT_EQ(levels->Level(), 2);
    // 50 experience less 50 in flight leaves 0, so the row stays at tier 0 with no progress
    // although the level itself is already 2.
    const auto held = tracker->CalculateDisplayProgress();
    EXPECT_EQ(held.first, 0);
    EXPECT_FLOAT_EQ(held.second, 0) << "the stars show the progress before the flight";
    EXPECT_FLOAT_EQ(tracker->Stars().Stars()[0]->Progress(), 0);
    Seconds(2);
    EXPECT_TRUE(emitter->AmountsInFlight().empty());
    // Level 2 of the five in a tier is 2 / 5 = 0.4, so two stars are full and the third becomes
    // the current one.
    EXPECT_FLOAT_EQ(tracker->CalculateDisplayProgress().second, 0.4f);
    EXPECT_FLOAT_EQ(tracker->Stars().Stars()[1]->Progress(), 1);
    EXPECT_EQ(tracker->Stars().CurrentLevelingStar(), tracker->Stars().Stars()[2].Get());
}

TEST_F(RegionStarsTest, TheExperienceTextFollowsOneFrameLater)
{
    engine::UiBuilder plate = root.Child("Plate");
    plate.Size({300, 100});
    engine::UiBuilder level = plate.Child("Level");
    level.Label("", 30);
    engine::UiBuilder experience = plate.Child("Experience");
    experience.Label("", 30);
    auto& view = plate.Add<ExperienceViewController>(
        ExperienceViewController::Parts{level.Get<engine::Text>(), experience.Get<engine::Text>(), nullptr});
    view.Initialize(levels);
    // The text shows the level being worked towards, one above the level reached: 1 at the start,
    // and 2 once the first 20 experience are in.
    EXPECT_EQ(level.Get<engine::Text>()->GetText(), "1");
    EXPECT_EQ(experience.Get<engine::Text>()->GetText().rfind("0 / 20 <sprite name=\"experience\"", 0), 0U)
        << experience.Get<engine::Text>()->GetText();
    levels->AddExperience(25); // level 1 (20), 5 into the 30 to level 2
    Step();
    EXPECT_EQ(level.Get<engine::Text>()->GetText(), "1") << "noticed this frame, written the next";
    Step();
    EXPECT_EQ(level.Get<engine::Text>()->GetText(), "2");
    // The first level took 20 of the 25, which leaves 5 of the 30 for the next. Just the start of
    // the text is compared, since a sprite tag follows.
    EXPECT_EQ(experience.Get<engine::Text>()->GetText().rfind("5 / 30 ", 0), 0U)
        << experience.Get<engine::Text>()->GetText();
}

} // namespace
} // namespace QMX::Hud

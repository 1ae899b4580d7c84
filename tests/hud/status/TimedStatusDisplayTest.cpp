/*
 * Checks the strip of running boosts, from the registration of an effect to the pixels on the
 * screen. The fixture puts the strip on a canvas and ties it to an effect system, a signal bus and
 * a clock that the tests set by hand. A boost is registered and announced on the effect system's
 * tick, and a UI frame then lets the strip add or drop rows, so the tests tick first and step
 * after. The settings store outlives the strip, which lets a test tear the display down and build
 * it again as after a restart.
 */
#include "hud/status/TimedStatusDisplayUI.hpp"

#include <gtest/gtest.h>

#include <set>

#include "core/shared/Errors.hpp"
#include "core/shared/SharedSignals.hpp"
#include "economy/effects/EffectSystemFixture.hpp"
#include "engine/settings/SettingsStore.hpp"
#include "engine/ui/Canvas.hpp"
#include "engine/ui/RectTransform.hpp"
#include "ui/support/UiTest.hpp"

namespace QMX::Hud {
namespace {

using P = Core::ApplicableGameProperty;
using V = Core::EffectValueType;

struct TimedStatusTest : UI::test::UiTest
{
    Economy::Testing::EffectWorld w;
    engine::MemorySettingsStore settings;
    TimedStatusDisplayUI* strip = nullptr;

    TimedStatusTest()
    {
        w.bus.Declare<Core::GameReadySignal>(true);
        // A fixed start for the clock. The tests shorten a boost's remaining time by adding to
        // this value.
        w.clocks.Time.Now = 100;
        Build();
    }
    // Separate from the constructor so that a test can build the strip a second time on the same
    // settings. It replaces the strip pointer, which is stale once the old display is destroyed.
    void Build()
    {
        strip = &TimedStatusDisplayUI::Build(*canvasObject, w.system, w.bus, &settings,
                                             TimedStatusServices{w.clocks.Time, clock, nullptr, nullptr});
        Step();
    }
    // The index goes into the target's name, such as "vehicle2", so boosts with different indexes
    // have different targets.
    Economy::EffectPtr Boost(double seconds, int index)
    {
        Economy::EffectPtr e =
            w.Make(P::CarVehiclesSpeedIncrease, V::Percentage, 0.1f, "owner", "vehicle" + std::to_string(index));
        e->MakeExpirable(seconds).RegisterEffect(false);
        w.Step(0); // the system announces its changes on its tick
        return e;
    }
    engine::SceneObject& Rows() { return *Find(*canvasObject, "TimedStatusDisplay/Content"); }
    // Children already marked for destruction are left out, since they can remain in the hierarchy
    // after their row was dropped.
    int RowCount()
    {
        int n = 0;
        for (engine::SceneObject& c : Rows().Children())
            n += !c.IsDestroying();
        return n;
    }
    float Height()
    {
        return Find(*canvasObject, "TimedStatusDisplay")->GetComponent<engine::RectTransform>()->SizeDelta().y;
    }
};

TEST_F(TimedStatusTest, ABoostStartingLaterIsTheLastRowAndGoesWhenItExpires)
{
    Boost(30, 1);
    w.bus.Fire(Core::GameReadySignal{});
    Step();
    ASSERT_EQ(strip->SpawnedStatusUIs().size(), 1u);
    // This boost has 10 s against the other's 30 s and still takes the last place, so the rows are
    // not sorted by the time left.
    Economy::EffectPtr later = Boost(10, 2);
    Step();
    ASSERT_EQ(strip->SpawnedStatusUIs().size(), 2u);
    EXPECT_EQ(strip->SpawnedStatusUIs().back()->Effect(), later);
    EXPECT_EQ(TextOf(strip->SpawnedStatusUIs().back()->Object(), "Icon"), "🚗");
    EXPECT_EQ(TextOf(strip->SpawnedStatusUIs().back()->Object(), "Time"), "10s");
    // Stops at the first tick on which the shorter boost has expired, when the longer one still
    // runs. Exactly one row must remain.
    while (!later->IsExpired())
        w.Step(0.5);
    Step();

    EXPECT_EQ(strip->SpawnedStatusUIs().size(), 1u) << "removed within a frame of its expiry";
    Step();
    EXPECT_EQ(RowCount(), 1);
}

TEST_F(TimedStatusTest, TheTimeIsRewrittenOnlyWhenItsWholeSecondsChange)
{
    Economy::EffectPtr e = Boost(125, 1);
    Step();
    TimedStatusDisplayItemUI& row = *strip->SpawnedStatusUIs().front();
    EXPECT_EQ(TextOf(row.Object(), "Time"), "2m");
    auto* label = Find(row.Object(), "Time")->GetComponent<engine::Text>();
    // Both 125 s and 124 s read "2m", so the text alone could not show whether it was written
    // again. The marker survives only if the label is left alone.
    label->SetText("marker");
    w.clocks.Time.Now += 0.4; // 124.6 s left: still 124 whole seconds... after the first tick's 125
    row.timedStatusUI->RefreshTime();
    EXPECT_EQ(label->GetText(), "2m") << "125 -> 124 whole seconds: rewritten";
    label->SetText("marker");
    w.clocks.Time.Now += 0.3; // 124.3 s left
    row.timedStatusUI->RefreshTime();
    EXPECT_EQ(label->GetText(), "marker") << "the same whole second: left alone";
}

TEST_F(TimedStatusTest, TheLaterOfTwoPressedRowsShowsItsTooltipWhichFadesOutWhenReleased)
{
    Boost(60, 1);
    // 3700 s are 1 hour, 1 minute and 40 seconds. The tooltip drops the seconds and pads the
    // minutes, which gives "1h 01m".
    Economy::EffectPtr second = Boost(3700, 2);
    Step();
    auto rows = strip->SpawnedStatusUIs();
    rows[0]->SetPressed(true);
    rows[1]->SetPressed(true);
    Seconds(0.3);
    auto* tooltip = Find(*canvasObject, "TimedStatusTooltip")->GetComponent<TimedStatusTooltipUI>();
    EXPECT_EQ(tooltip->DisplayedEffect(), second);
    EXPECT_EQ(TextOf(*Find(*canvasObject, "TimedStatusTooltip"), "Time"), "1h 01m") << "the longer format";
    EXPECT_FLOAT_EQ(tooltip->canvasGroup->Alpha(), 1);
    rows[0]->SetPressed(false);
    rows[1]->SetPressed(false);
    // The fade is checked on both sides of its end: after 0.15 s something is still visible, and
    // after 0.15 + 0.12 = 0.27 s the 0.25 s are over.
    Seconds(0.15);
    EXPECT_GT(tooltip->canvasGroup->Alpha(), 0);
    Seconds(0.12);
    EXPECT_NEAR(tooltip->canvasGroup->Alpha(), 0, 1e-4) << "a full fade takes 0.25 s";
}

TEST_F(TimedStatusTest, TheArrowShowsFromEightRows)
{
    auto* arrow = Find(*canvasObject, "TimedStatusExpand");
    for (int i = 0; i < 7; ++i)
        Boost(60, i);
    Step(2);
    EXPECT_EQ(RowCount(), 7);
    EXPECT_FALSE(arrow->ActiveSelf());
    // The eighth row, with index 7, is the one that brings the arrow out.
    Boost(60, 7);
    Step(2);
    EXPECT_TRUE(arrow->ActiveSelf());
}

TEST_F(TimedStatusTest, TheExpanderStateSurvivesARestart)
{
    // Passes when the key is missing or holds anything but 0. Only a stored collapsed state would
    // fail here.
    EXPECT_FALSE(settings.HasKey(StatusDisplayExpander::ExpanderStatePrefsKey) &&
                 settings.GetInt(StatusDisplayExpander::ExpanderStatePrefsKey) == 0);
    auto* expander = Find(*canvasObject, "TimedStatusDisplay")->GetComponent<StatusDisplayExpander>();
    EXPECT_TRUE(expander->IsExpanded()) << "a fresh install starts expanded";
    expander->Collapse();
    EXPECT_EQ(settings.GetInt(StatusDisplayExpander::ExpanderStatePrefsKey), 0);
    // The display, its arrow and its tooltip are separate objects on the canvas. All three must
    // go, or the lookups by name after the rebuild could find the old ones.
    Find(*canvasObject, "TimedStatusDisplay")->Destroy();
    Find(*canvasObject, "TimedStatusExpand")->Destroy();
    Find(*canvasObject, "TimedStatusTooltip")->Destroy();
    Step();
    Build();
    EXPECT_FALSE(Find(*canvasObject, "TimedStatusDisplay")->GetComponent<StatusDisplayExpander>()->IsExpanded());
    // The restored state has to reach the layout as well: the strip has its collapsed height and
    // the arrow is flipped upside down.
    EXPECT_FLOAT_EQ(Height(), 150);
    EXPECT_FLOAT_EQ(Find(*canvasObject, "TimedStatusExpand/Arrow")->Transform().LocalScale().y, -1);
}

TEST_F(TimedStatusTest, ANonExpirableEffectIsRefused)
{
    Economy::EffectPtr e = w.Make(P::CarVehiclesSpeedIncrease, V::Percentage, 0.1f);
    // The row is made without the strip, so the exception comes straight from its Initialize. The
    // effect was never given a duration.
    TimedStatusDisplayItemUI& row =
        TimedStatusDisplayUI::CreateRow(*canvasObject, TimedStatusServices{w.clocks.Time, clock, nullptr, nullptr});
    EXPECT_THROW(row.Initialize(e, {}), Core::InvalidOperationError);
}

} // namespace
} // namespace QMX::Hud

#include "engine/render/RenderDevice.hpp"
#include "engine/ui/text/UiResources.hpp"

namespace QMX::Hud {
namespace {

TEST_F(TimedStatusTest, ScreenshotOfTheStripWithTwoBoosts)
{
    engine::UiResources fonts;
    Boost(600, 1);
    Boost(3600, 2);
    Step(2);
    // The size has to agree with the 2560 and 1439 in the pixel arithmetic below.
    auto device = engine::RenderDevice::CreateOffscreen(2560, 1440);
    ui.Update(0);
    device->Clear(engine::Color::Black());
    ui.Render(*device);
    const std::vector<std::uint8_t> px = device->ReadPixelsRgb();
    for (const auto& row : strip->SpawnedStatusUIs()) {
        const engine::Rect r = row->GetComponent<engine::RectTransform>()->ScreenRect();
        // Screen coordinates count upwards and the pixel rows downwards, hence 1439 - y, and each
        // pixel takes three bytes. For a row at X 20 and Y 100 this gives ((1439 - 104) * 2560 +
        // 24) * 3 = 10252872.
        const std::size_t corner =
            (static_cast<std::size_t>(1439 - static_cast<int>(r.Y + 4)) * 2560 + static_cast<std::size_t>(r.X + 4)) * 3;
        // Accepts 14 to 38 in the first channel, so the cleared black background, which is 0, does
        // not pass as a plate.
        EXPECT_NEAR(px[corner], 26, 12) << "the dark row plate";
        // Counts the different colours inside the row, taking every third pixel in both directions
        // and leaving out the margins. A bare plate of one colour would give a single entry.
        std::set<int> colours;
        for (float x = r.X + 40; x < r.X + r.Width - 40; x += 3)
            for (float y = r.Y + 60; y < r.Y + r.Height - 10; y += 3) {
                const std::size_t i =
                    (static_cast<std::size_t>(1439 - static_cast<int>(y)) * 2560 + static_cast<std::size_t>(x)) * 3;
                colours.insert(px[i] << 16 | px[i + 1] << 8 | px[i + 2]);
            }
        EXPECT_GE(colours.size(), 8u) << "its emoji";
    }
}

} // namespace
} // namespace QMX::Hud

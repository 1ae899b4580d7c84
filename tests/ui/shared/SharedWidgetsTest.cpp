/*
 * Covers the small widgets shared between screens: tier colours, fades, job bars, time labels,
 * error labels, recipe signs, a listing window, fitted tiles, tier gates and the progress arrow.
 * The tests build the objects with UiBuilder, hand a widget its parts through setters and then let
 * time pass with Step or Seconds. Some widgets answer within the call and others at the next
 * frame; a check with no Step before it relies on the immediate answer.
 */
#include "ui/shared/SharedWidgets.hpp"

#include <gtest/gtest.h>

#include "core/shared/Progressable.hpp"
#include "engine/assets/AssetStore.hpp"
#include "engine/font/FontLibrary.hpp"
#include "engine/l10n/Localization.hpp"
#include "engine/ui/Canvas.hpp"
#include "engine/ui/Image.hpp"
#include "engine/ui/UiBuilder.hpp"
#include "engine/ui/controls/Button.hpp"
#include "engine/ui/controls/ScrollRect.hpp"
#include "ui/localisation/Translator.hpp"
#include "ui/shared/TierDefinitions.hpp"
#include "ui/support/UiTest.hpp"
#include "ui/tooltips/TooltipSystem.hpp"
#include "ui/widgets/ProgressBars.hpp"

using namespace QMX::UI;
using engine::UiBuilder;

namespace {

TEST(TierDefinitions, TheTableAndItsAliases)
{
    EXPECT_EQ(TierDefinitions::GetTierColor(TierLevels::Gold), (engine::Color{1, 0.843f, 0, 1}));
    EXPECT_EQ(TierDefinitions::GetTierColor(TierLevels::AlternatingColor4),
              TierDefinitions::GetTierColor(TierLevels::PinkSapphire));
    EXPECT_EQ(TierDefinitions::GetTierColor(TierLevels::AlternatingColor5),
              TierDefinitions::GetTierColor(TierLevels::Diamond));
    // The exact message is part of what is checked, so the exception is caught by hand;
    // EXPECT_THROW would look at the type alone.
    try {
        TierDefinitions::GetTierColor(static_cast<TierLevels>(11));
        FAIL();
    } catch (const std::logic_error& ex) {
        EXPECT_STREQ(ex.what(), "Tried to return specific color for tier that was undefined.");
    }
}

// Gives the widgets assets and translations. The translator holds a pointer to the texts member,
// so the destructor withdraws it before that member is destroyed.
struct SharedTest : test::UiTest
{
    engine::AssetStore assets{std::filesystem::path(QMX_SOURCE_DIR) / "assets"};
    engine::Localization texts;
    UiBuilder root{*canvasObject};
    SharedTest()
    {
        texts.LoadFromAssets(assets);
        Translator::SetStringDatabase(&texts);
    }
    ~SharedTest() override { Translator::SetStringDatabase(nullptr); }
};

TEST_F(SharedTest, FadeVisibilityActsOnItsFirstCallAndThenOnlyOnChanges)
{
    UiBuilder panel = root.Child("Marker");
    auto& group = panel.Add<engine::CanvasGroup>();
    auto& fade = panel.Add<FadeVisibilityUI>();
    fade.SetGroup(&group);
    fade.Show(false, true); // first call, although hidden is what it already is
    Seconds(0.3);
    EXPECT_FALSE(panel.Object().ActiveSelf());
    fade.Show(true, true);
    Seconds(0.1);
    const float midway = group.Alpha();
    // The repeat comes 0.1 s into the fade and another 0.2 s follow, so full alpha is expected 0.3
    // s after the first request. Starting over here would leave the fade just the last 0.2 s.
    fade.Show(true, true); // no change: the fade runs on
    Seconds(0.2);
    EXPECT_GT(midway, 0);
    EXPECT_FLOAT_EQ(group.Alpha(), 1);
    // Without animation the object is inactive as soon as the call returns, so no Step follows.
    fade.Show(false, false);
    EXPECT_FALSE(panel.Object().ActiveSelf());
}

// A job whose fields the test sets directly. Neither event is ever invoked, so the bar and label
// can follow it only by reading it again as frames pass.
struct Job final : QMX::Core::IProgressable, QMX::Core::ITimeProgressable
{
    engine::Event<QMX::Core::ProgressionStatus> p, s;
    float progress = 0;
    double remaining = 10;
    QMX::Core::ProgressionStatus status = QMX::Core::ProgressionStatus::Progressing;
    engine::Event<QMX::Core::ProgressionStatus>& OnProgressChanged() override { return p; }
    engine::Event<QMX::Core::ProgressionStatus>& OnStatusChanged() override { return s; }
    float Progress() const override { return progress; }
    QMX::Core::ProgressionStatus ProgressStatus() const override { return status; }
    double RemainingProgressTime() const override { return remaining; }
};

TEST_F(SharedTest, JobBarAndTimeLabelFollowTheJob)
{
    UiBuilder bar = root.Child("Bar");
    UiBuilder fill = bar.Child("Fill").Image(engine::Color::White());
    fill.Get<engine::Image>()->SetType(engine::ImageType::Filled);
    UiBuilder label = bar.Child("Label").Label("");
    auto& glow = bar.Child("Glow").Add<engine::Image>();
    auto& progress = bar.Add<DorVaneProgressBar>();
    progress.SetParts(fill.Get<engine::Image>(), label.Get<engine::Text>(), &glow);
    progress.HighlightWhenFull = true;
    UiBuilder host = root.Child("Display");
    auto& display = host.Add<ProgressableDisplayUI>();
    display.SetBar(&progress);
    UiBuilder time = root.Child("Time").Label("");
    auto& timeDisplay = time.Add<TimeableDisplayUI>();
    timeDisplay.SetLabel(time.Get<engine::Text>());

    Job job;
    job.progress = 0.4f;
    // 125 seconds are 2 minutes and 5 seconds, with the seconds padded to two digits: "2m 05s".
    job.remaining = 125;
    display.Initialize(job);
    timeDisplay.Initialize(job, "Ready!");
    // No Step has run since Initialize, so both displays must take over the job's state within
    // that call.
    EXPECT_FLOAT_EQ(progress.Progress(), 0.4f);
    EXPECT_EQ(time.Get<engine::Text>()->GetText(), "2m 05s");
    // A paused job hides the whole bar; completion has to bring it back.
    job.status = QMX::Core::ProgressionStatus::Paused;
    Step();
    EXPECT_FALSE(bar.Object().ActiveSelf());
    job.status = QMX::Core::ProgressionStatus::Completed;
    job.progress = 1;
    job.remaining = 0;
    Step();
    EXPECT_TRUE(bar.Object().ActiveSelf());
    EXPECT_EQ(progress.Label(), "Done");
    EXPECT_EQ(time.Get<engine::Text>()->GetText(), "Ready!");
    // The next job starts on the same bar: it no longer says the job is done.
    job.status = QMX::Core::ProgressionStatus::Progressing;
    // Falling from 1 to 0.05 has to undo both marks of a finished job, the "Done" text and the
    // highlight, or the new job would look complete from the start.
    job.progress = 0.05f;
    job.remaining = 60;
    Step();
    EXPECT_EQ(progress.Label(), "") << "a bar that restarted says what it said before it was done";
    EXPECT_FALSE(progress.IsHighlightPlaying());
    job.progress = 1;
    Step();
    EXPECT_EQ(progress.Label(), "Done") << "and says so again when that job is done";
}

TEST_F(SharedTest, AnErrorPoppedAgainStaysAnotherDisplayTime)
{
    UiBuilder l = root.Child("Error").Label("Not enough coins");
    auto& error = l.Add<PopableErrorLabel>();
    error.SetLabel(l.Get<engine::Text>());
    // The label hides itself without ever having been popped.
    Step();
    EXPECT_FALSE(l.Object().ActiveSelf());
    error.PopError();
    Seconds(1.5);
    EXPECT_TRUE(l.Object().ActiveSelf());
    // The second pop comes at 1.5 s, the checks at 3.0 s and 3.8 s. A label still up 1.5 s after a
    // pop and gone 2.3 s after it has a display time between the two, so had this pop been
    // ignored, the label would be gone by 3.0 s.
    error.PopError(); // 1.5 s after the new kick
    Seconds(1.5);
    EXPECT_TRUE(l.Object().ActiveSelf());
    Seconds(0.8);
    EXPECT_FALSE(l.Object().ActiveSelf());
}

TEST_F(SharedTest, RecipeSignsAndTheListingWindow)
{
    engine::FontLibrary fonts;
    engine::SceneObject& plus = ProductionRecipeDecors::SpawnRecipePlusSign(*canvasObject, assets, fonts);
    EXPECT_EQ(plus.Name(), "PlusSign");
    EXPECT_FALSE(plus.GetComponent<engine::Image>()->RaycastTarget);
    EXPECT_TRUE(plus.GetComponent<engine::Image>()->GetSprite());
    engine::SceneObject& arrow = ProductionRecipeDecors::SpawnConversionArrowSign(*canvasObject, assets, fonts);
    EXPECT_NEAR(arrow.Transform().LocalEulerAngles().z, 90, 0.01f);

    auto& window = GenericItemsListingWindowUI::Create(*canvasObject);
    window.Initialize("Bonuses", {{"🚚", "Cars +10%"}, {"✈️", "Planes +5%"}});
    Step();
    ASSERT_EQ(window.ItemsHost().ChildCount(), 2u);
    EXPECT_EQ(TextOf(window.ItemsHost().Child(1), "Text"), "Planes +5%");
    // Initialising again replaces the rows instead of adding to them. The count is read without a
    // Step, so the two old rows must have left the host's child list by the time the call returns.
    window.Initialize("Bonuses", {{"🚚", "Cars +20%"}});
    EXPECT_EQ(window.ItemsHost().ChildCount(), 1u);
    engine::Ref<GenericItemsListingWindowUI> ref(window);
    // Closing destroys the window, so the reference to it must not be used after this tap; the Ref
    // can still be asked.
    Tap(window.CloseButton().Object());
    EXPECT_FALSE(ref);
}

TEST_F(SharedTest, ATileTakesTheScrollViewsHeightUpToItsMaximumAndKeepsItsShape)
{
    // The height is the view's 600 less the margin on both sides, capped at the maximum, and the
    // width follows from the tile's own 2:1 shape. In the second row 560 is cut to 300, which
    // gives a width of 600.
    struct Case
    {
        float margin, maxHeight;
        engine::Vec2 size;
    } const cases[] = {
        {20, 1000, {1120, 560}}, // 600 - 2 x 20, twice as wide as high
        {20, 300, {600, 300}},
        {0, 1000, {1200, 600}},
    };
    int n = 0;
    for (const Case& c : cases) {
        UiBuilder content = root.AddScrollList("List" + std::to_string(n++));
        auto* view = content.Object().GetComponentInParent<engine::ScrollRect>(true);
        ASSERT_NE(view, nullptr);
        auto* viewRect = view->GetComponent<engine::RectTransform>();
        // With both anchors on the same point the size delta is the size itself, so the view is
        // 1500 by 600 whatever the canvas measures.
        viewRect->SetAnchors({0.5f, 0.5f}, {0.5f, 0.5f});
        viewRect->SetSizeDelta({1500, 600});
        // Under a plain holder: the list's own layout would size its children itself.
        UiBuilder tile = UiBuilder(view->Object()).Child("Holder").Child("Tile");
        // This size sets the shape to be kept, twice as wide as high; the fitted tile grows well
        // beyond it.
        tile.Size({200, 100});
        auto& fit = tile.Add<FitTileToScrollViewHeight>();
        fit.VerticalMargin = c.margin;
        fit.MaxHeight = c.maxHeight;
        Step();
        EXPECT_EQ(tile.Rect().Size(), c.size) << c.margin << " " << c.maxHeight;
    }
    UiBuilder loose = root.Child("Loose");
    loose.Size({200, 100});
    loose.Add<FitTileToScrollViewHeight>();
    Step();
    EXPECT_EQ(loose.Rect().Size(), (engine::Vec2{200, 100})) << "outside a scroll view nothing changes";
}

struct Level final : ITieredLevel
{
    int32_t tier = 0;
    engine::Event<int32_t> changed;
    int32_t Tier() const override { return tier; }
    engine::Event<int32_t>& OnTierChanged() override { return changed; }
    // Stores the tier before raising the event, so a listener that reads Tier() instead of the
    // argument gets the new value too.
    void Set(int32_t t)
    {
        tier = t;
        changed.Invoke(t);
    }
};

TEST_F(SharedTest, ShownFromItsTierOnAndTheArrowFillsToItsProgress)
{
    Level level;
    level.tier = 1;
    UiBuilder badge = root.Child("Badge");
    auto& gate = badge.Add<ShowWithTierUI>();
    gate.TierToShow = 2;
    // Initialize applies the current tier at once: 1 is below 2, so the badge is hidden before any
    // event arrives.
    gate.Initialize(level);
    EXPECT_FALSE(badge.Object().ActiveSelf());
    // Tier 2 itself already shows the badge, and the drop to 1 hides it again, so the gate follows
    // the tier both ways. It answers inside the event, with no Step in between.
    for (const auto& [tier, shown] : std::vector<std::pair<int32_t, bool>>{{2, true}, {3, true}, {1, false}}) {
        level.Set(tier);
        EXPECT_EQ(badge.Object().ActiveSelf(), shown) << tier;
    }

    UiBuilder arrow = root.Child("Arrow");
    UiBuilder fill = arrow.Child("Fill").Size({100, 20}).Image(engine::Color::White());
    auto& progress = arrow.Add<ProgressArrow>();
    progress.SetFill(fill.Get<engine::Image>());
    progress.SetProgress(0.4f);
    Step();
    EXPECT_FLOAT_EQ(fill.Get<engine::Image>()->FillAmount(), 0.4f);
    progress.SetProgress(1);
    Step();
    EXPECT_FLOAT_EQ(fill.Get<engine::Image>()->FillAmount(), 1);
}

} // namespace

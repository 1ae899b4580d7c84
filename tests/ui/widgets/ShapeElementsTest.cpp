/*
 * Drives shape, layout and panel widgets inside a test canvas and compares the geometry or active
 * state they end up with. A test sets a widget's public fields or calls its setters, steps frames
 * so that it can react, and reads back sizes, angles or scales. The last test is the widest: a
 * scroll rect, a snap and an item filler share one strip object and have to agree on what a page
 * is.
 */
#include "ui/widgets/ShapeElements.hpp"

#include <gtest/gtest.h>

#include "engine/ui/Animator.hpp"
#include "engine/ui/Image.hpp"
#include "engine/ui/UiBuilder.hpp"
#include "engine/ui/controls/ScrollRect.hpp"
#include "engine/ui/controls/ScrollSnap.hpp"
#include "engine/ui/layout/LayoutGroup.hpp"
#include "ui/support/UiTest.hpp"

using namespace QMX::UI;
using engine::UiBuilder;

namespace {

struct ShapeTest : test::UiTest
{
    UiBuilder root{*canvasObject};
};

TEST_F(ShapeTest, ThePanelSnapsToWholeStepsTheWayItIsDragged)
{
    UiBuilder p = root.Child("Panel");
    p.Size({140, 140});
    auto& panel = p.Add<DorVanePanel>();
    // Valid widths are the 40 of the corners plus whole steps of 50: 140 = 40 + 2 * 50 and 190 =
    // 40 + 3 * 50. Growing from 140 to 160 carries on up to 190, and shrinking from 190 to 170
    // carries on down to 140, so the previous size decides which way to round.
    panel.HorizontalCornerSum = panel.VerticalCornerSum = 40;
    Step();
    EXPECT_FLOAT_EQ(p.Rect().SizeDelta().x, 140);
    p.Rect().SetSizeDelta({160, 140});
    Step(2);
    EXPECT_FLOAT_EQ(p.Rect().SizeDelta().x, 190);
    p.Rect().SetSizeDelta({170, 140});
    Step(2);
    EXPECT_FLOAT_EQ(p.Rect().SizeDelta().x, 140);
    EXPECT_FLOAT_EQ(p.Rect().SizeDelta().y, 140);
}

TEST_F(ShapeTest, TheArchRisesToTheMiddleAndFallsAfter)
{
    struct Case
    {
        int count;
        std::vector<engine::Vec2> positions;
    } const cases[] = {
        {5, {{-200, 0}, {-100, 10}, {0, 20}, {100, 10}, {200, 0}}},
        {4, {{-150, 0}, {-50, 10}, {50, 20}, {150, 10}}},
    };
    // Places are 100 apart and centred on zero, and the height climbs 10 per place up to index
    // count / 2, rounded down. With four children the peak is therefore at index 2, right of the
    // middle: 0, 10, 20, 10.
    for (const auto& c : cases) {
        UiBuilder row = root.Child("Row");
        for (int i = 0; i < c.count; ++i)
            row.Child("c" + std::to_string(i));
        row.Add<DorVaneCurvedLayoutGroup>();
        Step();
        for (int i = 0; i < c.count; ++i)
            EXPECT_EQ(
                row.Object().Child(static_cast<size_t>(i)).GetComponent<engine::RectTransform>()->AnchoredPosition(),
                c.positions[static_cast<size_t>(i)])
                << c.count << " child " << i;
    }
}

TEST_F(ShapeTest, ALineRunsFromItsStartToItsEnd)
{
    UiBuilder l = root.Child("Line").Image(engine::Color::White());
    auto& line = l.Add<Line>();
    // A 3-4-5 triangle: the length is 5 and the angle is atan(4 / 3), about 53.13 degrees.
    line.SetLine({0, 0, 0}, {3, 4, 0});
    Step();
    EXPECT_EQ(l.Rect().SizeDelta(), (engine::Vec2{5, 5}));
    EXPECT_NEAR(l.Object().Transform().LocalEulerAngles().z, 53.13f, 0.01f);
    EXPECT_EQ(line.LineImage(), l.Get<engine::Image>());
    line.ShowLine(false);
    EXPECT_FALSE(l.Object().ActiveSelf());
}

TEST_F(ShapeTest, ScrollbarArrowsTurnWithTheDirection)
{
    UiBuilder bar = root.Child("Bar");
    auto& arrows = bar.Add<DorVaneScrollbar>();
    arrows.Arrow1 = &bar.Child("A1").Add<engine::Image>();
    arrows.Arrow2 = &bar.Child("A2").Add<engine::Image>();
    ScrollbarDirection direction = ScrollbarDirection::LeftToRight;
    // Captured by reference, so assigning direction below is enough to turn the arrows at the next
    // frame.
    arrows.Direction = [&] { return direction; };
    arrows.Arrow1->Transform().SetLocalScale({2, 2, 2}); // as the template placed it
    Step();
    // The scale of 2 acts as a marker: it survives the first frame and is overwritten once the
    // direction changes. After that the arrows mirror each other, -1 against 1.
    EXPECT_FLOAT_EQ(arrows.Arrow1->Transform().LocalScale().x, 2);
    direction = ScrollbarDirection::BottomToTop;
    Step();
    EXPECT_NEAR(arrows.Arrow1->Transform().LocalEulerAngles().z, 270, 0.01f);
    EXPECT_FLOAT_EQ(arrows.Arrow1->Transform().LocalScale().x, -1);
    EXPECT_FLOAT_EQ(arrows.Arrow2->Transform().LocalScale().x, 1);
}

TEST_F(ShapeTest, TheModalPanelStaysUntilDeactivatedAfterClosing)
{
    UiBuilder p = root.Child("Modal");
    auto& animator = p.Add<engine::Animator>();
    animator.AddState({"Closed", 0.3f, 1, false, {}, {}});
    animator.AddState({"Opened", 0.3f, 1, false, {}, {}});
    animator.AddTransition("", "Opened", "IsOpened", true);
    animator.AddTransition("", "Closed", "IsOpened", false);
    auto& modal = p.Add<ModalPanelViewModel>();
    modal.PanelAnimator = &animator;
    modal.Overlay = &root.Child("Overlay").Object();
    p.Object().SetActive(false);
    modal.SetIsOpened(true);
    EXPECT_TRUE(p.Object().ActiveSelf());
    EXPECT_TRUE(modal.Overlay->ActiveSelf());
    Step();
    EXPECT_EQ(animator.CurrentState(), "Opened");
    // Closing hides the overlay but leaves the panel active; Deactivate is the separate call that
    // switches the panel off.
    modal.SetIsOpened(false);
    Step();
    EXPECT_TRUE(p.Object().ActiveSelf());
    EXPECT_FALSE(modal.Overlay->ActiveSelf());
    modal.Deactivate();
    EXPECT_FALSE(p.Object().ActiveSelf());
}

TEST_F(ShapeTest, TheFillerMakesOneMorePanelThanItShowsAroundSixtyTwo)
{
    UiBuilder strip = root.Child("Strip");
    strip.Size({200, 100});
    UiBuilder content = strip.Child("Content");
    content.Anchors({0, 0}, {0, 1})
        .Pivot({0, 0.5f})
        .Size({0, 0})
        .Horizontal(0, {}, engine::TextAnchor::MiddleLeft, false, false);
    // The content widens with its panels, and a panel is as wide as the strip, 200, so one page is
    // one panel.
    content.Fit(engine::ContentSizeFitter::FitMode::PreferredSize, engine::ContentSizeFitter::FitMode::Unconstrained);
    auto& scroll = strip.Add<engine::ScrollRect>();
    scroll.SetContent(&content.Rect());
    auto& snap = strip.Add<engine::ScrollSnap>();
    auto& filler = strip.Add<PanelSnapItemsVirtualizer>();
    filler.Snap = &snap;
    // The returned reference names a component that belongs to the scratch object's child, so it
    // outlives the local builders.
    filler.ItemTemplate = [](engine::SceneObject& scratch) -> PanelSnapItemsVirtualizerItem& {
        UiBuilder item(scratch.AddChild("Level"));
        item.Size({200, 100}).LayoutSize(200, 100);
        UiBuilder label = item.Child("Label").Label("");
        auto& v = item.Add<PanelSnapItemsVirtualizerItem>();
        v.SetLabel(label.Get<engine::Text>());
        return v;
    };
    Step();
    // Ids start at 55 for index 0, so 62 sits at index 62 - 55 = 7, the page the snap rests on two
    // seconds later.
    ASSERT_EQ(snap.PanelCount(), 16);
    EXPECT_EQ(TextOf(snap.PanelAt(0)->Object(), "Label"), "55");
    EXPECT_EQ(snap.PanelAt(7)->Object().GetComponent<PanelSnapItemsVirtualizerItem>()->Id(), 62);
    Seconds(2);
    EXPECT_EQ(snap.CurrentPage(), 7);
}

} // namespace

/*
 * Checks where layout groups, grids and size fitters put the children of one 400x300 panel. A test
 * adds a group to the panel, creates children, runs a layout pass and compares the resulting
 * screen rectangles or sizes with hand-worked numbers. The pass is normally ui.Update(), and
 * results are read only after it, since setters alone are not expected to move anything. Screen y
 * grows upwards, so a child at the top of the panel has its bottom edge at 300 minus its height.
 */
#include "engine/ui/layout/LayoutGroup.hpp"

#include "UiFixture.hpp"

using namespace engine;
using engine::test::UiFixture;

namespace {

// The panel's anchors, pivot and position are all zero, which puts its bottom-left corner at the
// screen origin. Expected screen rectangles can therefore be read as panel coordinates; moving the
// panel would shift every one of them.
struct LayoutGroupTest : UiFixture
{
    RectTransform* panel = nullptr;

    LayoutGroupTest() { panel = &Rect(*canvasObject, "Panel", {0, 0}, {0, 0}, {0, 0}, {0, 0}, {400, 300}); }

    // Adds a child whose own 10x10 rectangle differs from the preferred size on its LayoutElement,
    // so a test can tell which of the two a group used. The default flexible size of -1 claims no
    // share of surplus space: such an item stays at its preferred size unless the group
    // force-expands it.
    RectTransform& Item(float prefW, float prefH, float flexW = -1, float flexH = -1)
    {
        RectTransform& rt = Rect(panel->Object(), "Item", {0.5f, 0.5f}, {0.5f, 0.5f}, {0.5f, 0.5f}, {0, 0}, {10, 10});
        auto& e = rt.Object().AddComponent<LayoutElement>();
        e.SetPreferredWidth(prefW);
        e.SetPreferredHeight(prefH);
        e.SetFlexibleWidth(flexW);
        e.SetFlexibleHeight(flexH);
        return rt;
    }
};

// Compares within 0.01 because positions come from float arithmetic. The label is printed only on
// failure and tells apart several calls in one test.
void ExpectRect(const RectTransform& rt, engine::Rect expected, const char* what)
{
    const engine::Rect s = rt.ScreenRect();
    EXPECT_NEAR(s.X, expected.X, 0.01f) << what;
    EXPECT_NEAR(s.Y, expected.Y, 0.01f) << what;
    EXPECT_NEAR(s.Width, expected.Width, 0.01f) << what;
    EXPECT_NEAR(s.Height, expected.Height, 0.01f) << what;
}

TEST_F(LayoutGroupTest, VerticalGroupStacksWithPaddingSpacingAndAlignment)
{
    auto& g = panel->Object().AddComponent<VerticalLayoutGroup>();
    // The padding order is left, right, top, bottom, as the sums below show: 30 and 40 count
    // towards the height, 10 and 20 towards the width.
    g.SetPadding({10, 20, 30, 40});
    g.SetSpacing(5);
    g.SetChildControlWidth(true);
    g.SetChildControlHeight(true);
    g.SetChildForceExpandWidth(false);
    g.SetChildForceExpandHeight(false);
    g.SetChildAlignment(TextAnchor::UpperRight);
    RectTransform& a = Item(100, 50);
    RectTransform& b = Item(200, 60);
    ui.Update();
    // Top edge at 300 - 30 padding; right edge at 400 - 20 padding.
    ExpectRect(a, {280, 220, 100, 50}, "first");
    // The second child hangs below the first: 220 - 5 spacing - 60 = 155. Each child is aligned by
    // its own width, so its left edge is 400 - 20 - 200 = 180.
    ExpectRect(b, {180, 155, 200, 60}, "second");
    // Heights add up along the stacking axis, while across it only the widest child counts, hence
    // 200 and not 300 in the width.
    EXPECT_FLOAT_EQ(g.PreferredHeight(), 30 + 50 + 5 + 60 + 40);
    EXPECT_FLOAT_EQ(g.PreferredWidth(), 10 + 200 + 20);
}

TEST_F(LayoutGroupTest, HorizontalGroupSharesSurplusByFlexibleSize)
{
    auto& g = panel->Object().AddComponent<HorizontalLayoutGroup>();
    // Force expand has to be off for the width, so that the flexible weights 1 and 3 alone decide
    // how the surplus is split.
    g.SetChildForceExpandWidth(false);
    g.SetChildForceExpandHeight(true);
    RectTransform& a = Item(100, 20, 1);
    RectTransform& b = Item(100, 20, 3);
    ui.Update();
    // 200 surplus: a quarter to a, three quarters to b; height expands to the panel.
    ExpectRect(a, {0, 0, 150, 300}, "a");
    ExpectRect(b, {150, 0, 250, 300}, "b");
}

TEST_F(LayoutGroupTest, ChildrenShrinkTowardsMinimumWhenSpaceIsShort)
{
    auto& g = panel->Object().AddComponent<HorizontalLayoutGroup>();
    g.SetChildForceExpandWidth(false);
    RectTransform& a = Item(300, 10);
    // The minimum has to lie below the preferred width, or there would be no range to shrink
    // through. Each child gets 100 + (400 - 200) / (600 - 200) * (300 - 100) = 200.
    a.Object().GetComponent<LayoutElement>()->SetMinWidth(100);
    RectTransform& b = Item(300, 10);
    b.Object().GetComponent<LayoutElement>()->SetMinWidth(100);
    ui.Update();
    // 400 lies halfway between the minimum (200) and preferred (600) totals.
    EXPECT_NEAR(a.Size().x, 200, 0.01f);
    EXPECT_NEAR(b.Size().x, 200, 0.01f);
}

TEST_F(LayoutGroupTest, UncontrolledChildrenKeepTheirSizeAndIgnoredOnesStayPut)
{
    auto& g = panel->Object().AddComponent<HorizontalLayoutGroup>();
    // With control off the group only positions its children, so a and b keep the sizes given to
    // them here, 40x30 and 60x20.
    g.SetChildControlWidth(false);
    g.SetChildControlHeight(false);
    g.SetChildForceExpandWidth(false);
    g.SetChildForceExpandHeight(false);
    g.SetSpacing(10);
    RectTransform& a = Rect(panel->Object(), "A", {0.5f, 0.5f}, {0.5f, 0.5f}, {0.5f, 0.5f}, {0, 0}, {40, 30});
    RectTransform& ignored = Item(50, 50);
    // The ignored child sits between a and b in sibling order, so a group that still counted it
    // would show up in b's place: 40 + 10 + 10 + 10 = 70 instead of 50.
    ignored.Object().GetComponent<LayoutElement>()->SetIgnoreLayout(true);
    RectTransform& b = Rect(panel->Object(), "B", {0.5f, 0.5f}, {0.5f, 0.5f}, {0.5f, 0.5f}, {0, 0}, {60, 20});
    ui.Update();
    ExpectRect(a, {0, 270, 40, 30}, "a");
    ExpectRect(b, {50, 280, 60, 20}, "b");
    // Centred in the panel with its own 10x10 size: 200 - 5 = 195 and 150 - 5 = 145.
    ExpectRect(ignored, {195, 145, 10, 10}, "ignored keeps its own place");
}

TEST_F(LayoutGroupTest, GridFillsRowsFromTheStartCorner)
{
    // A grid sizes children by its cell size alone, so the 1x1 preferred size of the items must
    // leave no trace in the results.
    auto& g = panel->Object().AddComponent<GridLayoutGroup>();
    g.SetCellSize({100, 50});
    g.SetSpacing({10, 5});
    g.SetConstraintMode(GridLayoutGroup::Constraint::FixedColumnCount);
    g.SetConstraintCount(3);
    std::vector<RectTransform*> cells;
    for (int i = 0; i < 5; ++i)
        cells.push_back(&Item(1, 1));
    ui.Update();
    ExpectRect(*cells[0], {0, 250, 100, 50}, "0");
    // Columns advance by 100 + 10, which puts the third at 220. The fourth cell wraps to a second
    // row at 250 - 5 - 50 = 195.
    ExpectRect(*cells[2], {220, 250, 100, 50}, "2");
    ExpectRect(*cells[3], {0, 195, 100, 50}, "3");
    // Three columns give 3 * 100 + 2 * 10 = 320, and five cells need two rows: 2 * 50 + 5 = 105.
    EXPECT_FLOAT_EQ(g.PreferredWidth(), 320);
    EXPECT_FLOAT_EQ(g.PreferredHeight(), 105);

    // The start corner changes the order of filling, not the place of the block: the first cell
    // takes the third column of the lower row, still within the 320x105 area at the panel's top
    // left.
    g.SetStartCorner(GridLayoutGroup::Corner::LowerRight);
    ui.Update();
    ExpectRect(*cells[0], {220, 195, 100, 50}, "lower-right start");
}

TEST_F(LayoutGroupTest, FlexibleGridFitsAsManyColumnsAsTheWidthAllows)
{
    auto& g = panel->Object().AddComponent<GridLayoutGroup>();
    g.SetCellSize({90, 90});
    g.SetSpacing({10, 10});
    std::vector<RectTransform*> cells;
    for (int i = 0; i < 9; ++i)
        cells.push_back(&Item(1, 1));
    ui.Update();
    // 400 wide: four columns (4*90 + 3*10 = 390).
    ExpectRect(*cells[4], {0, 110, 90, 90}, "second row starts at the fifth");
    // A fifth column would need 5 * 90 + 4 * 10 = 490. Nine cells in four columns make three rows,
    // 3 * 90 + 2 * 10 = 290.
    EXPECT_FLOAT_EQ(g.PreferredHeight(), 290);
}

TEST_F(LayoutGroupTest, ContentSizeFitterSizesToThePreferredLayout)
{
    auto& g = panel->Object().AddComponent<VerticalLayoutGroup>();
    g.SetPadding({5, 5, 5, 5});
    g.SetSpacing(10);
    g.SetChildForceExpandHeight(false);
    auto& fit = panel->Object().AddComponent<ContentSizeFitter>();
    fit.SetVerticalFit(ContentSizeFitter::FitMode::PreferredSize);
    fit.SetHorizontalFit(ContentSizeFitter::FitMode::PreferredSize);
    Item(120, 40);
    Item(80, 60);
    ui.Update();
    // The widest child plus side padding: 120 + 5 + 5 = 130.
    EXPECT_NEAR(panel->Size().x, 130, 0.01f);
    EXPECT_NEAR(panel->Size().y, 5 + 40 + 10 + 60 + 5, 0.01f);

    // A new row grows it on the next pass; a disabled one takes no room.
    RectTransform& third = Item(50, 100);
    ui.Update();
    // The row brings its spacing with it, 120 + 10 + 100 = 230; deactivating it must take away
    // both again.
    EXPECT_NEAR(panel->Size().y, 230, 0.01f);
    third.Object().SetActive(false);
    ui.Update();
    EXPECT_NEAR(panel->Size().y, 120, 0.01f);
}

TEST_F(LayoutGroupTest, NestedFittersResolveInsideOut)
{
    // A column of rows, each row sized by its own fitter: the column fits the rows.
    auto& column = panel->Object().AddComponent<VerticalLayoutGroup>();
    column.SetChildControlWidth(true);
    column.SetChildControlHeight(true);
    column.SetChildForceExpandHeight(false);
    panel->Object().AddComponent<ContentSizeFitter>().SetVerticalFit(ContentSizeFitter::FitMode::PreferredSize);
    for (int i = 0; i < 3; ++i) {
        RectTransform& row = Rect(panel->Object(), "Row", {0, 1}, {0, 1}, {0, 1}, {0, 0}, {10, 10});
        auto& h = row.Object().AddComponent<HorizontalLayoutGroup>();
        h.SetChildForceExpandWidth(false);
        h.SetPadding({0, 0, 4, 4});
        for (int k = 0; k < 2; ++k) {
            RectTransform& cell = Rect(row.Object(), "Cell", {0, 0}, {0, 0}, {0, 0}, {0, 0}, {1, 1});
            auto& e = cell.Object().AddComponent<LayoutElement>();
            e.SetPreferredWidth(50);
            // Row i prefers 4 + (20 + 10 * i) + 4, so 28, 38 and 48. The different heights show
            // that each row is measured from its cells, not from its own 10x10 rectangle.
            e.SetPreferredHeight(20.0f + static_cast<float>(i) * 10);
        }
    }
    ui.Update();
    EXPECT_NEAR(panel->Size().y, (28 + 38 + 48), 0.01f);
}

TEST_F(LayoutGroupTest, ForceRebuildRunsTheLayoutAtOnce)
{
    auto& g = panel->Object().AddComponent<VerticalLayoutGroup>();
    g.SetChildForceExpandHeight(false);
    RectTransform& a = Item(100, 40);
    // No ui.Update() may come before the check, as it would hide a rebuild that did nothing. The
    // width is 400 because width expansion is left at its default, and the bottom edge is 300 - 40
    // = 260.
    LayoutRebuilder::ForceRebuildLayoutImmediate(*panel);
    ExpectRect(a, {0, 260, 400, 40}, "laid out without a frame");
}

TEST_F(LayoutGroupTest, ChangingAnArrangementAfterTheFirstLayoutLaysOutAgain)
{
    auto& g = panel->Object().AddComponent<HorizontalLayoutGroup>();
    g.SetChildControlWidth(false);
    g.SetChildControlHeight(false);
    RectTransform& a = Item(100, 20);
    RectTransform& b = Item(100, 20);
    ui.Update();
    EXPECT_NEAR(a.Size().x, 10, 0.01f) << "left to the child";

    // Each change alone, with nothing else touched, is seen on the next update.
    g.SetChildControlWidth(true);
    ui.Update();
    EXPECT_NEAR(a.Size().x, 200, 0.01f) << "controlled and expanded";
    g.SetChildForceExpandWidth(false);
    ui.Update();
    EXPECT_NEAR(a.Size().x, 100, 0.01f) << "no longer expanded";
    g.SetChildControlHeight(true);
    ui.Update();
    EXPECT_NEAR(a.Size().y, 300, 0.01f) << "height controlled and expanded";
    g.SetChildForceExpandHeight(false);
    ui.Update();
    EXPECT_NEAR(a.Size().y, 20, 0.01f) << "height at its preferred size";
    g.SetReverseArrangement(true);
    ui.Update();
    // Reversed, the last child comes first from the left, so b moves from x = 100 to 0.
    ExpectRect(b, {0, 280, 100, 20}, "reversed");
}

TEST_F(LayoutGroupTest, ChangingAGridOrAFitterAfterTheFirstLayoutLaysOutAgain)
{
    auto& g = panel->Object().AddComponent<GridLayoutGroup>();
    RectTransform& a = Item(1, 1);
    RectTransform& b = Item(1, 1);
    ui.Update();
    // Relies on the grid's defaults: 100x100 cells, no spacing, rows filled from the upper left.
    // The steps below build on each other, so their order matters.
    ExpectRect(b, {100, 200, 100, 100}, "default cells");
    g.SetCellSize({50, 50});
    ui.Update();
    ExpectRect(b, {50, 250, 50, 50}, "smaller cells");
    g.SetSpacing({10, 10});
    ui.Update();
    ExpectRect(b, {60, 250, 50, 50}, "spaced");
    g.SetStartAxis(GridLayoutGroup::Axis::Vertical);
    ui.Update();
    // Filling down first puts b under a: 250 - 10 - 50 = 190.
    ExpectRect(b, {0, 190, 50, 50}, "down first");
    g.SetStartCorner(GridLayoutGroup::Corner::LowerLeft);
    ui.Update();
    ExpectRect(a, {0, 190, 50, 50}, "from the bottom up");
    g.SetConstraintMode(GridLayoutGroup::Constraint::FixedRowCount);
    g.SetConstraintCount(1);
    ui.Update();
    // A single row overrides the downward filling, so b has to start a second column at 50 + 10 =
    // 60.
    ExpectRect(b, {60, 250, 50, 50}, "one row");

    auto& fit = panel->Object().AddComponent<ContentSizeFitter>();
    ui.Update();
    // A newly added fitter leaves both axes alone until a mode is set, so the panel keeps its 400.
    EXPECT_NEAR(panel->Size().x, 400, 0.01f);
    fit.SetHorizontalFit(ContentSizeFitter::FitMode::PreferredSize);
    ui.Update();
    // Two cells and one gap: 50 + 10 + 50 = 110.
    EXPECT_NEAR(panel->Size().x, 110, 0.01f) << "fitted to two cells";
    fit.SetVerticalFit(ContentSizeFitter::FitMode::PreferredSize);
    ui.Update();
    EXPECT_NEAR(panel->Size().y, 50, 0.01f) << "fitted to one row";
}

} // namespace

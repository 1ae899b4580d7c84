#include "engine/ui/layout/LayoutGroup.hpp"

#include "UiFixture.hpp"

using namespace engine;
using engine::test::UiFixture;

namespace {

struct LayoutGroupTest : UiFixture
{
    RectTransform* panel = nullptr;

    LayoutGroupTest() { panel = &Rect(*canvasObject, "Panel", {0, 0}, {0, 0}, {0, 0}, {0, 0}, {400, 300}); }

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
    g.SetPadding({10, 20, 30, 40});
    g.SetSpacing(5);
    g.ChildControlWidth = g.ChildControlHeight = true;
    g.ChildForceExpandWidth = false;
    g.ChildForceExpandHeight = false;
    g.SetChildAlignment(TextAnchor::UpperRight);
    RectTransform& a = Item(100, 50);
    RectTransform& b = Item(200, 60);
    ui.Update();
    // Top edge at 300 - 30 padding; right edge at 400 - 20 padding.
    ExpectRect(a, {280, 220, 100, 50}, "first");
    ExpectRect(b, {180, 155, 200, 60}, "second");
    EXPECT_FLOAT_EQ(g.PreferredHeight(), 30 + 50 + 5 + 60 + 40);
    EXPECT_FLOAT_EQ(g.PreferredWidth(), 10 + 200 + 20);
}

TEST_F(LayoutGroupTest, HorizontalGroupSharesSurplusByFlexibleSize)
{
    auto& g = panel->Object().AddComponent<HorizontalLayoutGroup>();
    g.ChildForceExpandWidth = false;
    g.ChildForceExpandHeight = true;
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
    g.ChildForceExpandWidth = false;
    RectTransform& a = Item(300, 10);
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
    g.ChildControlWidth = g.ChildControlHeight = false;
    g.ChildForceExpandWidth = g.ChildForceExpandHeight = false;
    g.SetSpacing(10);
    RectTransform& a = Rect(panel->Object(), "A", {0.5f, 0.5f}, {0.5f, 0.5f}, {0.5f, 0.5f}, {0, 0}, {40, 30});
    RectTransform& ignored = Item(50, 50);
    ignored.Object().GetComponent<LayoutElement>()->SetIgnoreLayout(true);
    RectTransform& b = Rect(panel->Object(), "B", {0.5f, 0.5f}, {0.5f, 0.5f}, {0.5f, 0.5f}, {0, 0}, {60, 20});
    ui.Update();
    ExpectRect(a, {0, 270, 40, 30}, "a");
    ExpectRect(b, {50, 280, 60, 20}, "b");
    ExpectRect(ignored, {195, 145, 10, 10}, "ignored keeps its own place");
}

TEST_F(LayoutGroupTest, GridFillsRowsFromTheStartCorner)
{
    auto& g = panel->Object().AddComponent<GridLayoutGroup>();
    g.CellSize = {100, 50};
    g.Spacing = {10, 5};
    g.ConstraintMode = GridLayoutGroup::Constraint::FixedColumnCount;
    g.ConstraintCount = 3;
    std::vector<RectTransform*> cells;
    for (int i = 0; i < 5; ++i)
        cells.push_back(&Item(1, 1));
    ui.Update();
    ExpectRect(*cells[0], {0, 250, 100, 50}, "0");
    ExpectRect(*cells[2], {220, 250, 100, 50}, "2");
    ExpectRect(*cells[3], {0, 195, 100, 50}, "3");
    EXPECT_FLOAT_EQ(g.PreferredWidth(), 320);
    EXPECT_FLOAT_EQ(g.PreferredHeight(), 105);

    g.StartCorner = GridLayoutGroup::Corner::LowerRight;
    panel->MarkLayoutDirty();
    ui.Update();
    ExpectRect(*cells[0], {220, 195, 100, 50}, "lower-right start");
}

TEST_F(LayoutGroupTest, FlexibleGridFitsAsManyColumnsAsTheWidthAllows)
{
    auto& g = panel->Object().AddComponent<GridLayoutGroup>();
    g.CellSize = {90, 90};
    g.Spacing = {10, 10};
    std::vector<RectTransform*> cells;
    for (int i = 0; i < 9; ++i)
        cells.push_back(&Item(1, 1));
    ui.Update();
    // 400 wide: four columns (4*90 + 3*10 = 390).
    ExpectRect(*cells[4], {0, 110, 90, 90}, "second row starts at the fifth");
    EXPECT_FLOAT_EQ(g.PreferredHeight(), 290);
}

TEST_F(LayoutGroupTest, ContentSizeFitterSizesToThePreferredLayout)
{
    auto& g = panel->Object().AddComponent<VerticalLayoutGroup>();
    g.SetPadding({5, 5, 5, 5});
    g.SetSpacing(10);
    g.ChildForceExpandHeight = false;
    auto& fit = panel->Object().AddComponent<ContentSizeFitter>();
    fit.VerticalFit = ContentSizeFitter::FitMode::PreferredSize;
    fit.HorizontalFit = ContentSizeFitter::FitMode::PreferredSize;
    Item(120, 40);
    Item(80, 60);
    ui.Update();
    EXPECT_NEAR(panel->Size().x, 130, 0.01f);
    EXPECT_NEAR(panel->Size().y, 5 + 40 + 10 + 60 + 5, 0.01f);

    // A new row grows it on the next pass; a disabled one takes no room.
    RectTransform& third = Item(50, 100);
    ui.Update();
    EXPECT_NEAR(panel->Size().y, 230, 0.01f);
    third.Object().SetActive(false);
    ui.Update();
    EXPECT_NEAR(panel->Size().y, 120, 0.01f);
}

TEST_F(LayoutGroupTest, NestedFittersResolveInsideOut)
{
    // A column of rows, each row sized by its own fitter: the column fits the rows.
    auto& column = panel->Object().AddComponent<VerticalLayoutGroup>();
    column.ChildControlWidth = column.ChildControlHeight = true;
    column.ChildForceExpandHeight = false;
    panel->Object().AddComponent<ContentSizeFitter>().VerticalFit = ContentSizeFitter::FitMode::PreferredSize;
    for (int i = 0; i < 3; ++i) {
        RectTransform& row = Rect(panel->Object(), "Row", {0, 1}, {0, 1}, {0, 1}, {0, 0}, {10, 10});
        auto& h = row.Object().AddComponent<HorizontalLayoutGroup>();
        h.ChildForceExpandWidth = false;
        h.SetPadding({0, 0, 4, 4});
        for (int k = 0; k < 2; ++k) {
            RectTransform& cell = Rect(row.Object(), "Cell", {0, 0}, {0, 0}, {0, 0}, {0, 0}, {1, 1});
            auto& e = cell.Object().AddComponent<LayoutElement>();
            e.SetPreferredWidth(50);
            e.SetPreferredHeight(20.0f + static_cast<float>(i) * 10);
        }
    }
    ui.Update();
    EXPECT_NEAR(panel->Size().y, (28 + 38 + 48), 0.01f);
}

TEST_F(LayoutGroupTest, ForceRebuildRunsTheLayoutAtOnce)
{
    auto& g = panel->Object().AddComponent<VerticalLayoutGroup>();
    g.ChildForceExpandHeight = false;
    RectTransform& a = Item(100, 40);
    LayoutRebuilder::ForceRebuildLayoutImmediate(*panel);
    ExpectRect(a, {0, 260, 400, 40}, "laid out without a frame");
}

} // namespace

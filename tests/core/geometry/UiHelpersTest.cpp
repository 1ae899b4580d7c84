/*
 * Checks the rect, sync, line and scroll helpers against positions worked out by hand. The fixture
 * builds one canvas, Rect() hangs sized children under it or under each other, and each test calls
 * a helper directly and compares the numbers it leaves behind. No test runs a UI frame, so rects
 * are brought up to date by Rect(), or by the test itself after a move. Component callbacks such
 * as Start and LateUpdate are called by hand too.
 */
#include <gtest/gtest.h>

#include "core/geometry/scene/LineConnector.hpp"
#include "core/geometry/scene/RectTransformExtensions.hpp"
#include "core/geometry/scene/ScrollRectExtensions.hpp"
#include "core/geometry/scene/SyncAnchoredPosition.hpp"
#include "engine/render/Screen.hpp"
#include "engine/scene/SceneManager.hpp"
#include "engine/ui/Canvas.hpp"
#include "engine/ui/UiSystem.hpp"

using namespace QMX::Core;
using engine::Vec2;

namespace {

// One overlay canvas on a 1000 x 500 screen.
class UiHelpers : public ::testing::Test
{
protected:
    engine::SceneManager scenes;
    engine::UiSystem ui;
    engine::SceneObject* canvas = nullptr;

    UiHelpers()
    {
        engine::Screen::SetSize(1000, 500);
        scenes.CreateScene("Ui");
        canvas = &scenes.CreateObject("Canvas");
        canvas->AddComponent<engine::RectTransform>();
        canvas->AddComponent<engine::Canvas>();
    }

    // Build parents before their children, since the child's rect is worked out from the parent's.
    // Anchors keep their defaults, and the numbers in the tests count pos from the parent's centre
    // to the child's pivot.
    engine::RectTransform& Rect(engine::SceneObject& parent, const std::string& name, Vec2 pos, Vec2 size,
                                Vec2 pivot = {0.5f, 0.5f})
    {
        auto& o = parent.AddChild(name);
        auto& rt = o.AddComponent<engine::RectTransform>();
        rt.SetPivot(pivot);
        rt.SetAnchoredPosition(pos);
        rt.SetSizeDelta(size);
        rt.UpdateRectFromParent();
        return rt;
    }
};

} // namespace

TEST_F(UiHelpers, EdgeOffsets)
{
    auto& rt = Rect(*canvas, "r", {0, 0}, {100, 50});
    struct Case
    {
        void (*set)(engine::RectTransform&, float);
        float (*get)(const engine::RectTransform&);
    } const cases[] = {
        {&RectTransformExtensions::SetLeft, &RectTransformExtensions::GetLeft},
        {&RectTransformExtensions::SetRight, &RectTransformExtensions::GetRight},
        {&RectTransformExtensions::SetTop, &RectTransformExtensions::GetTop},
        {&RectTransformExtensions::SetBottom, &RectTransformExtensions::GetBottom},
    };
    for (const auto& c : cases) {
        c.set(rt, 10);
        EXPECT_FLOAT_EQ(c.get(rt), 10);
    }
    // Insets count inwards while offsets follow the axes, so a right inset of 10 is held as
    // OffsetMax.x = -10 and a left one as OffsetMin.x = 10. Both are read after all four setters
    // have run, which also shows that top and bottom leave x alone.
    EXPECT_FLOAT_EQ(rt.OffsetMax().x, -10);
    EXPECT_FLOAT_EQ(rt.OffsetMin().x, 10);
}

TEST_F(UiHelpers, RectOfOneTransformInAnother)
{
    auto& a = Rect(*canvas, "a", {0, 0}, {200, 100});
    auto& b = Rect(*canvas, "b", {50, 0}, {40, 20});
    // The result is in a's space: b's centre lies at 50 and half its width is 20, so X = 50 - 20 =
    // 30, and Y = 0 - 10 = -10.
    const engine::Rect r = RectTransformExtensions::TransformRectFromTo(&b, &a);
    EXPECT_NEAR(r.X, 30, 1e-3);
    EXPECT_NEAR(r.Y, -10, 1e-3);
    EXPECT_NEAR(r.Width, 40, 1e-3);
    EXPECT_NEAR(r.Height, 20, 1e-3);
    EXPECT_EQ(RectTransformExtensions::TransformRectFromTo(nullptr, &a), (engine::Rect{0, 0, 0, 0}));
}

TEST_F(UiHelpers, SyncAnchoredPositionCopiesTheChosenAxes)
{
    auto& leader = Rect(*canvas, "leader", {30, 40}, {10, 10});
    auto& follower = Rect(*canvas, "follower", {1, 2}, {10, 10});
    auto& sync = follower.Object().AddComponent<SyncAnchoredPosition>();
    // syncY is left at its default, so the follower takes x = 30 from the leader but keeps its own
    // y = 2.
    sync.syncX = true;
    sync.transformToSyncWith = leader;
    sync.Start();
    sync.LateUpdate();
    EXPECT_EQ(follower.AnchoredPosition(), (Vec2{30, 2}));
}

TEST_F(UiHelpers, LineConnectorRedrawsOnlyWhenSomethingMoved)
{
    auto& a = Rect(*canvas, "a", {0, 0}, {10, 10});
    auto& b = Rect(*canvas, "b", {100, 0}, {10, 10});
    auto& o = canvas->AddChild("line");
    auto& line = o.AddComponent<engine::LineRenderer>();
    auto& connector = o.AddComponent<LineConnector>();
    connector.Awake();
    connector.Update(); // no transforms: nothing
    EXPECT_TRUE(line.Positions().empty());
    connector.transforms = {a, b};
    connector.Update();
    ASSERT_EQ(line.Positions().size(), 2u);
    const auto first = line.Positions();
    // Emptying the line makes a redraw visible: had the connector written again, the positions
    // would come back.
    line.SetPositions({});
    connector.Update(); // nothing moved
    EXPECT_TRUE(line.Positions().empty());
    b.SetAnchoredPosition({120, 0});
    b.UpdateRectFromParent();
    connector.Update();
    ASSERT_EQ(line.Positions().size(), 2u);
    // Compared as a difference, 120 - 100 = 20, so the check does not depend on the space the
    // line's positions are written in.
    EXPECT_NEAR(line.Positions()[1].x - first[1].x, 20, 1e-3);
}

TEST_F(UiHelpers, BringChildHorizontallyIntoViewLeavesNoGaps)
{
    // A 200-wide viewport over a 1000-wide content whose left edge starts at the viewport's left edge.
    auto& view = Rect(*canvas, "view", {0, 0}, {200, 50});
    auto& scroll = view.Object().AddComponent<engine::ScrollRect>();
    // The view spans -100 to 100 around its centre, so a pivot on the content's left edge and x =
    // -100 make the two left edges meet.
    auto& content = Rect(view.Object(), "content", {-100, 0}, {1000, 50}, {0, 0.5f});
    scroll.SetContent(&content);
    struct Case
    {
        float childX;
    } const cases[] = {{50}, {500}, {990}};
    for (const auto& c : cases) {
        // childX counts from the content's left edge while the position counts from its centre at
        // 500, hence the subtraction. 50 spans 40 to 60 and is already in view; 990 spans 980 to
        // 1000, flush with the content's right end.
        auto& child = Rect(content.Object(), "child", {c.childX - 500, 0}, {20, 20});
        // The content is not put back between cases, so each one starts from the scroll the
        // previous one left.
        ScrollRectExtensions::BringChildHorizontallyIntoView(scroll, child);
        const engine::Rect r = RectTransformExtensions::TransformRectFromTo(&content, &view);
        const engine::Rect v = view.GetRect();
        // No gap means the content still covers the view on both sides. With a width of 1000 its
        // left edge may go no lower than 100 - 1000 = -900.
        EXPECT_LE(r.X, v.X + 1e-3) << c.childX;
        EXPECT_GE(r.X + r.Width, v.X + v.Width - 1e-3) << c.childX;
        const engine::Rect cr = RectTransformExtensions::TransformRectFromTo(&child, &view);
        EXPECT_GE(cr.X, v.X - 1e-3) << c.childX;
        EXPECT_LE(cr.X + cr.Width, v.X + v.Width + 1e-3) << c.childX;
        child.Object().DestroyImmediate();
    }
}

TEST_F(UiHelpers, SnapToItemMovesTheContentByTheItemsOffset)
{
    auto& view = Rect(*canvas, "view", {0, 0}, {200, 50});
    auto& scroll = view.Object().AddComponent<engine::ScrollRect>();
    auto& content = Rect(view.Object(), "content", {0, 7}, {1000, 50});
    scroll.SetContent(&content);
    auto& item = Rect(content.Object(), "item", {300, 0}, {20, 20});
    ScrollRectExtensions::SnapToItemHorizontally(scroll, item);
    // The item sits 300 right of the content's centre, so x = -300 brings it to the view's centre.
    // The odd y of 7 shows that a horizontal snap leaves the vertical scroll alone.
    EXPECT_NEAR(content.AnchoredPosition().x, -300, 1e-3);
    EXPECT_FLOAT_EQ(content.AnchoredPosition().y, 7);
}

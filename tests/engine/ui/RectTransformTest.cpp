/*
 * Checks how anchors, pivot, position and size turn into a screen rectangle, and how the setters
 * convert back into those values. Elements are created under the fixture's canvas, laid out
 * through UiSystem::RebuildLayout or a full ui.Update(), and then measured. Expected numbers
 * assume a 2560x1440 screen at scale 1, except where a test sets the screen size itself.
 */
#include "engine/ui/RectTransform.hpp"

#include "UiFixture.hpp"

using namespace engine;
using engine::test::UiFixture;

namespace {

// The middle fields stand in the order in which the fixture's Rect helper takes them.
struct AnchorCase
{
    const char* name;
    Vec2 amin, amax, pivot, pos, size;
    Rect screen; // expected screen rectangle inside a 1000x500 parent at the bottom-left of the screen
};

using RectTransformTest = UiFixture;

TEST_F(RectTransformTest, AnchorsPivotAndSizeGiveTheScreenRectangle)
{
    RectTransform& parent = Rect(*canvasObject, "Parent", {0, 0}, {0, 0}, {0, 0}, {0, 0}, {1000, 500});
    // Size is the anchor span times the parent size plus the size value; the pivot point then sits
    // at its place between the anchors plus the position. For the pivot off centre: width 1000 -
    // 10 = 990, height 500 - 10 = 490, pivot point at (0 + 5, 500 - 5), and as that is the
    // top-left corner the bottom edge is 495 - 490 = 5.
    const AnchorCase cases[] = {
        {"centred", {0.5f, 0.5f}, {0.5f, 0.5f}, {0.5f, 0.5f}, {0, 0}, {100, 50}, {450, 225, 100, 50}},
        {"offset from centre", {0.5f, 0.5f}, {0.5f, 0.5f}, {0.5f, 0.5f}, {10, -20}, {100, 50}, {460, 205, 100, 50}},
        {"bottom-left pivot at top-right anchor", {1, 1}, {1, 1}, {0, 0}, {-100, -50}, {100, 50}, {900, 450, 100, 50}},
        {"top-right pivot", {1, 1}, {1, 1}, {1, 1}, {0, 0}, {200, 100}, {800, 400, 200, 100}},
        {"stretched", {0, 0}, {1, 1}, {0.5f, 0.5f}, {0, 0}, {0, 0}, {0, 0, 1000, 500}},
        {"stretched with margins", {0, 0}, {1, 1}, {0.5f, 0.5f}, {0, 0}, {-20, -40}, {10, 20, 980, 460}},
        {"stretched horizontally, pinned to bottom", {0, 0}, {1, 0}, {0.5f, 0}, {0, 10}, {0, 60}, {0, 10, 1000, 60}},
        {"stretched with a pivot off centre", {0, 0}, {1, 1}, {0, 1}, {5, -5}, {-10, -10}, {5, 5, 990, 490}},
        {"left half", {0, 0}, {0.5f, 1}, {0.5f, 0.5f}, {0, 0}, {0, 0}, {0, 0, 500, 500}},
    };
    for (const auto& c : cases) {
        RectTransform& rt = Rect(parent.Object(), c.name, c.amin, c.amax, c.pivot, c.pos, c.size);
        UiSystem::RebuildLayout(rt);
        // The type needs its namespace here, because inside a fixture the plain name finds the
        // helper method.
        const engine::Rect s = rt.ScreenRect();
        EXPECT_NEAR(s.X, c.screen.X, 0.01f) << c.name;
        EXPECT_NEAR(s.Y, c.screen.Y, 0.01f) << c.name;
        EXPECT_NEAR(s.Width, c.screen.Width, 0.01f) << c.name;
        EXPECT_NEAR(s.Height, c.screen.Height, 0.01f) << c.name;
    }
}

TEST_F(RectTransformTest, OffsetsAreTheCornersRelativeToTheAnchors)
{
    RectTransform& rt = Rect(*canvasObject, "R", {0, 0}, {1, 1}, {0.5f, 0.5f}, {0, 0}, {0, 0});
    rt.SetOffsetMin({10, 20});
    rt.SetOffsetMax({-30, -40});
    EXPECT_EQ(rt.OffsetMin(), (Vec2{10, 20}));
    EXPECT_EQ(rt.OffsetMax(), (Vec2{-30, -40}));
    // The size value is the upper offset minus the lower: -30 - 10 = -40 and -40 - 20 = -60. The
    // position is the point between the offsets at the pivot, here the middle: (10 - 30) / 2 = -10
    // and (20 - 40) / 2 = -10.
    EXPECT_EQ(rt.SizeDelta(), (Vec2{-40, -60}));
    EXPECT_EQ(rt.AnchoredPosition(), (Vec2{-10, -10}));
    UiSystem::RebuildLayout(rt);
    const engine::Rect s = rt.ScreenRect();
    EXPECT_NEAR(s.X, 10, 0.01f);
    EXPECT_NEAR(s.Y, 20, 0.01f);
    EXPECT_NEAR(s.Width, 2560 - 40, 0.01f);
    EXPECT_NEAR(s.Height, 1440 - 60, 0.01f);
}

TEST_F(RectTransformTest, InsetFromParentEdgeAndSizeWithCurrentAnchors)
{
    RectTransform& parent = Rect(*canvasObject, "Parent", {0, 0}, {0, 0}, {0, 0}, {0, 0}, {400, 300});
    RectTransform& rt = Rect(parent.Object(), "R", {0.5f, 0.5f}, {0.5f, 0.5f}, {0.5f, 0.5f}, {0, 0}, {10, 10});
    UiSystem::RebuildLayout(rt);
    rt.SetInsetAndSizeFromParentEdge(RectEdge::Left, 20, 100);
    // Each call handles one axis, so the second must leave the left inset and width as they were.
    // The inset is measured downwards from the parent's top edge.
    rt.SetInsetAndSizeFromParentEdge(RectEdge::Top, 30, 50);
    UiSystem::RebuildLayout(rt);
    engine::Rect s = rt.ScreenRect();
    EXPECT_NEAR(s.X, 20, 0.01f);
    EXPECT_NEAR(s.Y + s.Height, 300 - 30, 0.01f);
    EXPECT_NEAR(s.Width, 100, 0.01f);
    EXPECT_NEAR(s.Height, 50, 0.01f);

    RectTransform& stretched = Rect(parent.Object(), "S", {0, 0}, {1, 1}, {0.5f, 0.5f}, {0, 0}, {0, 0});
    UiSystem::RebuildLayout(stretched);
    stretched.SetSizeWithCurrentAnchors(RectAxis::Horizontal, 100);
    UiSystem::RebuildLayout(stretched);
    EXPECT_NEAR(stretched.Size().x, 100, 0.01f);
    // With anchors spanning the 400 wide parent, a real width of 100 is stored as 100 - 400 =
    // -300.
    EXPECT_NEAR(stretched.SizeDelta().x, -300, 0.01f);
}

// The scale is the smaller of width / 2560 and height / 1440. For 1920x1440 that is min(0.75, 1) =
// 0.75, and the canvas becomes 2560x1920 units, so the reference area still fits.
TEST_F(RectTransformTest, ScalerExpandsToKeepTheReferenceResolutionInside)
{
    struct Case
    {
        int w, h;
        float scale;
    } const cases[] = {{2560, 1440, 1}, {1280, 720, 0.5f}, {1920, 1440, 0.75f}, {2560, 720, 0.5f}, {5120, 2880, 2}};
    for (const auto& c : cases) {
        Screen::SetSize(c.w, c.h);
        ui.Update();
        EXPECT_FLOAT_EQ(canvas->ScaleFactor(), c.scale) << c.w << "x" << c.h;
        const Vec2 size = canvasObject->GetComponent<RectTransform>()->Size();
        EXPECT_NEAR(size.x * c.scale, static_cast<float>(c.w), 0.01f);
        EXPECT_NEAR(size.y * c.scale, static_cast<float>(c.h), 0.01f);
        // A full-screen child still covers the whole screen in pixels.
        RectTransform& full = Rect(*canvasObject, "Full", {0, 0}, {1, 1}, {0.5f, 0.5f}, {0, 0}, {0, 0});
        UiSystem::RebuildLayout(full);
        const engine::Rect s = full.ScreenRect();
        EXPECT_NEAR(s.Width, static_cast<float>(c.w), 0.05f);
        EXPECT_NEAR(s.Height, static_cast<float>(c.h), 0.05f);
        // Removed at once, so that no child from one screen size is left under the canvas for the
        // next.
        full.Object().DestroyImmediate();
    }
}

TEST_F(RectTransformTest, SafeAreaFitterAnchorsToTheSafeArea)
{
    Screen::SetSafeArea({100, 50, 2360, 1340});
    RectTransform& rt = Rect(*canvasObject, "Safe", {0, 0}, {1, 1}, {0.5f, 0.5f}, {0, 0}, {0, 0});
    rt.Object().AddComponent<SafeAreaFitter>();
    ui.Update();
    const engine::Rect s = rt.ScreenRect();
    EXPECT_NEAR(s.X, 100, 0.01f);
    EXPECT_NEAR(s.Y, 50, 0.01f);
    EXPECT_NEAR(s.Width, 2360, 0.01f);
    EXPECT_NEAR(s.Height, 1340, 0.01f);
    // The safe area is static state that would leak into later tests. The EXPECT checks above do
    // not leave the test on failure, so this line is reached; an ASSERT could skip it.
    Screen::SetSafeArea({0, 0, 2560, 1440});
}

TEST_F(RectTransformTest, ChangesMarkTheCanvasForALayoutPass)
{
    RectTransform& rt = Rect(*canvasObject, "R", {0, 0}, {0, 0}, {0, 0}, {0, 0}, {10, 10});
    // Creating the element dirties the canvas, so one pass has to clear the flag before changes
    // can be observed.
    ui.Update();
    EXPECT_FALSE(canvas->LayoutDirty());
    rt.SetAnchoredPosition({0, 0}); // unchanged: nothing to do
    EXPECT_FALSE(canvas->LayoutDirty());
    rt.SetAnchoredPosition({5, 5});
    EXPECT_TRUE(canvas->LayoutDirty());
    ui.Update();
    EXPECT_FALSE(canvas->LayoutDirty());
    EXPECT_NEAR(rt.ScreenRect().X, 5, 0.01f);
}

} // namespace

/*
 * Checks the helpers that animate, recycle and build UI objects. Tweens are advanced by hand
 * through their manager, without running UI frames. The pools are judged by how often their
 * callbacks run and by which item comes back. Builder tests make small trees, let ui.Update lay
 * them out and compare the resulting sizes.
 */
#include "UiFixture.hpp"
#include "engine/ui/Image.hpp"
#include "engine/ui/ObjectPool.hpp"
#include "engine/ui/Text.hpp"
#include "engine/ui/UiBuilder.hpp"
#include "engine/ui/UiTweens.hpp"
#include "engine/ui/controls/Button.hpp"

using namespace engine;
using engine::test::UiFixture;

namespace {

struct UiTweensTest : UiFixture
{
    TweenManager tweens;
    // Starts its tweens on `tweens`, which therefore has to be declared first.
    UiTweens ui_tweens{tweens};
    // Advances in steps of 0.05 s. Rounding in the sum can add a step, so tests play past a
    // tween's end instead of counting steps.
    void Play(float seconds)
    {
        for (float t = 0; t < seconds; t += 0.05f)
            tweens.Update(0.05f, 0.05f);
    }
};

TEST_F(UiTweensTest, TweensReachTheirTargets)
{
    UiBuilder root(*canvasObject);
    UiBuilder panel = root.Child("Panel").Image(Color::White());
    auto& group = panel.Add<CanvasGroup>();
    auto& label = panel.Child("Label").Add<Text>();
    auto& element = panel.Add<LayoutElement>();
    // Nine tweens run side by side, several on the same object, and must not disturb each other.
    ui_tweens.AnchorPos(panel.Rect(), {100, 50}, 0.5f);
    ui_tweens.SizeDelta(panel.Rect(), {300, 200}, 0.5f);
    ui_tweens.Scale(panel.Rect(), {2, 2, 1}, 0.5f);
    ui_tweens.Rotate(panel.Rect(), {0, 0, 90}, 0.5f);
    ui_tweens.Colour(*panel.Get<Image>(), {1, 0, 0, 1}, 0.5f);
    ui_tweens.Fade(group, 0.25f, 0.5f);
    ui_tweens.FillAmount(*panel.Get<Image>(), 0.5f, 0.5f);
    ui_tweens.FontSize(label, 64, 0.5f);
    ui_tweens.PreferredSize(element, {120, 40}, 0.5f);
    Play(0.6f);
    // Exact equality holds only if the last step lands on the target itself, not just close to it.
    EXPECT_EQ(panel.Rect().AnchoredPosition(), (Vec2{100, 50}));
    EXPECT_EQ(panel.Rect().SizeDelta(), (Vec2{300, 200}));
    EXPECT_EQ(panel.Rect().Transform().LocalScale(), (Vec3{2, 2, 1}));
    // The angle is read back from a rotation, so it gets a tolerance.
    EXPECT_NEAR(panel.Rect().Transform().LocalEulerAngles().z, 90, 0.01f);
    EXPECT_EQ(panel.Get<Image>()->GetColor(), (Color{1, 0, 0, 1}));
    EXPECT_FLOAT_EQ(group.Alpha(), 0.25f);
    EXPECT_FLOAT_EQ(panel.Get<Image>()->FillAmount(), 0.5f);
    EXPECT_FLOAT_EQ(label.FontSize(), 64);
    EXPECT_FLOAT_EQ(element.PreferredWidth(), 120);
    EXPECT_EQ(tweens.ActiveCount(), 0u);
}

TEST_F(UiTweensTest, ATweenEndsQuietlyWithItsObject)
{
    UiBuilder root(*canvasObject);
    UiBuilder panel = root.Child("Panel");
    ui_tweens.AnchorPos(panel.Rect(), {100, 0}, 1);
    Play(0.2f);
    // The tween has run about 0.2 of its 1 s, so it is still active when its target goes.
    panel.Object().DestroyImmediate();
    Play(1.5f); // must not touch the destroyed rectangle
    EXPECT_EQ(tweens.ActiveCount(), 0u);
}

TEST(UiObjectPool, ReusesReleasedItemsAndRefusesDoubleRelease)
{
    int created = 0, destroyed = 0, got = 0, released = 0;
    // Each new item is the next number, so a, b and c are 1, 2 and 3 and can be told apart. The
    // last argument is the most the pool keeps.
    ObjectPool<int> pool([&] { return ++created; }, [&](int&) { ++got; }, [&](int&) { ++released; },
                         [&](int&) { ++destroyed; }, true, 4, 2);
    const int a = pool.Get();
    const int b = pool.Get();
    const int c = pool.Get();
    pool.Release(a);
    EXPECT_THROW(pool.Release(a), std::logic_error);
    pool.Release(b);
    pool.Release(c); // over the most it keeps: destroyed
    EXPECT_EQ(destroyed, 1);
    EXPECT_EQ(pool.CountInactive(), 2u);
    const int again = pool.Get();
    EXPECT_EQ(again, b); // last released first
    EXPECT_EQ(created, 3);
    // Three new items and one reused make four; creating stays at three.
    EXPECT_EQ(got, 4);
    // The refused second release of `a` is not counted, while that of `c` is, though the pool did
    // not keep it.
    EXPECT_EQ(released, 3);
}

TEST_F(UiTweensTest, TemplatePoolRecyclesInstancesUnderTheirParent)
{
    UiBuilder root(*canvasObject);
    UiBuilder list = root.Child("List").Vertical();
    int built = 0;
    UiTemplatePool pool(
        scenes, "Row",
        [&](SceneObject& row) {
            ++built;
            UiBuilder(row).LayoutSize(-1, 40).Child("Label").Label("row");
        },
        &list.Object(), 2);
    // The pool builds its two rows up front, before anything is asked for.
    EXPECT_EQ(built, 2);
    EXPECT_EQ(pool.CountInactive(), 2u);
    SceneObject& a = pool.Get();
    SceneObject& b = pool.Get();
    EXPECT_EQ(built, 2);
    EXPECT_TRUE(a.ActiveSelf());
    EXPECT_EQ(a.Parent(), &list.Object());
    pool.Release(a);
    EXPECT_FALSE(a.ActiveSelf());
    SceneObject& c = pool.Get();
    EXPECT_EQ(&c, &a);
    // A reused row moves behind its siblings, so rows stand in the order they were handed out.
    EXPECT_EQ(c.SiblingIndex(), static_cast<int>(list.Object().ChildCount()) - 1);
    // One destroyed while waiting in the pool is replaced, never handed out.
    pool.Release(b);
    b.DestroyImmediate();
    SceneObject& d = pool.Get();
    // Both built rows are gone from the pool, one in use and one destroyed, so a third is built.
    EXPECT_EQ(built, 3);
    EXPECT_TRUE(d.ActiveSelf());
}

TEST_F(UiTweensTest, BuilderMakesAPanelInAFewLines)
{
    int clicks = 0;
    UiBuilder panel = UiBuilder(*canvasObject)
                          .Child("Panel")
                          .Anchors({0, 0}, {0, 0})
                          .Pivot({0, 0})
                          .Size({400, 10})
                          .Image({0, 0, 0, 0.5f})
                          .Vertical(10, {5, 5, 5, 5});
    panel.Fit(ContentSizeFitter::FitMode::Unconstrained, ContentSizeFitter::FitMode::PreferredSize);
    panel.AddButton("Ok", "OK", [&] { ++clicks; }).LayoutSize(-1, 80);
    panel.AddButton("Cancel", "Cancel", {}).LayoutSize(-1, 80);
    ui.Update();
    // Padding, two buttons, the gap and padding again add up to 180, which replaces the height of
    // 10 given above.
    EXPECT_NEAR(panel.Rect().Size().y, 5 + 80 + 10 + 80 + 5, 0.01f);
    panel.Object().FindChild("Ok")->GetComponent<Button>()->Press();
    EXPECT_EQ(clicks, 1);
    EXPECT_EQ(panel.Object().FindChild("Ok/Label")->GetComponent<Text>()->GetText(), "OK");
}

TEST_F(UiTweensTest, BuilderAnchorsSpanExactlyTheirShareOfTheParent)
{
    UiBuilder parent = UiBuilder(*canvasObject).Child("Plate").Anchors({0, 0}, {0, 0}).Pivot({0, 0}).Size({400, 100});
    struct Case
    {
        Vec2 min, max, padding, size;
    } const cases[] = {
        {{0.05f, 0.1f}, {0.95f, 0.3f}, {0, 0}, {360, 20}}, // a bar along the bottom, not 100 bigger
        {{0, 0.5f}, {1, 0.5f}, {0, 0}, {400, 100}},        // stretched across only; the height kept
        {{0, 0}, {1, 1}, {-20, -10}, {380, 90}},           // a size given after pads it
    };
    for (const Case& c : cases) {
        UiBuilder child = parent.Child("Part").Anchors(c.min, c.max);
        // Cases without padding never call Size, so Anchors alone has to bring the size to the
        // span: 0.9 * 400 = 360 and 0.2 * 100 = 20 in the first.
        if (c.padding.x != 0 || c.padding.y != 0) child.Size(c.padding);
        ui.Update();
        EXPECT_NEAR(child.Rect().Size().x, c.size.x, 0.01f) << c.min.x << "," << c.min.y;
        EXPECT_NEAR(child.Rect().Size().y, c.size.y, 0.01f) << c.min.x << "," << c.min.y;
    }
}

} // namespace

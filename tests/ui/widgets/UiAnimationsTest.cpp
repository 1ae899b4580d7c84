/*
 * Drives the UI animation widgets through simulated time and checks the values they write into
 * transforms, canvas groups, rects, meshes and layout padding. A widget test builds its objects
 * under a root builder on the fixture's canvas, advances time with Step or Seconds, then reads the
 * result back from the engine object. Many checks are made midway through an animation, so the
 * time stepped before a check matters as much as the expected value. The notch test also changes
 * the static screen settings and has to put them back.
 */
#include "ui/widgets/UiAnimations.hpp"

#include <gtest/gtest.h>

#include "engine/render/Screen.hpp"
#include "engine/ui/Canvas.hpp"
#include "engine/ui/Image.hpp"
#include "engine/ui/UiBuilder.hpp"
#include "engine/ui/layout/LayoutGroup.hpp"
#include "ui/support/UiTest.hpp"

using namespace QMX::UI;
using engine::UiBuilder;

namespace {

// GoogleTest makes a new fixture for each test, so objects built under root are not shared between
// tests.
struct AnimationTest : test::UiTest
{
    UiBuilder root{*canvasObject};
};

TEST_F(AnimationTest, APopupShownAgainMidwayStartsFromNothingAndEndsFull)
{
    UiBuilder w = root.Child("Popup");
    w.Add<PopupWindowAnimation>();
    Step();
    EXPECT_FLOAT_EQ(w.Object().Transform().LocalScale().x, 0); // the 0.05 s delay
    Seconds(0.15);
    EXPECT_GT(w.Object().Transform().LocalScale().x, 0.1f);
    w.Object().SetActive(false);
    // No Step follows, so the zero scale checked next must be set by the reactivation itself and
    // not by the next frame.
    w.Object().SetActive(true);
    EXPECT_FLOAT_EQ(w.Object().Transform().LocalScale().x, 0);
    Seconds(0.5);
    EXPECT_FLOAT_EQ(w.Object().Transform().LocalScale().x, 1);
}

TEST_F(AnimationTest, ListItemsFadeInOneAfterAnother)
{
    UiBuilder list = root.Child("List");
    std::vector<engine::CanvasGroup*> groups;
    for (int i = 0; i < 4; ++i)
        groups.push_back(&list.Child("Item" + std::to_string(i)).Add<SpawnFadeInAnimation>().Group());
    Step(2); // started, 1/30 s in
    EXPECT_GT(groups[0]->Alpha(), 0);
    EXPECT_FLOAT_EQ(groups[0]->Alpha(), groups[1]->Alpha()); // the first two start at once
    EXPECT_FLOAT_EQ(groups[2]->Alpha(), 0);
    // About 0.083 s have passed by now: enough for the third item to have started, but not the
    // fourth.
    Seconds(0.05);
    EXPECT_GT(groups[2]->Alpha(), 0);
    EXPECT_FLOAT_EQ(groups[3]->Alpha(), 0);
    Seconds(1.0);
    for (auto* g : groups)
        EXPECT_FLOAT_EQ(g->Alpha(), 1);
}

TEST_F(AnimationTest, PunchesWithinItsTimeRestartTheSameOne)
{
    UiBuilder b = root.Child("Button");
    auto& punch = b.Add<StandardDoPunchScaleAnimation>();
    punch.Punch();
    // The count is taken after the first punch, so a later punch that added a tween instead of
    // replacing the running one would show up as a larger number.
    const size_t tweensAfterOne = tweens.ActiveCount();
    Seconds(0.05);
    punch.Punch();
    Seconds(0.05);
    punch.Punch();
    EXPECT_EQ(tweens.ActiveCount(), tweensAfterOne);
    Seconds(0.3);
    EXPECT_FALSE(punch.IsPunching());
    EXPECT_NEAR(b.Object().Transform().LocalScale().x, 1, 1e-4f);
    punch.Punch();
    EXPECT_TRUE(punch.IsPunching());
}

TEST_F(AnimationTest, SwayReplacesThePositionAndAPositiveSineMovesDown)
{
    UiBuilder b = root.Child("Arrow");
    b.Position({300, 300});
    auto& sway = b.Add<LoopedSwayingAnimation>();
    sway.SwayX = false;
    sway.SwayY = true;
    Step();
    EXPECT_FLOAT_EQ(b.Rect().AnchoredPosition().x, 0);
    EXPECT_LT(b.Rect().AnchoredPosition().y, 0);
    // The source replaces the built-in sway value: 0.5 gives y = -10, a positive value moving the
    // arrow down.
    sway.ProvideSwaySource([] { return 0.5f; });
    Step();
    EXPECT_FLOAT_EQ(b.Rect().AnchoredPosition().y, -10);
}

TEST(UIHighlight, TheOutlineBreathesBetweenItsDistances)
{
    struct Case
    {
        float time, distance;
    } const cases[] = {{0, 2}, {0.5f, 3.5f}, {1.0f, 5}, {1.5f, 3.5f}, {2.0f, 2}, {3.0f, 5}};
    // One breath takes 2 s: 2 at the start, 5 at 1 s, back to 2 at 2 s. At 0.5 s it is halfway, 2
    // + 3 * 0.5 = 3.5.
    for (const auto& c : cases)
        EXPECT_NEAR(UIHighlight::DistanceAt(c.time, 2, 5), c.distance, 1e-4f) << c.time;
}

TEST_F(AnimationTest, TheOutlineDrawsFourCopiesUnderTheGraphic)
{
    UiBuilder b = root.Child("Bar").Image(engine::Color::White());
    // Must be read before the highlight is added; afterwards the mesh already holds the copies.
    // Four copies plus the graphic itself give five times this count.
    const size_t plain = b.Get<engine::Image>()->GetMesh().Indices.size();
    auto& glow = b.Add<UIHighlight>();
    Seconds(0.5);
    EXPECT_NEAR(glow.EffectDistance.x, 3.5f, 0.1f);
    EXPECT_EQ(b.Get<engine::Image>()->GetMesh().Indices.size(), plain * 5);
}

TEST_F(AnimationTest, NotificationHighlightByLevel)
{
    UiBuilder b = root.Child("Note");
    auto& note = b.Add<NotificationHighlightEffectUI>();
    note.Effect1 = &b.Child("E1").Object();
    note.Effect2 = &b.Child("E2").Object();
    const std::tuple<int, bool, bool> cases[] = {{0, false, false}, {1, true, false}, {2, true, true}, {5, true, true}};
    for (const auto& [level, one, two] : cases) {
        note.SetEffectLevel(level);
        EXPECT_EQ(note.Effect1->ActiveSelf(), one) << level;
        EXPECT_EQ(note.Effect2->ActiveSelf(), two) << level;
    }
}

TEST_F(AnimationTest, NotchAwareLayoutsFollowTheSafeArea)
{
    engine::Screen::SetSize(2340, 1080);
    engine::Screen::SetSafeArea({0, 0, 2200, 1080});
    // The safe area ends at 2200 of 2340 pixels, which leaves 140 on the right.
    const auto [left, right] = NotchAwareBase::Insets(engine::Screen::SafeArea(), 2340);
    EXPECT_FLOAT_EQ(left, 0);
    EXPECT_FLOAT_EQ(right, 140);
    UiBuilder bar = root.Child("Bar");
    bar.Horizontal(0, {20, 20, 5, 5});
    auto* layout = bar.Get<engine::HorizontalLayoutGroup>();
    auto& notch = bar.Add<NotchAwareLayoutGroup>();
    notch.LayoutGroup = layout;
    UiBuilder strip = root.Child("Strip").Stretch();
    auto& rectNotch = strip.Add<NotchAwareRectTransform>();
    rectNotch.Rect = &strip.Rect();
    Step();
    EXPECT_FLOAT_EQ(layout->Padding().Left, 20);
    // The inset is added to the layout's own padding: 20 + 140 = 160.
    EXPECT_FLOAT_EQ(layout->Padding().Right, 160);
    EXPECT_FLOAT_EQ(strip.Rect().OffsetMax().x, -140);
    engine::Screen::SetSafeArea({132.7f, 0, 2207.3f, 1080}); // turned: the notch on the other side
    Step();
    // Padding drops the fraction, 20 + 132.7 = 152.7 becoming 152, while the rect offset below
    // keeps 132.7. The right side is back at 20, so insets are added to the original padding and
    // do not pile up.
    EXPECT_FLOAT_EQ(layout->Padding().Left, 152);
    EXPECT_FLOAT_EQ(layout->Padding().Right, 20);
    EXPECT_FLOAT_EQ(strip.Rect().OffsetMin().x, 132.7f);
    // Screen is static and outlives the fixture, so later tests would otherwise see this test's
    // notch and size.
    engine::Screen::SetSafeArea({0, 0, 2560, 1440});
    engine::Screen::SetSize(2560, 1440);
}

} // namespace

/*
 * Plays the shared UI animations on real scene objects and looks at them in the middle and at the
 * end. Each test builds the components an animation needs, starts it through the library under an
 * id, then steps the tween manager by hand. Nothing moves between those steps, so the checks fall
 * at known moments.
 */
#include "core/tweens/TweenLibrary.hpp"

#include <gtest/gtest.h>

#include "engine/scene/SceneManager.hpp"
#include "engine/scene/SceneObject.hpp"
#include "engine/tween/Tween.hpp"
#include "engine/ui/Canvas.hpp"
#include "engine/ui/RectTransform.hpp"
#include "engine/ui/Text.hpp"
#include "engine/ui/layout/LayoutGroup.hpp"

namespace {

using QMX::Core::TweenLibrary;

// The library starts its tweens on the manager given to it, so the test must update that same
// manager.
struct Tweens : ::testing::Test
{
    engine::SceneManager scenes;
    engine::TweenManager tweens;
    TweenLibrary library{tweens};
    engine::SceneObject& root = scenes.CreateScene("Ui").CreateObject("Root");

    void Run(float seconds, float step = 0.005f)
    {
        // Adding a half rounds to the nearest whole step. 0.14 / 0.005 may come out just under 28
        // in floating point, and plain truncation would then lose a step.
        const int steps = static_cast<int>(seconds / step + 0.5f);
        for (int i = 0; i < steps; ++i)
            tweens.Update(step, step);
    }
};

TEST_F(Tweens, WindingClosedHidesTheListAfterTheSpacingTween)
{
    root.AddComponent<engine::RectTransform>();
    auto& group = root.AddComponent<engine::VerticalLayoutGroup>();
    group.SetSpacing(20);
    auto& fade = root.AddComponent<engine::CanvasGroup>();
    const auto s = library.GetWindingAnimation(group, fade, false, 0, 20, "PlatformManagementMenu");
    // The id passed in is a prefix: the sequence itself runs under it with ".Sequence" added, and
    // that full id is needed to look it up.
    EXPECT_EQ(s.Get()->Id, "PlatformManagementMenu.Sequence");
    EXPECT_TRUE(tweens.IsTweening("PlatformManagementMenu.Sequence"));
    Run(0.14f);
    EXPECT_FLOAT_EQ(fade.Alpha(), 1.0f) << "the fade waits until 0.15 s";
    EXPECT_TRUE(root.ActiveSelf());
    // The total is now 0.27 s, by which time spacing and fade have both finished. The object is
    // switched off only at the end, as hiding it earlier would cut the fade short.
    Run(0.13f);
    EXPECT_NEAR(group.Spacing(), 0.0f, 1e-4);
    EXPECT_FALSE(root.ActiveSelf());
    EXPECT_NEAR(fade.Alpha(), 0.0f, 1e-4);
}

TEST_F(Tweens, WindingOpenShowsTheListFirst)
{
    root.AddComponent<engine::RectTransform>();
    auto& group = root.AddComponent<engine::VerticalLayoutGroup>();
    auto& fade = root.AddComponent<engine::CanvasGroup>();
    fade.SetAlpha(0);
    root.SetActive(false);
    library.GetWindingAnimation(group, fade, true, 0, 30, "Menu");
    // No update has run yet: opening must activate the object at once, or the animation would play
    // on a hidden list.
    EXPECT_TRUE(root.ActiveSelf());
    Run(0.3f);
    EXPECT_NEAR(group.Spacing(), 30.0f, 1e-3);
    EXPECT_NEAR(fade.Alpha(), 1.0f, 1e-4);
}

TEST_F(Tweens, ColourKickEndsOnTheLightColour)
{
    root.AddComponent<engine::RectTransform>();
    auto& label = root.AddComponent<engine::Text>();
    library.KickLabelRedColorAnim(label, "kick");
    // An eighth of a second in, the label is near the negative colour; the tolerance allows for a
    // step that doesn't land exactly on the peak.
    Run(0.125f);
    EXPECT_NEAR(label.GetColor().g, QMX::Core::TweenColors{}.NegativeColor.g, 0.03f);
    Run(0.2f);
    EXPECT_FLOAT_EQ(label.GetColor().r, QMX::Core::TweenColors{}.SecondaryColorLight.r);
    // The id is free again once the kick has ended.
    EXPECT_FALSE(tweens.IsTweening("kick"));
}

TEST_F(Tweens, JumpComesBackToTheGround)
{
    engine::Transform& t = root.Transform();
    t.SetLocalPosition({1, 2, 0});
    library.JumpUpAnim(t, "jump", 3);
    Run(0.5f + 0.35f);
    // The height counts from where the object stood: 2 + 3 = 5, reached at 0.85 s.
    EXPECT_NEAR(t.LocalPosition().y, 5.0f, 0.03f) << "at the top";
    // This brings the total to 2.3 s, enough for the way down and whatever follows the landing.
    Run(0.35f + 1.1f);
    EXPECT_NEAR(t.LocalPosition().y, 2.0f, 1e-3);
    EXPECT_FALSE(tweens.IsTweening("jump"));
}

TEST_F(Tweens, FadeInWaitsForItsDelay)
{
    root.AddComponent<engine::RectTransform>();
    auto& fade = root.AddComponent<engine::CanvasGroup>();
    fade.SetAlpha(0);
    library.StandardFadeInAnim(fade, 1, 0.2f, "fade", 0.75f);
    Run(0.19f);
    EXPECT_FLOAT_EQ(fade.Alpha(), 0);
    // The total is 0.99 s, just past the 0.2 + 0.75 = 0.95 s at which the fade is complete.
    Run(0.8f);
    EXPECT_FLOAT_EQ(fade.Alpha(), 1);
}

} // namespace

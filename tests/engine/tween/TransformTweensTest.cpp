/*
 * Runs tweens on the transforms of real scene objects, with a TweenManager stepped by hand. The
 * tweens are tied to their object: they hold while it is inactive and end when it is destroyed.
 * Rotation and punch are checked for their path and resting value.
 */
#include "engine/tween/TransformTweens.hpp"

#include <gtest/gtest.h>

#include "engine/scene/SceneManager.hpp"

using namespace engine;

TEST(TransformTweens, MoveFollowsObjectLifeAndActivity)
{
    SceneManager scenes;
    scenes.CreateScene("T");
    TweenManager tweens;
    TransformTweens tt(tweens);
    SceneObject& o = scenes.CreateObject("o");
    auto h = tt.Move(o.Transform(), {10, 0, 0}, 1);
    h.SetEase(Ease::Linear);
    tweens.Update(0.5f, 0.5f);
    EXPECT_FLOAT_EQ(o.Transform().Position().x, 5);
    o.SetActive(false);
    tweens.Update(0.25f, 0.25f);
    EXPECT_FLOAT_EQ(o.Transform().Position().x, 5) << "holds still while inactive";
    o.SetActive(true);
    tweens.Update(0.25f, 0.25f);
    // Only active time counts: 0.5 + 0.25 seconds of a one-second move over 10 units.
    EXPECT_FLOAT_EQ(o.Transform().Position().x, 7.5f);
    // The tween is registered under the object, not under its transform.
    EXPECT_EQ(tweens.KillTarget(&o), 1);

    SceneObject& gone = scenes.CreateObject("gone");
    auto g = tt.Scale(gone.Transform(), 2, 1);
    gone.DestroyImmediate();
    tweens.Update(0.5f, 0.5f); // must not touch the destroyed transform
    EXPECT_FALSE(g.IsActive());
}

TEST(TransformTweens, RotateTakesTheShortWayAndPunchReturns)
{
    SceneManager scenes;
    scenes.CreateScene("T");
    TweenManager tweens;
    TransformTweens tt(tweens);
    SceneObject& o = scenes.CreateObject("o");
    o.Transform().SetLocalEulerAngles({0, 0, 350});
    // From 350 to 10 is 20 degrees forward, so half way is 360, which reads as 0.
    tt.LocalRotate(o.Transform(), {0, 0, 10}, 1).SetEase(Ease::Linear);
    tweens.Update(0.5f, 0.5f);
    EXPECT_NEAR(o.Transform().LocalEulerAngles().z, 0, 0.01f) << "through 0, not back through 180";

    tt.PunchScale(o.Transform(), {0.3f, 0.3f, 0.3f}, 0.25f);
    tweens.Update(0.1f, 0.1f);
    EXPECT_GT(o.Transform().LocalScale().x, 1);
    tweens.Update(1, 1);
    EXPECT_NEAR(o.Transform().LocalScale().x, 1, 1e-5f);
}

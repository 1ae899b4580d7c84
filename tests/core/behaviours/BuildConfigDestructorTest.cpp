/*
 * Runs one frame over two objects that carry the component: the default one is gone afterwards,
 * the one set to disable stays but is inactive.
 */
#include "core/behaviours/BuildConfigDestructor.hpp"

#include <gtest/gtest.h>

#include "engine/scene/SceneManager.hpp"
#include "engine/scene/SceneObject.hpp"

namespace {

TEST(BuildConfigDestructor, DevelopmentObjectsDoNotSurviveTheStart)
{
    engine::SceneManager scenes;
    engine::Scene& scene = scenes.CreateScene("Main");
    scene.CreateObject("DebugPanel").AddComponent<QMX::Core::BuildConfigDestructor>();
    engine::SceneObject& kept = scene.CreateObject("AdminTool");
    // Set before the first Update, because that single frame is all the component gets to act in.
    kept.AddComponent<QMX::Core::BuildConfigDestructor>().DisableInsteadOfDestroying = true;
    scenes.Update();
    scenes.EndOfFrame();
    EXPECT_EQ(scenes.Find("DebugPanel"), nullptr);
    EXPECT_FALSE(kept.ActiveSelf());
    scenes.UnloadAll();
}

} // namespace

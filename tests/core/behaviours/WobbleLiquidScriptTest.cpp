/*
 * Drives the wobble component frame by frame with a hand-advanced clock and reads back the amount
 * it computes. One test leaves the object still, so what remains comes from the circular force;
 * the other removes that force and compares a still object with a turning one.
 */
#include "core/behaviours/WobbleLiquidScript.hpp"

#include <cmath>
#include <memory>

#include <gtest/gtest.h>

#include "engine/render/Material.hpp"
#include "engine/render/Renderers.hpp"
#include "engine/scene/SceneManager.hpp"
#include "engine/scene/SceneObject.hpp"
#include "engine/time/Clocks.hpp"

namespace {

TEST(WobbleLiquidScript, StillObjectKeepsASmallWobbleFromTheCircularForce)
{
    engine::SceneManager scenes;
    engine::FrameClock frames;
    engine::SceneObject& bottle = scenes.CreateScene("Main").CreateObject("Bottle");
    auto& renderer = bottle.AddComponent<engine::MeshRenderer>();
    renderer.SharedMaterial = std::make_shared<engine::Material>();
    auto& wobble = bottle.AddComponent<QMX::Core::WobbleLiquidScript>(frames);
    float previous = 0, largest = 0;
    bool written = false;
    for (int i = 0; i < 600; ++i) {
        frames.Advance(1.0 / 60);
        scenes.Update();
        // Each frame keeps 59/60 of the old wobble and adds at most MaxWobble. Even a full push in
        // every frame would therefore level off at 60 times MaxWobble.
        EXPECT_LE(wobble.WobbleAmountToAddX() - previous * (1 - 1.0f / 60), wobble.MaxWobble + 1e-6f);
        previous = wobble.WobbleAmountToAddX();
        largest = std::max(largest, std::abs(previous));
        // 99 is the fallback for a property that is not set, so any other value means the
        // component has written to the material.
        written = written || renderer.SharedMaterial->GetFloat("_WobbleX", 99) != 99;
    }
    EXPECT_TRUE(written);
    EXPECT_GT(largest, 0.0f);
    EXPECT_LT(largest, 2.0f) << "the recovery keeps it bounded";
    scenes.UnloadAll();
}

TEST(WobbleLiquidScript, TurningAddsToTheWobble)
{
    engine::SceneManager scenes;
    engine::FrameClock frames;
    engine::SceneObject& still = scenes.CreateScene("Main").CreateObject("Still");
    engine::SceneObject& turning = still.Scene().CreateObject("Turning");
    auto& a = still.AddComponent<QMX::Core::WobbleLiquidScript>(frames);
    auto& b = turning.AddComponent<QMX::Core::WobbleLiquidScript>(frames);
    a.AngleRadius = b.AngleRadius = 0; // no circular force: only turning counts
    for (int i = 0; i < 10; ++i) {
        frames.Advance(1.0 / 60);
        // Set before Update, so each frame from the second on sees a fresh turn of 2 degrees, or
        // 120 degrees a second.
        turning.Transform().SetLocalEulerAngles({0, 0, static_cast<float>(i) * 2});
        scenes.Update();
    }
    // Exact equality holds because nothing is ever added to the still object's zero.
    EXPECT_EQ(a.WobbleAmountToAddX(), 0.0f);
    EXPECT_GT(b.WobbleAmountToAddX(), 0.0f);
    scenes.UnloadAll();
}

} // namespace

/*
 * Checks how a virtual camera turns a follow target, a look target and an offset into a pose, and
 * how a blend list runs two such cameras in sequence while a brain moves the scene's real camera.
 * The fixture holds the scene and a frame clock. Tests build their cameras through one helper,
 * then either ask a camera for its pose directly or advance the brain by hand, so no real time
 * passes.
 */
#include "engine/vcam/VirtualCamera.hpp"

#include <gtest/gtest.h>

#include "engine/render/Camera.hpp"
#include "engine/scene/SceneManager.hpp"
#include "engine/time/Clocks.hpp"
#include "engine/vcam/CameraBrain.hpp"

namespace engine {
namespace {

struct Rig : ::testing::Test
{
    SceneManager scenes;
    FrameClock frames;
    Scene* scene = &scenes.CreateScene("S");
    // Unloads in the destructor body because frames is declared after scenes and so is destroyed
    // before it, while a brain in the scene was constructed with that clock.
    ~Rig() override { scenes.UnloadAll(); }

    VirtualCamera& Vcam(const char* name, SceneObject* follow, SceneObject* look, Vec3 offset)
    {
        auto& c = scene->CreateObject(name).AddComponent<VirtualCamera>();
        c.Follow = follow;
        c.LookAt = look;
        c.FollowOffset = offset;
        return c;
    }
};

TEST_F(Rig, AVirtualCameraFollowsItsTargetAndFramesItAtTheComposerPosition)
{
    SceneObject& target = scene->CreateObject("Target");
    target.Transform().SetPosition({100, 50, 0});
    VirtualCamera& v = Vcam("V", &target, &target, {0, -20, -20});
    CameraPose pose = v.State(2);
    // Target position plus offset: {100, 50, 0} + {0, -20, -20} = {100, 30, -20}.
    EXPECT_EQ(pose.Position, (Vec3{100, 30, -20}));
    CameraProjection p;
    p.Position = pose.Position;
    p.Rotation = pose.Rotation;
    p.FieldOfView = v.FieldOfView;
    p.TargetWidth = 200;
    p.TargetHeight = 100;
    Vec3 s = p.WorldToScreenPoint(target.Transform().Position());
    // By default the look target sits in the middle of the 200 x 100 picture, at (100, 50).
    EXPECT_NEAR(s.x, 100, 0.01);
    EXPECT_NEAR(s.y, 50, 0.01);
    EXPECT_GT((p.Rotation * Vec3{0, 1, 0}).y, 0) << "the map's north is up on the screen";

    v.ComposerScreenX = 0.2f;
    pose = v.State(2);
    p.Rotation = pose.Rotation;
    s = p.WorldToScreenPoint(target.Transform().Position());
    // 0.2 of the 200 px width is 40; the vertical setting is untouched, so y stays at 50.
    EXPECT_NEAR(s.x, 40, 0.5);
    EXPECT_NEAR(s.y, 50, 0.5);
}

TEST_F(Rig, ABlendListHoldsBlendsAndStaysOnItsLastCameraAndTheBrainShowsIt)
{
    SceneObject& a = scene->CreateObject("A");
    SceneObject& b = scene->CreateObject("B");
    b.Transform().SetPosition({10, 0, 0});
    VirtualCamera& va = Vcam("VA", &a, &a, {0, -5, -5});
    VirtualCamera& vb = Vcam("VB", &b, &b, {0, -5, -5});
    auto& list = scene->CreateObject("List").AddComponent<BlendListCamera>();
    // Each instruction reads as camera, hold, blend-in. After 0.5 s va still holds; at 1.5 s its 1
    // s hold is over and vb is 0.5 s into its 1 s blend, so x is halfway between 0 and 10.
    list.SetInstructions({{&va, 1, 0}, {&vb, 2, 1}});
    SceneObject& eye = scene->CreateObject("Eye");
    eye.AddComponent<Camera>();
    auto& brain = eye.AddComponent<CameraBrain>(frames);
    scenes.Update();

    brain.ManualUpdate(0.5f);
    EXPECT_EQ(brain.ActiveVirtualCamera(), &list) << "cameras of a blend list are not live on their own";
    EXPECT_EQ(list.CurrentIndex(), 0);
    EXPECT_NEAR(eye.Transform().Position().x, 0, 1e-4);
    brain.ManualUpdate(1.0f); // 1.5 s: half way through the blend
    EXPECT_EQ(list.CurrentIndex(), 1);
    EXPECT_NEAR(eye.Transform().Position().x, 5, 1e-3);
    brain.ManualUpdate(10);
    EXPECT_NEAR(eye.Transform().Position().x, 10, 1e-4);
    list.Reset();
    // A zero step applies the pose without moving the list's time on.
    brain.ManualUpdate(0);
    EXPECT_NEAR(eye.Transform().Position().x, 0, 1e-4) << "a reset starts from the first camera, no blend";

    list.SetEnabled(false);
    eye.Transform().SetPosition({-3, 0, 0});
    brain.ManualUpdate(0.1f);
    EXPECT_EQ(brain.ActiveVirtualCamera(), nullptr);
    EXPECT_EQ(eye.Transform().Position().x, -3) << "with nothing live the camera is left alone";
}

} // namespace
} // namespace engine

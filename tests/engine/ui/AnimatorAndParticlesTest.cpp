/*
 * Drives an Animator and a UiParticles component through whole frames on the fixture's canvas. The
 * animator moves between named states when a bool parameter matches a transition, and hands the
 * playing state's normalised time to its sampling function. The particle test follows emission,
 * mesh building and expiry.
 */
#include "engine/ui/Animator.hpp"
#include "engine/ui/effects/UiParticles.hpp"

#include "UiFixture.hpp"

using namespace engine;
using engine::test::UiFixture;

namespace {

struct AnimatorTest : UiFixture
{
    // One pass makes a whole frame in a fixed order, with the UI first and the end-of-frame work
    // last.
    void Frames(int n, float dt = 0.1f)
    {
        for (int i = 0; i < n; ++i) {
            ui.Update(dt);
            scenes.Update();
            scenes.LateUpdate();
            scenes.EndOfFrame();
        }
    }
};

TEST_F(AnimatorTest, BoolParametersMoveBetweenStatesAndStatesSampleTheirTime)
{
    SceneObject& panel = canvasObject->AddChild("Panel");
    auto& animator = panel.AddComponent<Animator>();
    std::vector<std::pair<std::string, float>> samples;
    animator.AddState({"Closed", 0.5f, 1, false, [&](float t) { samples.emplace_back("Closed", t); }, {}});
    animator.AddState({"Open", 0.5f, 2, false, [&](float t) { samples.emplace_back("Open", t); }, {}});
    animator.AddTransition("Closed", "Open", "IsOpened", true);
    animator.AddTransition("Open", "Closed", "IsOpened", false);
    Frames(1);
    EXPECT_EQ(animator.CurrentState(), "Closed");
    animator.SetBool("IsOpened", true);
    Frames(1);
    EXPECT_EQ(animator.CurrentState(), "Open");
    // The frame that switches state does not advance the new one, so this is its first 0.1 s: at
    // speed 2 the 0.5 s clip plays in 0.25 s, giving 0.4.
    Frames(1); // 0.1 s of a 0.25 s play
    EXPECT_NEAR(animator.NormalizedTime(), 0.4f, 1e-4f);
    Frames(5);
    EXPECT_FLOAT_EQ(animator.NormalizedTime(), 1);
    EXPECT_EQ(samples.back(), (std::pair<std::string, float>{"Open", 1}));
    animator.SetBool("IsOpened", false);
    Frames(1);
    EXPECT_EQ(animator.CurrentState(), "Closed");
}

TEST_F(AnimatorTest, DestroyOnAnimEndRemovesTheObjectAfterOnePlay)
{
    SceneObject& toast = canvasObject->AddChild("Flash");
    Ref<SceneObject> ref(toast);
    auto& animator = toast.AddComponent<Animator>();
    animator.AddState({"Idle", 1, 1, false, {}, {}});
    animator.AddState({"Vanish", 0.6f, 2, false, {}, {std::make_shared<DestroyOnAnimEnd>()}});
    // The empty source name matches whatever state is current, here Idle.
    animator.AddTransition("", "Vanish", "Go", true);
    Frames(1);
    animator.SetBool("Go", true);
    // The first frame enters Vanish and the second plays 0.1 s of it, so the object must still
    // exist.
    Frames(2); // 0.3 s at speed 2 is one play
    EXPECT_TRUE(ref);
    Frames(3);
    EXPECT_FALSE(ref);
}

TEST_F(AnimatorTest, ParticlesAreEmittedAgeAndGo)
{
    RectTransform& rt = Rect(*canvasObject, "Sparks", {0.5f, 0.5f}, {0.5f, 0.5f}, {0.5f, 0.5f}, {0, 0}, {100, 100});
    auto& sparks = rt.Object().AddComponent<UiParticles>();
    sparks.SetSeed(7);
    sparks.Lifetime = 0.5f;
    sparks.Rate = 20;
    sparks.Burst(10);
    EXPECT_EQ(sparks.Count(), 10u);
    // Rate adds 20 * 0.1 = 2 particles to the 10 from the burst, and each is drawn as a quad of
    // four vertices.
    Frames(1, 0.1f);
    EXPECT_EQ(sparks.Count(), 12u);
    EXPECT_EQ(sparks.GetMesh().Vertices.size(), 12u * 4);
    const float alpha = sparks.GetMesh().Vertices.front().Colour.a;
    EXPECT_LT(alpha, 1);
    sparks.Playing = false;
    // With emission stopped, 0.6 s outlasts the 0.5 s lifetime of the youngest particle.
    Frames(6, 0.1f);
    EXPECT_EQ(sparks.Count(), 0u);
}

} // namespace

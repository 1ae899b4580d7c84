/*
 * Steps a ParticleSystem by hand and compares its particle count with the geometry it would draw.
 * Settings are written first, Play starts the emitter, and Step then ages, moves and emits
 * particles.
 */
#include "engine/render/ParticleSystem.hpp"

#include <gtest/gtest.h>

#include "engine/scene/SceneManager.hpp"
#include "engine/scene/SceneObject.hpp"

namespace engine {
namespace {

// The scene manager holds the object and its component; the two pointers only refer to them.
struct Particles : ::testing::Test
{
    SceneManager scenes;
    SceneObject* object = nullptr;
    ParticleSystem* system = nullptr;

    Particles()
    {
        scenes.CreateScene("Test");
        object = &scenes.CreateObject("Effect");
        system = &object->AddComponent<ParticleSystem>();
        system->Lifetime = 2;
    }

    // Each particle is drawn as four corner positions.
    std::size_t Quads() { return system->Geometry().Positions.size() / 4; }
};

TEST_F(Particles, ABurstLivesItsLifetimeThenTheSystemIsDone)
{
    system->BurstCount = 10;
    system->Duration = 0;
    system->Play();
    EXPECT_EQ(system->Count(), 10u);
    EXPECT_EQ(Quads(), 10u);
    system->Step(1.9f);
    EXPECT_TRUE(system->IsAlive());
    system->Step(0.2f);
    EXPECT_FALSE(system->IsAlive());
    EXPECT_EQ(Quads(), 0u) << "the drawn geometry follows the particles";
}

TEST_F(Particles, ARateEmitsOnlyWhileTheEmitterRunsAndNeverPastTheCap)
{
    struct Case
    {
        float rate, duration;
        int cap;
        std::size_t expected;
    };
    // Only one second is stepped: 20 a second gives 10 in half a second and 20 when the emitter
    // outlasts the test, while 100 a second stops at the cap of 30.
    for (const Case c : {Case{20, 0.5f, 500, 10}, Case{20, 5, 500, 20}, Case{100, 1, 30, 30}}) {
        system->MaxParticles = c.cap;
        system->Rate = c.rate;
        system->Duration = c.duration;
        system->Lifetime = 100;
        system->Play();
        for (int i = 0; i < 8; ++i) // one second in steps that add up exactly
            system->Step(0.125f);
        EXPECT_EQ(system->Count(), c.expected) << c.rate << " a second for " << c.duration << " s";
        EXPECT_EQ(system->IsEmitting(), c.duration > 1);
        system->Stop();
        // Longer than the lifetime of 100, so the next case starts with no particles.
        system->Step(200);
    }
}

TEST_F(Particles, ParticlesStartInsideTheEmitterBoxAndFallWithGravity)
{
    // A size of 4 x 2 around (10, 0) gives x from 8 to 12 and y from -1 to 1.
    system->Shape = {{4, 2, 0}, {10, 0, -1}};
    system->MinSpeed = system->MaxSpeed = 0;
    system->Gravity = {0, 0, 10};
    system->BurstCount = 50;
    system->Duration = 0;
    // With no size, all four corners fall on the particle's centre, so the positions can be tested
    // against the box directly.
    system->StartSize = system->EndSize = 0;
    system->Play();
    for (const Vec3 p : system->Geometry().Positions) {
        EXPECT_GE(p.x, 8);
        EXPECT_LE(p.x, 12);
        EXPECT_GE(p.y, -1);
        EXPECT_LE(p.y, 1);
        EXPECT_FLOAT_EQ(p.z, -1);
    }
    system->Step(1);
    for (const Vec3 p : system->Geometry().Positions)
        EXPECT_GT(p.z, 5) << "pulled along +z, away from the viewer";
}

TEST_F(Particles, PlayingWithChildrenStartsTheSystemsBelow)
{
    SceneObject& child = object->AddChild("Dust");
    auto& dust = child.AddComponent<ParticleSystem>();
    dust.BurstCount = 3;
    system->BurstCount = 1;
    system->Play(false);
    EXPECT_EQ(dust.Count(), 0u);
    system->Play();
    EXPECT_EQ(dust.Count(), 3u);
    // The second Play adds its burst to the particle still alive from the first, 1 + 1.
    EXPECT_EQ(system->Count(), 2u);
}

} // namespace
} // namespace engine

#pragma once
/// Particles in the world: emitted from a box-shaped emitter at a rate or in one burst, flying out along a cone
/// around a direction, pulled by gravity, changing size and colour over their life. Each particle is a quad in
/// the object's x-y plane (the map's plane, seen from −z). Seeded, so a run repeats.

#include <cstdint>
#include <functional>
#include <optional>
#include <random>
#include <vector>

#include "engine/render/Renderer.hpp"
#include "engine/render/Texture.hpp"

namespace engine {

class IFrameClock;

/// Where particles start: a box of `Size` around `Centre`, both in the object's local space.
struct ParticleEmitterShape
{
    Vec3 Size{1, 1, 0};
    Vec3 Centre{0, 0, 0};
};

class ParticleSystem final : public Renderer
{
public:
    ParticleEmitterShape Shape;
    std::optional<engine::Sprite> ParticleSprite; // none: flat squares
    /// Seconds the emitter runs after Play; the particles then live out their lifetime.
    float Duration = 1;
    /// Seconds after Play before anything is emitted, the burst included.
    float StartDelay = 0;
    float Rate = 0;     // particles a second while running
    int BurstCount = 0; // particles emitted at once on Play
    float Lifetime = 1;
    float MinSpeed = 1, MaxSpeed = 3; // units a second
    Vec3 Direction{0, 0, -1};         // towards the viewer
    float SpreadDegrees = 360;        // the cone's full angle around Direction
    Vec3 Gravity{0, 0, 0};
    float StartSize = 1, EndSize = 0.2f;
    Color StartColor = Color::White(), EndColor{1, 1, 1, 0};
    int MaxParticles = 500;
    /// Called with the local position of each particle that lived out its lifetime (a shell that bursts there).
    std::function<void(Vec3)> OnParticleDied;

    /// The clock Update steps by; without one the system moves only through Step.
    void SetClock(const IFrameClock* clock) { clock_ = clock; }
    void SetSeed(std::uint32_t seed) { random_.seed(seed); }

    /// Starts emitting (the burst at once); with children, every particle system below this object as well.
    void Play(bool withChildren = true);
    void Stop() { running_ = 0; }
    /// Advances emission and particles by `dt` seconds.
    void Step(float dt);

    bool IsEmitting() const { return running_ > 0 || delay_ > 0; }
    /// Emitting, or particles still in flight.
    bool IsAlive() const { return IsEmitting() || !particles_.empty(); }
    std::size_t Count() const { return particles_.size(); }

protected:
    void Update() override;
    void BuildLocal(WorldGeometry& out) override;
    std::uint64_t LocalVersion() const override { return version_; }

private:
    struct Particle
    {
        Vec3 Position, Velocity;
        float Age = 0;
    };
    void Emit();
    void EmitBurst();

    std::vector<Particle> particles_;
    std::mt19937 random_{1};
    const IFrameClock* clock_ = nullptr;
    float running_ = 0, owed_ = 0, delay_ = 0;
    std::uint64_t version_ = 0;
};

} // namespace engine

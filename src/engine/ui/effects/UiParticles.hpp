#pragma once
/// Sprite particles drawn in the UI: emitted at a rate or in bursts from the rectangle's centre, flying out at a
/// random angle and speed, pulled by gravity, shrinking and fading over their life. Seeded, so a run repeats.

#include <cstdint>
#include <optional>
#include <random>
#include <vector>

#include "engine/render/Texture.hpp"
#include "engine/ui/Graphic.hpp"

namespace engine {

class UiParticles final : public Graphic
{
public:
    std::optional<Sprite> ParticleSprite; // none: flat squares
    float Rate = 0;                       // particles a second while playing
    float Lifetime = 1;
    float MinSpeed = 100, MaxSpeed = 300; // units a second
    float SpreadDegrees = 360;            // around straight up
    Vec2 Gravity{0, -400};
    float StartSize = 40, EndSize = 10;
    float StartAlpha = 1, EndAlpha = 0;
    int MaxParticles = 200;
    bool Playing = true;

    void SetSeed(std::uint32_t seed) { random_.seed(seed); }
    /// Emits this many particles at once.
    void Burst(int count);
    void Clear() { particles_.clear(); }
    std::size_t Count() const { return particles_.size(); }

protected:
    void Update() override;
    void PopulateMesh(UiMesh& mesh) override;

private:
    struct Particle
    {
        Vec2 Position, Velocity;
        float Age = 0;
    };
    void Emit();

    std::vector<Particle> particles_;
    std::mt19937 random_{1};
    float owed_ = 0;
};

} // namespace engine

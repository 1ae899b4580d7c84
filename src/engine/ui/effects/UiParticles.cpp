/*
 * Simulates short-lived particles and draws each as one quad. Update emits what the rate owes,
 * then advances the particles; PopulateMesh turns the list into quads. Positions are offsets from
 * the rectangle's centre, so live particles follow when the rectangle moves.
 */
#include "engine/ui/effects/UiParticles.hpp"

#include "engine/render/ParticleMotion.hpp"

#include <algorithm>
#include <cmath>

#include "engine/ui/UiSystem.hpp"

namespace engine {

void UiParticles::Burst(int count)
{
    for (int i = 0; i < count; ++i)
        Emit();
    SetVerticesDirty();
}

void UiParticles::Emit()
{
    if (static_cast<int>(particles_.size()) >= MaxParticles) return;
    std::uniform_real_distribution<float> unit(0, 1);
    const float spread = SpreadDegrees * 0.0174532925f;
    // The angle is drawn before the speed, and swapping them would change what a seed produces. A
    // spread of 60 gives directions from 60 to 120 degrees.
    const float angle = 1.5707963f + (unit(random_) - 0.5f) * spread;
    const float speed = MinSpeed + (MaxSpeed - MinSpeed) * unit(random_);
    particles_.push_back({{0, 0}, {std::cos(angle) * speed, std::sin(angle) * speed}, 0});
}

void UiParticles::Update()
{
    const float dt = UiSystem::DeltaTime();
    if (Playing && Rate > 0) EmitOwed(owed_, Rate, dt, [this] { Emit(); });
    AdvanceParticles(particles_, dt, Gravity, Lifetime);
    // An emptied list still dirties the mesh while time runs, so the last quads disappear.
    if (!particles_.empty() || dt > 0) SetVerticesDirty();
}

void UiParticles::PopulateMesh(UiMesh& mesh)
{
    const engine::Rect r = Rect() ? Rect()->GetRect() : engine::Rect{};
    const Vec2 centre{r.X + r.Width / 2, r.Y + r.Height / 2};
    mesh.UseTexture(ParticleSprite ? ParticleSprite->Image.get() : nullptr);
    Vec2 uv0{0, 0}, uv1{1, 1};
    if (ParticleSprite && ParticleSprite->Image) {
        const float w = static_cast<float>(ParticleSprite->Image->Width());
        const float h = static_cast<float>(ParticleSprite->Image->Height());
        // Sprite rectangles count from the bottom-left; mesh UVs from the top-left.
        uv0 = {ParticleSprite->X / w, 1 - (ParticleSprite->Y + ParticleSprite->Height) / h};
        uv1 = {(ParticleSprite->X + ParticleSprite->Width) / w, 1 - ParticleSprite->Y / h};
    }
    for (const Particle& p : particles_) {
        // A lifetime of 0 goes straight to the end values instead of dividing by zero. With the
        // defaults, age 0.25 gives size 32.5 and alpha factor 0.75.
        const float t = Lifetime > 0 ? std::clamp(p.Age / Lifetime, 0.0f, 1.0f) : 1;
        const float size = StartSize + (EndSize - StartSize) * t;
        Color c = color_;
        c.a *= StartAlpha + (EndAlpha - StartAlpha) * t;
        const Vec2 at = centre + p.Position;
        mesh.AddQuad({at.x - size / 2, at.y - size / 2}, {at.x + size / 2, at.y + size / 2}, uv0, uv1, c);
    }
}

} // namespace engine

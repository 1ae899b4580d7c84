/*
 * Simulates particles on the CPU and turns them into quads. Play sets the timers, Step counts down
 * the delay, emits, reports deaths and moves what is left, and BuildLocal writes four vertices and
 * two triangles per particle. Update feeds Step from the clock, if there is one. Changes to the
 * particles raise version_, which the renderer reads through LocalVersion.
 */
#include "engine/render/ParticleSystem.hpp"

#include "engine/render/ParticleMotion.hpp"

#include <algorithm>
#include <cmath>

#include "engine/scene/SceneObject.hpp"
#include "engine/time/Clocks.hpp"

namespace engine {

namespace {

/// Any unit vector perpendicular to `v`.
Vec3 Perpendicular(Vec3 v)
{
    // Crossing with a nearly parallel axis would give almost zero length. For a unit v whose x is
    // below 0.9, the cross with the x axis is at least 0.43 long.
    const Vec3 other = std::abs(v.x) < 0.9f ? Vec3{1, 0, 0} : Vec3{0, 1, 0};
    return Vec3::Cross(v, other).Normalized();
}

} // namespace

void ParticleSystem::Play(bool withChildren)
{
    // Only the timers restart; particles still in flight from an earlier Play stay.
    running_ = std::max(Duration, 0.0f);
    owed_ = 0;
    delay_ = std::max(StartDelay, 0.0f);
    if (delay_ == 0) EmitBurst();
    if (!withChildren) return;
    // Children are played without their own children, as the search here already covers them.
    for (ParticleSystem* child : Object().GetComponentsInChildren<ParticleSystem>(false))
        if (child != this) child->Play(false);
}

void ParticleSystem::EmitBurst()
{
    for (int i = 0; i < BurstCount; ++i)
        Emit();
    ++version_;
}

void ParticleSystem::Emit()
{
    // At the limit the particle is dropped rather than postponed: EmitOwed still counts it as
    // paid.
    if (static_cast<int>(particles_.size()) >= MaxParticles) return;
    std::uniform_real_distribution<float> unit(0, 1);
    const Vec3 start{Shape.Centre.x + (unit(random_) - 0.5f) * Shape.Size.x,
                     Shape.Centre.y + (unit(random_) - 0.5f) * Shape.Size.y,
                     Shape.Centre.z + (unit(random_) - 0.5f) * Shape.Size.z};
    // A direction inside the cone: tilted from the axis by up to half the spread, turned at random around it.
    const Vec3 axis = Direction.Length() > 0 ? Direction.Normalized() : Vec3{0, 0, -1};
    const Vec3 side = Perpendicular(axis), up = Vec3::Cross(axis, side);
    // A spread of 90 tilts by up to 45 degrees, and 360 by up to 180, straight backwards. The
    // angle is uniform, not the area of the sphere, so directions crowd towards the axis. The
    // order of the random draws decides what a seed repeats.
    const float tilt = unit(random_) * std::min(SpreadDegrees, 360.0f) * 0.5f * 0.0174532925f;
    const float turn = unit(random_) * 6.2831853f;
    const Vec3 dir = axis * std::cos(tilt) + (side * std::cos(turn) + up * std::sin(turn)) * std::sin(tilt);
    const float speed = MinSpeed + (MaxSpeed - MinSpeed) * unit(random_);
    particles_.push_back({start, dir * speed, 0});
}

void ParticleSystem::Step(float dt)
{
    if (dt <= 0) return;
    if (delay_ > 0) {
        // The delay's rest of this step is spent waiting; emission starts with the next.
        delay_ -= dt;
        if (delay_ > 0) return;
        delay_ = 0;
        EmitBurst();
        return;
    }
    if (running_ > 0) {
        // The last step may outlast the running time, so only the rest of it emits. At Rate 10,
        // 0.25 seconds owe 2.5 particles: two come now and the half stays in owed_.
        const float emitting = std::min(dt, running_);
        running_ -= emitting;
        EmitOwed(owed_, Rate, emitting, [this] { Emit(); });
    }
    // Must run before AdvanceParticles, which erases the dead, and so works out the position that
    // step would give them. The callback must not add particles to this system, as the loop is
    // walking particles_.
    if (OnParticleDied)
        for (const Particle& p : particles_)
            if (p.Age + dt >= Lifetime) OnParticleDied(p.Position + (p.Velocity + Gravity * dt) * dt);
    AdvanceParticles(particles_, dt, Gravity, Lifetime);
    ++version_;
}

void ParticleSystem::Update()
{
    if (clock_) Step(clock_->DeltaTime());
}

void ParticleSystem::BuildLocal(WorldGeometry& out)
{
    Vec2 uv0{0, 0}, uv1{1, 1};
    if (ParticleSprite && ParticleSprite->Image) {
        const float w = static_cast<float>(ParticleSprite->Image->Width());
        const float h = static_cast<float>(ParticleSprite->Image->Height());
        // Sprite rectangles count rows from the bottom; the device reads them from the top.
        uv0 = {ParticleSprite->X / w, 1 - (ParticleSprite->Y + ParticleSprite->Height) / h};
        uv1 = {(ParticleSprite->X + ParticleSprite->Width) / w, 1 - ParticleSprite->Y / h};
        out.Image = ParticleSprite->Image.get();
    }
    const Color tint = EffectiveColor();
    for (const Particle& p : particles_) {
        // Without a positive lifetime a particle shows its end size and colour.
        const float t = Lifetime > 0 ? std::clamp(p.Age / Lifetime, 0.0f, 1.0f) : 1;
        const float half = (StartSize + (EndSize - StartSize) * t) / 2;
        const Color c = Color::Lerp(StartColor, EndColor, t) * tint;
        const auto base = static_cast<std::uint32_t>(out.Positions.size());
        const Vec3 at = p.Position;
        out.Positions.insert(out.Positions.end(), {{at.x - half, at.y - half, at.z},
                                                   {at.x + half, at.y - half, at.z},
                                                   {at.x + half, at.y + half, at.z},
                                                   {at.x - half, at.y + half, at.z}});
        // V grows downwards in the image, so the two lower corners take uv1.y.
        out.UVs.insert(out.UVs.end(), {{uv0.x, uv1.y}, {uv1.x, uv1.y}, {uv1.x, uv0.y}, {uv0.x, uv0.y}});
        out.Colors.insert(out.Colors.end(), 4, c);
        // Both triangles run clockwise as seen from −z, the side that is drawn.
        out.Indices.insert(out.Indices.end(), {base, base + 2, base + 1, base, base + 3, base + 2});
    }
}

} // namespace engine

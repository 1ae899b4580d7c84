#pragma once
/// The motion both particle kinds share: a rate's emissions owed over a step, then ageing, falling and expiry.

#include <algorithm>
#include <vector>

namespace engine {

/// Calls `emit` once per whole particle that `rate` per second owes over `dt`; `owed` carries the fraction.
template <class EmitFn> void EmitOwed(float& owed, float rate, float dt, EmitFn&& emit)
{
    owed += rate * dt;
    while (owed >= 1) {
        emit();
        owed -= 1;
    }
}

/// Ages and moves every particle under gravity, and drops those that have lived `lifetime` seconds.
template <class Particle, class Vec>
void AdvanceParticles(std::vector<Particle>& particles, float dt, Vec gravity, float lifetime)
{
    for (Particle& p : particles) {
        p.Age += dt;
        p.Velocity = p.Velocity + gravity * dt;
        p.Position = p.Position + p.Velocity * dt;
    }
    std::erase_if(particles, [lifetime](const Particle& p) { return p.Age >= lifetime; });
}

} // namespace engine

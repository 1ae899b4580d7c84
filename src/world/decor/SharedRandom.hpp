#pragma once
/// The one process-wide seedable generator that the decoration layers reseed before each pass, so the same
/// seeds repeat the same draws; the spawn grid's jitter draws from it without reseeding.

#include <cstdint>

#include "engine/math/Vector.hpp"

namespace QMX::World::SharedRandom {

void InitState(int32_t seed);
/// In [0, 1].
float Value();
float Range(float min, float max);
/// A point inside the unit circle.
engine::Vec2 InsideUnitCircle();

} // namespace QMX::World::SharedRandom

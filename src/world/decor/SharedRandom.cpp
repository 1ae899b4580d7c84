/*
 * Serves random draws from one generator shared by the whole process, so each draw shifts what
 * later callers get.
 */
#include "world/decor/SharedRandom.hpp"

#include <cmath>

#include "core/random/DefaultRandomnessSource.hpp"

namespace QMX::World::SharedRandom {
namespace {

Core::DefaultRandomnessSource& Generator()
{
    // Built on first use and seeded with 0 until InitState replaces it.
    static Core::DefaultRandomnessSource generator(0);
    return generator;
}

} // namespace

void InitState(int32_t seed)
{
    Generator() = Core::DefaultRandomnessSource(seed);
}

float Value()
{
    return static_cast<float>(Generator().NextDouble());
}

float Range(float min, float max)
{
    return min + (max - min) * Value();
}

engine::Vec2 InsideUnitCircle()
{
    // The point is drawn before the scale; swapping them changes seeded results.
    const auto p = Generator().RandomInsideUnitCircle();
    const float r = std::sqrt(Value());
    return {static_cast<float>(p.X) * r, static_cast<float>(p.Y) * r};
}

} // namespace QMX::World::SharedRandom

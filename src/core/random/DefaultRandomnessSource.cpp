/*
 * Shapes the 64-bit output of one generator into integers, floating-point numbers and circle
 * points. Each number drawn uses up one raw output, so the order and number of calls decide what a
 * given seed yields.
 */
#include "core/random/DefaultRandomnessSource.hpp"

#include <cmath>
#include <numbers>
#include <stdexcept>
#include <string>

namespace QMX::Core {

DefaultRandomnessSource::DefaultRandomnessSource() = default;

// Negative seeds are valid: -1 becomes 4294967295.
DefaultRandomnessSource::DefaultRandomnessSource(int32_t seed) : bits_(static_cast<uint32_t>(seed)) {}

double DefaultRandomnessSource::NextDouble()
{
    // Keeps the top 53 bits, as many as a double holds exactly, giving 0 up to 1 - 2^-53.
    return double(NextRaw() >> 11) * 0x1.0p-53;
}

double DefaultRandomnessSource::NextDouble(double rangeStart, double rangeEnd)
{
    return (rangeEnd - rangeStart) * NextDouble() + rangeStart;
}

float DefaultRandomnessSource::NextFloat()
{
    return static_cast<float>(NextDouble());
}

float DefaultRandomnessSource::NextFloat(float rangeStart, float rangeEnd)
{
    return static_cast<float>((double(rangeEnd) - double(rangeStart)) * NextDouble() + double(rangeStart));
}

int32_t DefaultRandomnessSource::NextInt(int32_t rangeStart, int32_t rangeEnd)
{
    if (rangeStart > rangeEnd)
        throw std::out_of_range("rangeStart " + std::to_string(rangeStart) + " is greater than rangeEnd " +
                                std::to_string(rangeEnd));
    // Returns without drawing, so an empty range does not advance the sequence.
    if (rangeStart == rangeEnd) return rangeStart;
    // Widened first because the difference can exceed int32_t. For a range of 6, top bits of
    // 0x80000000 pick 3.
    const uint64_t range = uint64_t(int64_t(rangeEnd) - int64_t(rangeStart));
    // Multiply-shift on the top 32 bits: exact for ranges below 2^32 up to a bias far under 2^-31.
    const uint64_t pick = ((NextRaw() >> 32) * range) >> 32;
    return static_cast<int32_t>(int64_t(rangeStart) + int64_t(pick));
}

int32_t DefaultRandomnessSource::NextInt()
{
    return NextInt(0, 2147483647);
}

CirclePoint DefaultRandomnessSource::RandomInsideUnitCircle()
{
    // Narrowed to float before the angle is formed; dropping the casts would change the points a
    // seed gives.
    const double u = static_cast<double>(static_cast<float>(NextDouble()));
    const double angle = u * std::numbers::pi * 2;
    return {std::cos(angle), std::sin(angle)};
}

std::unique_ptr<IRandomnessSource> DefaultRandomnessSource::GetSeededRandomSource(int32_t seed)
{
    return std::make_unique<DefaultRandomnessSource>(seed);
}

} // namespace QMX::Core

/*
 * Generates random numbers with the xoshiro256** algorithm over four 64-bit words of state. The
 * constructors fill that state through Seed, and NextRaw moves it on one step per draw. The other
 * draws are scaled from NextRaw, so an equal seed and an equal order of calls give equal results.
 * Nothing here locks the state, so threads sharing one instance have to take turns.
 */
#include "world/random/DefaultRandomnessSource.hpp"

#include <cmath>
#include <numbers>
#include <random>
#include <stdexcept>
#include <string>

namespace QMX::World {
namespace {

uint64_t SplitMix64(uint64_t& x)
{
    uint64_t z = (x += 0x9E3779B97F4A7C15ull);
    z = (z ^ (z >> 30)) * 0xBF58476D1CE4E5B9ull;
    z = (z ^ (z >> 27)) * 0x94D049BB133111EBull;
    return z ^ (z >> 31);
}

uint64_t Rotl(uint64_t x, int k)
{
    return (x << k) | (x >> (64 - k));
}

} // namespace

DefaultRandomnessSource::DefaultRandomnessSource()
{
    std::random_device device;
    Seed((uint64_t(device()) << 32) ^ device());
}

DefaultRandomnessSource::DefaultRandomnessSource(int32_t seed)
{
    // Going through uint32_t keeps a negative seed from being sign-extended: -1 becomes
    // 4294967295.
    Seed(static_cast<uint32_t>(seed));
}

void DefaultRandomnessSource::Seed(uint64_t seed)
{
    // SplitMix64 moves its argument on at each call, so the four words differ and cannot all be
    // zero, a state NextRaw would never leave.
    for (auto& s : state_)
        s = SplitMix64(seed);
}

uint64_t DefaultRandomnessSource::NextRaw()
{
    const uint64_t result = Rotl(state_[1] * 5, 7) * 9;
    const uint64_t t = state_[1] << 17;
    state_[2] ^= state_[0];
    state_[3] ^= state_[1];
    state_[1] ^= state_[2];
    state_[0] ^= state_[3];
    state_[2] ^= t;
    state_[3] = Rotl(state_[3], 45);
    return result;
}

double DefaultRandomnessSource::NextDouble()
{
    // The top 53 bits fit a double exactly, which gives 0 up to but not including 1.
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
    // An empty range draws nothing, so the sequence stays where it was.
    if (rangeStart == rangeEnd) return rangeStart;
    // Widened first, since the difference can exceed int32_t. From -5 to 5 the range is 10: top
    // bits of 0x80000000 pick 5 and return 0, and rangeEnd itself never comes up.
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
    const double u = static_cast<double>(static_cast<float>(NextDouble()));
    // One draw picks the angle, and the point lies at distance 1 from the origin.
    const double angle = u * std::numbers::pi * 2;
    return {std::cos(angle), std::sin(angle)};
}

std::unique_ptr<IRandomnessSource> DefaultRandomnessSource::GetSeededRandomSource(int32_t seed)
{
    return std::make_unique<DefaultRandomnessSource>(seed);
}

} // namespace QMX::World

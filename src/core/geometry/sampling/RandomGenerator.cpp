/*
 * Draws random numbers from four 64-bit words of state. NextRaw alone advances the state, and the
 * typed draws map its output to their ranges. Repeating a sequence takes the same seed and the
 * same calls in the same order.
 */
#include "core/geometry/sampling/RandomGenerator.hpp"

#include <random>

namespace QMX::Core {

namespace {

uint64_t SplitMix(uint64_t& x)
{
    uint64_t z = (x += 0x9E3779B97F4A7C15ull);
    z = (z ^ (z >> 30)) * 0xBF58476D1CE4E5B9ull;
    z = (z ^ (z >> 27)) * 0x94D049BB133111EBull;
    return z ^ (z >> 31);
}

// k must lie between 1 and 63, since a shift by 64 is undefined.
uint64_t Rotl(uint64_t x, int k)
{
    return (x << k) | (x >> (64 - k));
}

} // namespace

RandomGenerator::RandomGenerator()
{
    std::random_device device;
    Seed((static_cast<uint64_t>(device()) << 32) ^ device());
}

RandomGenerator::RandomGenerator(uint64_t seed)
{
    Seed(seed);
}

void RandomGenerator::Seed(uint64_t seed)
{
    // SplitMix advances the local seed on each pass, so the words differ and can't all be zero, a
    // state xoshiro would never leave.
    for (auto& s : state_)
        s = SplitMix(seed);
}

uint64_t RandomGenerator::NextRaw()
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

double RandomGenerator::NextDouble()
{
    // Keeps the top 53 bits, as many as a double holds exactly, so the result stays below 1.
    return static_cast<double>(NextRaw() >> 11) * 0x1.0p-53;
}

float RandomGenerator::Value()
{
    // 24 random bits over [0, 2^24] inclusive, so both ends occur.
    return static_cast<float>(NextRaw() % ((1ull << 24) + 1)) / static_cast<float>(1 << 24);
}

int32_t RandomGenerator::NextInt(int32_t rangeStart, int32_t rangeEnd)
{
    if (rangeEnd <= rangeStart) return rangeStart;
    const uint64_t span = static_cast<uint64_t>(static_cast<int64_t>(rangeEnd) - rangeStart);
    // Rejection keeps the draw unbiased.
    const uint64_t limit = UINT64_MAX - UINT64_MAX % span;
    // limit is a multiple of span, which makes each remainder equally likely; a span of 10 redraws
    // only the six highest raw values.
    uint64_t r;
    do
        r = NextRaw();
    while (r >= limit);
    return static_cast<int32_t>(rangeStart + static_cast<int64_t>(r % span));
}

RandomGenerator& RandomGenerator::Global()
{
    static RandomGenerator global;
    return global;
}

} // namespace QMX::Core

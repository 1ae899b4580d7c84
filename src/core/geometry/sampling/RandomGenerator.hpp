#pragma once
/// The seedable generator behind the geometry helpers: xoshiro256** seeded through splitmix64, so a seed
/// gives the same sequence on every machine.

#include <array>
#include <cstdint>

namespace QMX::Core {

class RandomGenerator
{
public:
    /// Seeded from the device: runs differ.
    RandomGenerator();
    explicit RandomGenerator(uint64_t seed);

    void Seed(uint64_t seed);
    uint64_t NextRaw();
    /// [0, 1).
    double NextDouble();
    /// [0, 1], as the engine's "random value".
    float Value();
    /// [rangeStart, rangeEnd); rangeStart when the range is empty.
    int32_t NextInt(int32_t rangeStart, int32_t rangeEnd);

    /// The shared, unseeded generator of the static helpers. Main thread only; tests may Seed it.
    static RandomGenerator& Global();

private:
    std::array<uint64_t, 4> state_{};
};

} // namespace QMX::Core

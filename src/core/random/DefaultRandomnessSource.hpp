#pragma once
/// The game's random source: xoshiro256** seeded through splitmix64, the same sequence on every machine.

#include "core/geometry/sampling/RandomGenerator.hpp"
#include "core/random/IRandomnessSource.hpp"

namespace QMX::Core {

class DefaultRandomnessSource final : public IRandomnessSource
{
public:
    /// Seeded from the device; runs differ.
    DefaultRandomnessSource();
    explicit DefaultRandomnessSource(int32_t seed);

    int32_t NextInt(int32_t rangeStart, int32_t rangeEnd) override;
    int32_t NextInt() override;
    float NextFloat() override;
    float NextFloat(float rangeStart, float rangeEnd) override;
    double NextDouble() override;
    double NextDouble(double rangeStart, double rangeEnd) override;
    CirclePoint RandomInsideUnitCircle() override;
    std::unique_ptr<IRandomnessSource> GetSeededRandomSource(int32_t seed) override;

    /// The raw 64-bit output, for tools that need more than the interface gives.
    uint64_t NextRaw() { return bits_.NextRaw(); }

private:
    // The one seeded bit generator of the game; this class only shapes its output.
    Core::RandomGenerator bits_;
};

} // namespace QMX::Core

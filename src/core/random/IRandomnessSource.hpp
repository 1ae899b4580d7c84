#pragma once
/// The one interface every random choice of the game goes through, seeded or not.

#include <cstdint>
#include <memory>

namespace QMX::Core {

struct CirclePoint
{
    double X = 0;
    double Y = 0;
};

class IRandomnessSource
{
public:
    virtual ~IRandomnessSource() = default;

    /// From rangeStart inclusive to rangeEnd exclusive; rangeStart when both are equal.
    virtual int32_t NextInt(int32_t rangeStart, int32_t rangeEnd) = 0;
    /// 0 to 2147483646.
    virtual int32_t NextInt() = 0;
    virtual float NextFloat() = 0;
    virtual float NextFloat(float rangeStart, float rangeEnd) = 0;
    virtual double NextDouble() = 0;
    virtual double NextDouble(double rangeStart, double rangeEnd) = 0;
    /// A point on the unit circle at a uniform angle.
    virtual CirclePoint RandomInsideUnitCircle() = 0;
    virtual std::unique_ptr<IRandomnessSource> GetSeededRandomSource(int32_t seed) = 0;

    double Between(double min, double max) { return (max - min) * NextDouble() + min; }
};

} // namespace QMX::Core

#pragma once
/// Integer positions in thousandths of a unit, the precision graph nodes are stored and searched in.

#include <cmath>
#include <cstdint>
#include <string>

#include "engine/math/Vector.hpp"

namespace engine {

struct Int3
{
    /// Integer steps per unit.
    static constexpr int Precision = 1000;

    int32_t x = 0, y = 0, z = 0;

    constexpr Int3() = default;
    constexpr Int3(int32_t x_, int32_t y_, int32_t z_ = 0) : x(x_), y(y_), z(z_) {}

    constexpr Int3 operator-(Int3 o) const { return {x - o.x, y - o.y, z - o.z}; }
    constexpr Int3 operator+(Int3 o) const { return {x + o.x, y + o.y, z + o.z}; }
    constexpr bool operator==(const Int3&) const = default;

    constexpr int64_t SqrMagnitude() const { return int64_t(x) * x + int64_t(y) * y + int64_t(z) * z; }
    double Magnitude() const { return std::sqrt(double(SqrMagnitude())); }
    /// The length truncated to a whole cost.
    uint32_t CostMagnitude() const { return static_cast<uint32_t>(Magnitude()); }

    /// Each component times the precision, rounded to the nearest integer.
    static Int3 FromVec3(Vec3 v)
    {
        return {static_cast<int32_t>(std::lround(double(v.x) * Precision)),
                static_cast<int32_t>(std::lround(double(v.y) * Precision)),
                static_cast<int32_t>(std::lround(double(v.z) * Precision))};
    }
    /// "(x, y, z)".
    std::string ToString() const
    {
        return "(" + std::to_string(x) + ", " + std::to_string(y) + ", " + std::to_string(z) + ")";
    }
    Vec3 ToVec3() const
    {
        return {static_cast<float>(x * 0.001), static_cast<float>(y * 0.001), static_cast<float>(z * 0.001)};
    }
};

} // namespace engine

#pragma once
/// Helpers of the shared library: attribute tables, range rescaling, vector and coordinate conversions,
/// copies and shuffling.

#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "core/geometry/geos/Geometry.hpp"
#include "core/geometry/sampling/RandomGenerator.hpp"
#include "engine/math/Vector.hpp"
#include "engine/scene/Transform.hpp"

namespace QMX::Core {

class CommonExtensions
{
public:
    /// Replaces the attribute's value when it exists, else adds it.
    template <class Table, class V> static void SetAttribute(Table& table, const std::string& attributeName, V&& value)
    {
        table[attributeName] = std::forward<V>(value);
    }
    /// The attribute's value when it exists, else `valueIfNull`.
    template <class Table>
    static std::string GetAttribute(const Table& table, const std::string& attributeName, std::string valueIfNull)
    {
        const auto it = table.find(attributeName);
        return it == table.end() ? valueIfNull : std::string(it->second);
    }

    /// Linear map of x from [inMin, inMax] onto [outMin, outMax], without clamping.
    static float RescaleRange(float x, float inMin, float inMax, float outMin, float outMax)
    {
        return (x - inMin) * (outMax - outMin) / (inMax - inMin) + outMin;
    }

    /// "key=value" entries in enumeration order, joined by `separator`.
    template <class Dictionary>
    static std::string ToExpandedString(const Dictionary& dictionary, std::string_view separator)
    {
        std::string out;
        bool first = true;
        for (const auto& [key, value] : dictionary) {
            if (!first) out += separator;
            first = false;
            out += std::string(key) + "=" + std::string(value);
        }
        return out;
    }

    static Geometry ToPoint(engine::Vec2 v) { return Geometry::MakePoint({v.x, v.y}); }
    /// v / length, or (0, 0) when the length is 0.00001 or less.
    static engine::Vec2 Normalized(engine::Vec2 v);
    static float Magnitude(engine::Vec2 v) { return v.Length(); }
    static float SqrMagnitude(engine::Vec2 v) { return v.SqrLength(); }
    static float X(engine::Vec2 v) { return v.x; }
    static float Y(engine::Vec2 v) { return v.y; }
    /// A point at the transform's world (x, y).
    static Geometry ToGeometry(const engine::Transform& t);
    static std::vector<engine::Vec2> ToVec2(const std::vector<Coord>& coordinates);
    static std::vector<engine::Vec3> ToVec3(const std::vector<Coord>& coordinates);
    static engine::Vec2 ToVec2(Coord c) { return {static_cast<float>(c.x), static_cast<float>(c.y)}; }
    static engine::Vec3 ToVec3(Coord c) { return {static_cast<float>(c.x), static_cast<float>(c.y), 0.0f}; }

    template <class Container> static Container ShallowCopy(const Container& c) { return c; }

    /// In place: while n > 1, k = random in [0, n), n = n - 1, swap items k and n.
    template <class List> static void Shuffle(List& list, RandomGenerator& rng = RandomGenerator::Global())
    {
        auto n = static_cast<int32_t>(list.size());
        while (n > 1) {
            const int32_t k = rng.NextInt(0, n);
            --n;
            std::swap(list[static_cast<std::size_t>(k)], list[static_cast<std::size_t>(n)]);
        }
    }
};

} // namespace QMX::Core

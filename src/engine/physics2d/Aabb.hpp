/*
 * Does min and max box arithmetic with borders counted as inside, so boxes that only touch overlap
 * and a box contains itself.
 */
#pragma once
/// Axis-aligned box in the plane.

#include <algorithm>
#include <limits>

#include "engine/math/Vector.hpp"

namespace engine {

struct Aabb
{
    // Starts inside out, which Valid reports as false, so the first point added sets both corners:
    // adding (2, 3) gives min = max = (2, 3).
    Vec2 min{std::numeric_limits<float>::max(), std::numeric_limits<float>::max()};
    Vec2 max{std::numeric_limits<float>::lowest(), std::numeric_limits<float>::lowest()};

    static Aabb Around(Vec2 c, float r) { return {{c.x - r, c.y - r}, {c.x + r, c.y + r}}; }

    bool Valid() const { return min.x <= max.x && min.y <= max.y; }
    void Add(Vec2 p)
    {
        min = {std::min(min.x, p.x), std::min(min.y, p.y)};
        max = {std::max(max.x, p.x), std::max(max.y, p.y)};
    }
    void Add(const Aabb& o)
    {
        Add(o.min);
        Add(o.max);
    }
    // A negative amount shrinks the box and can turn it inside out: a side from 0 to 2 grown by -2
    // runs from 2 to 0.
    Aabb Grown(float by) const { return {{min.x - by, min.y - by}, {max.x + by, max.y + by}}; }
    bool Overlaps(const Aabb& o) const
    {
        return min.x <= o.max.x && o.min.x <= max.x && min.y <= o.max.y && o.min.y <= max.y;
    }
    bool Contains(const Aabb& o) const
    {
        return min.x <= o.min.x && min.y <= o.min.y && o.max.x <= max.x && o.max.y <= max.y;
    }
    bool Contains(Vec2 p) const { return min.x <= p.x && p.x <= max.x && min.y <= p.y && p.y <= max.y; }
    float Perimeter() const { return 2 * ((max.x - min.x) + (max.y - min.y)); }
    static Aabb Union(const Aabb& a, const Aabb& b)
    {
        Aabb r = a;
        r.Add(b);
        return r;
    }
};

} // namespace engine

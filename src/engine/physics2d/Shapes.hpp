#pragma once
/// Collider shapes in world space and the exact tests between them.

#include <cstdint>
#include <span>
#include <vector>

#include "engine/physics2d/Aabb.hpp"

namespace engine {

/// Where a collider's object stands: position, rotation about z in degrees, scale, and depth.
struct Pose2D
{
    Vec2 Position;
    float RotationDeg = 0;
    Vec2 Scale{1, 1};
    float Z = 0;

    Vec2 Apply(Vec2 local) const;
    bool operator==(const Pose2D&) const = default;
};

enum class ShapeKind : std::uint8_t
{
    Circle,
    Box,
    Polygon,
    Edge,
};

/// A collider's shape in its object's local space.
struct ShapeDesc
{
    ShapeKind Kind = ShapeKind::Circle;
    Vec2 Offset;
    float Radius = 0.5f;                  // circle radius, or the edge collider's radius
    Vec2 Size{1, 1};                      // box
    std::vector<std::vector<Vec2>> Paths; // polygon: closed paths, even-odd (inner paths are holes)
    std::vector<Vec2> Points;             // edge: an open polyline

    static ShapeDesc Circle(float radius, Vec2 offset = {});
    static ShapeDesc Box(Vec2 size, Vec2 offset = {});
    static ShapeDesc Polygon(std::vector<std::vector<Vec2>> paths, Vec2 offset = {});
    static ShapeDesc Edge(std::vector<Vec2> points, float radius = 0, Vec2 offset = {});
};

/// A shape placed in the world, with what the tests need precomputed.
class WorldShape
{
public:
    void Build(const ShapeDesc& desc, const Pose2D& pose);

    ShapeKind Kind() const { return kind_; }
    const Aabb& Bounds() const { return bounds_; }
    bool ContainsPoint(Vec2 p) const;
    bool OverlapsCircle(Vec2 c, float r) const;
    bool Overlaps(const WorldShape& other) const;

private:
    struct Segment
    {
        Vec2 a, b;
    };

    // Segments that lie in a horizontal band, so a point test reads only a few of a long polygon's edges.
    void BuildBands();
    template <class Visit> void ForSegmentsIn(float y0, float y1, Visit&& visit) const;
    bool SegmentsWithin(const WorldShape& other, float distance) const;

    ShapeKind kind_ = ShapeKind::Circle;
    Vec2 center_;
    float radius_ = 0; // circle radius, or the edge radius
    std::vector<Segment> segments_;
    std::vector<Vec2> vertices_;
    Aabb bounds_;
    float bandY0_ = 0, bandHeight_ = 1;
    std::vector<std::uint32_t> bandStart_;
    std::vector<std::uint32_t> bandItems_;
};

/// Distance from p to the segment ab.
float SegmentDistance(Vec2 p, Vec2 a, Vec2 b);
/// Least distance between segments ab and cd (0 when they cross).
float SegmentSegmentDistance(Vec2 a, Vec2 b, Vec2 c, Vec2 d);

} // namespace engine

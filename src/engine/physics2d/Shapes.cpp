/*
 * Turns shape descriptions into world-space geometry and tests it against points, circles and
 * other shapes. Build must run first: it makes either a centre and radius or a list of segments
 * with bounds, and BuildBands sorts long lists into horizontal bands. The tests reject by bounds,
 * then read nearby segments through ForSegmentsIn, whose visitor returns false to stop. Boxes and
 * polygons have an interior; an edge is only a line thickened by its radius.
 */
#include "engine/physics2d/Shapes.hpp"

#include <cmath>
#include <numbers>

namespace engine {

// Scales first, then rotates, then translates. Local (1, 0) with scale (2, 1), 90 degrees and
// position (5, 0) becomes (2, 0), then (0, 2), then (5, 2).
Vec2 Pose2D::Apply(Vec2 local) const
{
    const float rad = RotationDeg * std::numbers::pi_v<float> / 180.0f;
    const float c = std::cos(rad), s = std::sin(rad);
    const Vec2 scaled{local.x * Scale.x, local.y * Scale.y};
    return {Position.x + c * scaled.x - s * scaled.y, Position.y + s * scaled.x + c * scaled.y};
}

ShapeDesc ShapeDesc::Circle(float radius, Vec2 offset)
{
    ShapeDesc d;
    d.Kind = ShapeKind::Circle;
    d.Radius = radius;
    d.Offset = offset;
    return d;
}

ShapeDesc ShapeDesc::Box(Vec2 size, Vec2 offset)
{
    ShapeDesc d;
    d.Kind = ShapeKind::Box;
    d.Size = size;
    d.Offset = offset;
    return d;
}

ShapeDesc ShapeDesc::Polygon(std::vector<std::vector<Vec2>> paths, Vec2 offset)
{
    ShapeDesc d;
    d.Kind = ShapeKind::Polygon;
    d.Paths = std::move(paths);
    d.Offset = offset;
    return d;
}

ShapeDesc ShapeDesc::Edge(std::vector<Vec2> points, float radius, Vec2 offset)
{
    ShapeDesc d;
    d.Kind = ShapeKind::Edge;
    d.Points = std::move(points);
    d.Radius = radius;
    d.Offset = offset;
    return d;
}

float SegmentDistance(Vec2 p, Vec2 a, Vec2 b)
{
    const Vec2 ab = b - a;
    const float len2 = ab.SqrLength();
    // A segment of zero length takes t = 0 and yields the distance to a. For p = (5, 4) and the
    // segment (0, 0) to (2, 0), t is 10 / 4 = 2.5, clamped to 1, so the distance is measured to
    // (2, 0) and is 5.
    float t = len2 > 0 ? Vec2::Dot(p - a, ab) / len2 : 0.0f;
    t = std::clamp(t, 0.0f, 1.0f);
    return Vec2::Distance(p, a + ab * t);
}

float SegmentSegmentDistance(Vec2 a, Vec2 b, Vec2 c, Vec2 d)
{
    const auto orient = [](Vec2 p, Vec2 q, Vec2 r) { return Vec2::Cross(q - p, r - p); };
    const float d1 = orient(c, d, a), d2 = orient(c, d, b), d3 = orient(a, b, c), d4 = orient(a, b, d);
    // Strict signs accept only a true crossing. Segments that merely touch or lie on one line fall
    // through to the endpoint distances, which are 0 there too; for segments that do not cross,
    // the closest pair always includes an endpoint.
    if (((d1 > 0 && d2 < 0) || (d1 < 0 && d2 > 0)) && ((d3 > 0 && d4 < 0) || (d3 < 0 && d4 > 0))) return 0;
    return std::min(std::min(SegmentDistance(a, c, d), SegmentDistance(b, c, d)),
                    std::min(SegmentDistance(c, a, b), SegmentDistance(d, a, b)));
}

void WorldShape::Build(const ShapeDesc& desc, const Pose2D& pose)
{
    kind_ = desc.Kind;
    segments_.clear();
    vertices_.clear();
    bounds_ = Aabb{};
    // A radius cannot follow uneven scale, so the larger absolute axis is used: radius 1 under
    // scale (2, -3) becomes 3.
    const float maxScale = std::max(std::fabs(pose.Scale.x), std::fabs(pose.Scale.y));
    switch (desc.Kind) {
    case ShapeKind::Circle:
        center_ = pose.Apply(desc.Offset);
        radius_ = desc.Radius * maxScale;
        bounds_ = Aabb::Around(center_, radius_);
        // Leaves without building bands, since the circle tests use only the centre and radius.
        return;
    case ShapeKind::Box: {
        const Vec2 h = desc.Size * 0.5f;
        const Vec2 corners[4] = {{-h.x, -h.y}, {h.x, -h.y}, {h.x, h.y}, {-h.x, h.y}};
        for (int i = 0; i < 4; ++i)
            vertices_.push_back(pose.Apply(corners[i] + desc.Offset));
        for (int i = 0; i < 4; ++i)
            segments_.push_back({vertices_[i], vertices_[(i + 1) % 4]});
        break;
    }
    case ShapeKind::Polygon:
        for (const auto& path : desc.Paths) {
            // Fewer than three points enclose no area, so such a path adds nothing.
            if (path.size() < 3) continue;
            const std::size_t first = vertices_.size();
            for (Vec2 p : path)
                vertices_.push_back(pose.Apply(p + desc.Offset));
            // Each path closes on its own first vertex. A triangle stored at 4 to 6 gives the
            // segments 4-5, 5-6 and 6-4.
            for (std::size_t i = first; i < vertices_.size(); ++i)
                segments_.push_back({vertices_[i], vertices_[i + 1 < vertices_.size() ? i + 1 : first]});
        }
        break;
    case ShapeKind::Edge:
        radius_ = desc.Radius * maxScale;
        for (Vec2 p : desc.Points)
            vertices_.push_back(pose.Apply(p + desc.Offset));
        for (std::size_t i = 0; i + 1 < vertices_.size(); ++i)
            segments_.push_back({vertices_[i], vertices_[i + 1]});
        // A single point becomes a segment of zero length, so the distance tests treat it as a
        // disc of radius_.
        if (vertices_.size() == 1) segments_.push_back({vertices_[0], vertices_[0]});
        break;
    }
    for (Vec2 v : vertices_)
        bounds_.Add(v);
    if (kind_ == ShapeKind::Edge && bounds_.Valid()) bounds_ = bounds_.Grown(radius_);
    BuildBands();
}

// Lists, for each band, the segments whose y range touches it. Band b owns the items from
// bandStart_[b] up to bandStart_[b + 1]. Short lists get no bands, and the empty bandStart_ makes
// ForSegmentsIn scan all segments.
void WorldShape::BuildBands()
{
    bandStart_.clear();
    bandItems_.clear();
    if (segments_.size() < 32 || !bounds_.Valid()) return;
    // About sqrt(n) bands keeps both the band lists and a band's segment count small.
    const std::size_t bands = static_cast<std::size_t>(std::sqrt(static_cast<double>(segments_.size())));
    bandY0_ = bounds_.min.y;
    // The lower limit keeps a flat outline from causing a division by zero in bandOf.
    bandHeight_ = std::max((bounds_.max.y - bounds_.min.y) / static_cast<float>(bands), 1e-9f);
    std::vector<std::uint32_t> counts(bands + 1, 0);
    const auto bandOf = [&](float y) {
        const float b = (y - bandY0_) / bandHeight_;
        // The top edge of the bounds would land one past the last band, so it is clamped. With
        // band height 2 from y = 0, a segment from y = 3 to 7 falls in bands 1 to 3 and is listed
        // in each.
        return std::min(static_cast<std::size_t>(std::max(b, 0.0f)), bands - 1);
    };
    for (const auto& s : segments_)
        for (std::size_t b = bandOf(std::min(s.a.y, s.b.y)); b <= bandOf(std::max(s.a.y, s.b.y)); ++b)
            ++counts[b + 1];
    // Counts were stored one place up, so a running sum turns them into start offsets: 2, 0 and 3
    // items give 0, 2, 2, 5.
    for (std::size_t b = 0; b < bands; ++b)
        counts[b + 1] += counts[b];
    bandStart_ = counts;
    bandItems_.resize(counts[bands]);
    // Separate write positions, so bandStart_ keeps the starts while the items are filled in.
    std::vector<std::uint32_t> fill(counts.begin(), counts.end() - 1);
    for (std::uint32_t i = 0; i < segments_.size(); ++i) {
        const auto& s = segments_[i];
        for (std::size_t b = bandOf(std::min(s.a.y, s.b.y)); b <= bandOf(std::max(s.a.y, s.b.y)); ++b)
            bandItems_[fill[b]++] = i;
    }
}

template <class Visit> void WorldShape::ForSegmentsIn(float y0, float y1, Visit&& visit) const
{
    if (bandStart_.empty()) {
        for (const auto& s : segments_)
            if (std::max(s.a.y, s.b.y) >= y0 && std::min(s.a.y, s.b.y) <= y1)
                if (!visit(s)) return;
        return;
    }
    const std::size_t bands = bandStart_.size() - 1;
    // Must compute the same band as BuildBands does, or segments would be looked up in the wrong
    // lists.
    const auto bandOf = [&](float y) {
        const float b = (y - bandY0_) / bandHeight_;
        return std::min(static_cast<std::size_t>(std::max(b, 0.0f)), bands - 1);
    };
    const std::size_t b0 = bandOf(y0), b1 = bandOf(y1);
    for (std::size_t b = b0; b <= b1; ++b)
        for (std::uint32_t k = bandStart_[b]; k < bandStart_[b + 1]; ++k) {
            const auto& s = segments_[bandItems_[k]];
            // A segment spanning several bands is read once, in the first band of the range it touches.
            const std::size_t first = std::max(bandOf(std::min(s.a.y, s.b.y)), b0);
            if (first != b) continue;
            if (std::max(s.a.y, s.b.y) >= y0 && std::min(s.a.y, s.b.y) <= y1)
                if (!visit(s)) return;
        }
}

bool WorldShape::ContainsPoint(Vec2 p) const
{
    if (!bounds_.Contains(p)) return false;
    switch (kind_) {
    case ShapeKind::Circle:
        return (p - center_).SqrLength() <= radius_ * radius_;
    case ShapeKind::Edge: {
        bool hit = false;
        ForSegmentsIn(p.y - radius_, p.y + radius_, [&](const Segment& s) {
            // Each visit overwrites hit, so the walk has to stop at the first success or a later
            // miss would erase it.
            hit = SegmentDistance(p, s.a, s.b) <= radius_;
            return !hit;
        });
        return hit;
    }
    case ShapeKind::Box:
    case ShapeKind::Polygon: {
        // Even-odd crossings of a ray to +x; points on the boundary count as inside.
        bool inside = false, onEdge = false;
        ForSegmentsIn(p.y, p.y, [&](const Segment& s) {
            // The tolerance grows with the coordinates, as float spacing does: at (300, 200) it is
            // 500 * 1e-7 = 5e-5.
            if (SegmentDistance(p, s.a, s.b) <= 1e-7f * std::max(1.0f, std::fabs(p.x) + std::fabs(p.y))) {
                onEdge = true;
                return false;
            }
            // An end exactly at p.y counts as below, so an outline passing upward through a vertex
            // there is crossed once and not twice. Horizontal segments fail this test, which also
            // keeps the division below away from zero.
            if ((s.a.y > p.y) != (s.b.y > p.y)) {
                const float x = s.a.x + (p.y - s.a.y) * (s.b.x - s.a.x) / (s.b.y - s.a.y);
                if (x > p.x) inside = !inside;
            }
            return true;
        });
        return inside || onEdge;
    }
    }
    return false;
}

bool WorldShape::OverlapsCircle(Vec2 c, float r) const
{
    if (!bounds_.Overlaps(Aabb::Around(c, r))) return false;
    if (kind_ == ShapeKind::Circle) return (c - center_).SqrLength() <= (r + radius_) * (r + radius_);
    // radius_ is not set by Build for boxes and polygons, so it may be read only for edges.
    const float reach = r + (kind_ == ShapeKind::Edge ? radius_ : 0.0f);
    bool hit = false;
    ForSegmentsIn(c.y - reach, c.y + reach, [&](const Segment& s) {
        hit = SegmentDistance(c, s.a, s.b) <= reach;
        return !hit;
    });
    if (hit) return true;
    // With no boundary in reach, the circle can still lie wholly inside the outline, and then its
    // centre does too. An edge has no inside.
    return kind_ != ShapeKind::Edge && ContainsPoint(c);
}

// Tells whether any two segments of the shapes come within the given distance. Distance is
// symmetric, so either shape may be the one that is walked.
bool WorldShape::SegmentsWithin(const WorldShape& other, float distance) const
{
    // Walk the shape with fewer segments and look up the other's near ones by band.
    const WorldShape& few = segments_.size() <= other.segments_.size() ? *this : other;
    const WorldShape& many = &few == this ? other : *this;
    for (const auto& s : few.segments_) {
        Aabb sb;
        sb.Add(s.a);
        sb.Add(s.b);
        // Growing the segment's box by the distance makes the band lookup reach segments that are
        // near it without touching it.
        sb = sb.Grown(distance);
        if (!sb.Overlaps(many.bounds_)) continue;
        bool hit = false;
        many.ForSegmentsIn(sb.min.y, sb.max.y, [&](const Segment& t) {
            hit = SegmentSegmentDistance(s.a, s.b, t.a, t.b) <= distance;
            return !hit;
        });
        if (hit) return true;
    }
    return false;
}

bool WorldShape::Overlaps(const WorldShape& other) const
{
    if (!bounds_.Overlaps(other.bounds_)) return false;
    // Circles have no segments, so they are handled before the segment test; two circles end up in
    // the radius comparison of OverlapsCircle.
    if (kind_ == ShapeKind::Circle) return other.OverlapsCircle(center_, radius_);
    if (other.kind_ == ShapeKind::Circle) return OverlapsCircle(other.center_, other.radius_);
    const float reach =
        (kind_ == ShapeKind::Edge ? radius_ : 0.0f) + (other.kind_ == ShapeKind::Edge ? other.radius_ : 0.0f);
    if (SegmentsWithin(other, reach)) return true;
    // No boundaries meet: one may lie wholly inside the other.
    if (kind_ != ShapeKind::Edge && !other.vertices_.empty() && ContainsPoint(other.vertices_.front())) return true;
    if (other.kind_ != ShapeKind::Edge && !vertices_.empty() && other.ContainsPoint(vertices_.front())) return true;
    return false;
}

} // namespace engine

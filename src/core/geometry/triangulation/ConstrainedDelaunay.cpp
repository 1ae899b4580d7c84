/*
 * Turns geometry into index lists over one table of distinct points, triangulates those points,
 * forces the ring and line segments in as edges and keeps the triangles of the inside region.
 * GenerateTriangles has to run before TriangulateInternal, which only reads the stored result.
 * Throughout, an index into the point table is also the vertex index in the half-edge
 * triangulation, so both must grow in step. The asynchronous path runs the same steps on a pool
 * thread with its own instance.
 */
#include "core/geometry/triangulation/ConstrainedDelaunay.hpp"

#include <algorithm>
#include <bit>
#include <chrono>
#include <cmath>
#include <unordered_map>
#include <unordered_set>

#include "core/geometry/mesh/EngineMesh.hpp"
#include "core/geometry/triangulation/RobustPredicates.hpp"
#include "engine/log/Log.hpp"
#include "engine/tasks/Delay.hpp"

namespace QMX::Core {

namespace {

const engine::Logger& Logger()
{
    static const engine::Logger log{"Triangulation"};
    return log;
}

// Hashes the exact bits, so nearly equal coordinates stay separate points.
struct CoordHash
{
    std::size_t operator()(const Coord& c) const noexcept
    {
        // +0 and -0 are equal coordinates and must hash alike.
        const auto x = std::bit_cast<uint64_t>(c.x == 0 ? 0.0 : c.x);
        const auto y = std::bit_cast<uint64_t>(c.y == 0 ? 0.0 : c.y);
        uint64_t h = x * 0x9E3779B97F4A7C15ull ^ (y + 0x7F4A7C159E3779B9ull + (x << 6) + (x >> 2));
        // Whole-number coordinates leave the low bits of a double zero, so high bits are folded
        // down before the last multiplication.
        h ^= h >> 29;
        return static_cast<std::size_t>(h * 0xBF58476D1CE4E5B9ull);
    }
};

// Drops a point equal to its successor; rings compare the last point with the first ([A, B, C, A] becomes
// [B, C, A]); open lines only compare neighbours, so a line that returns to its start keeps both ends.
void RemoveRepeatedPoints(std::vector<uint32_t>& points, bool loop)
{
    const std::size_t n = points.size();
    if (n < 2) return;
    std::vector<uint32_t> out;
    out.reserve(n);
    for (std::size_t i = 0; i < n; ++i) {
        // The first point of a ring has the last one as its predecessor; on an open line it has
        // none and stays.
        const bool repeatsPrevious = i > 0 ? points[i] == points[i - 1] : loop && points[0] == points[n - 1];
        if (!repeatsPrevious) out.push_back(points[i]);
    }
    // In a ring whose points are all equal, each one repeats its predecessor, so one is put back.
    if (out.empty()) out.push_back(points[0]);
    points.swap(out);
}

} // namespace

// Lives only while input is being read. Defining it here keeps the hash map out of the header,
// since a shared_ptr member may name an incomplete type.
struct ConstrainedDelaunay::CoordIndex
{
    std::unordered_map<Coord, uint32_t, CoordHash> Map;
};

uint32_t ConstrainedDelaunay::PointOf(Coord c)
{
    // The candidate index is the current table size, so a new coordinate gets the slot filled just
    // below, and a known one returns its earlier index. Needs index_ to be set.
    const auto [it, added] = index_->Map.try_emplace(c, static_cast<uint32_t>(points_.size()));
    if (added) {
        points_.push_back(c);
        // Parallel to points_: each added point needs a flag here too.
        belongsToConstraint_.push_back(0);
    }
    return it->second;
}

// Flattens nested geometry into one entry per ring, line or multipoint, recursing through
// collections with the same boundary flag.
void ConstrainedDelaunay::ProcessGeometry(std::vector<LocalGeometry>& list, GeometryView geometry, bool boundary)
{
    if (!geometry || geometry.IsEmpty()) return;
    auto addCoords = [&](GeometryView part, bool loop, bool constraint) {
        LocalGeometry g;
        g.IsLoop = loop;
        g.IsConstraint = constraint;
        // Only rings can bound the region; a line inside the polygon argument still becomes an
        // edge.
        g.IsBoundary = boundary && loop;
        const auto coords = part.Type() == GeometryType::MultiPoint ? part.AllCoordinates() : part.Coordinates();
        g.Points.reserve(coords.size());
        for (const Coord& c : coords)
            g.Points.push_back(PointOf(c));
        list.push_back(std::move(g));
    };
    switch (geometry.Type()) {
    case GeometryType::MultiPoint:
        addCoords(geometry, false, false);
        break;
    case GeometryType::Polygon:
        addCoords(geometry.ExteriorRing(), true, true);
        for (int i = 0; i < geometry.NumInteriorRings(); ++i)
            addCoords(geometry.InteriorRing(i), true, true);
        break;
    case GeometryType::LineString:
        addCoords(geometry, false, true);
        break;
    case GeometryType::MultiPolygon:
    case GeometryType::MultiLineString:
    case GeometryType::GeometryCollection:
        for (int i = 0; i < geometry.NumGeometries(); ++i)
            ProcessGeometry(list, geometry.Part(i), boundary);
        break;
    default: // a single point or a bare ring adds nothing
        break;
    }
}

void ConstrainedDelaunay::GenerateTriangles(GeometryView polygon, GeometryView constraints)
{
    points_.clear();
    belongsToConstraint_.clear();
    kept_.clear();
    skipped_ = 0;
    steiner_ = 0;
    index_ = std::make_shared<CoordIndex>();
    // An upper bound, since repeated coordinates share an entry; it avoids rehashing while points
    // are added.
    index_->Map.reserve(static_cast<std::size_t>((polygon ? polygon.NumCoordinates() : 0) +
                                                 (constraints ? constraints.NumCoordinates() : 0)));

    std::vector<LocalGeometry> list;
    ProcessGeometry(list, polygon, true);
    // Entries before k come from the polygon, those from k on from the constraints; later steps
    // rely on this split.
    const std::size_t k = list.size();
    ProcessGeometry(list, constraints, false);
    // Runs after both inputs are read, so a point shared by a ring and a constraint counts as a
    // constraint point.
    for (std::size_t i = k; i < list.size(); ++i)
        for (uint32_t p : list[i].Points)
            belongsToConstraint_[p] = 1;

    std::unordered_set<uint32_t> seen;
    for (auto& g : list) {
        // Must come before the duplicate check, or the closing point of a normal ring would be
        // reported: [A, B, C, A] shrinks to [B, C, A] and passes, while [A, B, C, B, D] throws.
        RemoveRepeatedPoints(g.Points, g.IsLoop);
        if (!g.IsBoundary) continue;
        seen.clear();
        for (uint32_t p : g.Points)
            if (!seen.insert(p).second)
                throw TriangulationError("A polygon ring passes through the same point twice at (" +
                                         std::to_string(points_[p].x) + ", " + std::to_string(points_[p].y) + ")");
    }
    if (polygon && polygon.Type() == GeometryType::Polygon)
        for (int i = 0; i < polygon.NumInteriorRings(); ++i)
            if (!polygon.InteriorRing(i).IsCounterClockwise()) Logger().Debug("Flipping hole coordinates");

    triangulation_ = std::make_unique<HalfEdgeTriangulation>(points_);
    // The input points are complete now, so PointOf must not be called after this.
    index_.reset();

    for (const auto& g : list) {
        if (!g.IsConstraint) continue;
        const std::size_t n = g.Points.size();
        // A ring needs one more step to close: with 4 points, i = 4 joins point 3 to point 4 % 4 =
        // 0. An open line of 4 points gets 3 segments.
        const std::size_t m = n + (g.IsLoop ? 1 : 0);
        // The list is contiguous and no longer grows, so the element's address tells which input
        // it came from.
        const bool fromConstraints = &g >= list.data() + k;
        for (std::size_t i = 1; i < m; ++i) {
            const std::size_t before = triangulation_->Points().size();
            // A failed segment is counted and the rest still go in, so the mesh may lack that
            // edge.
            if (!triangulation_->InsertConstraint(g.Points[i - 1], g.Points[i % n], g.IsBoundary)) ++skipped_;
            // Vertices added where this segment crossed an earlier one.
            for (std::size_t p = before; p < triangulation_->Points().size(); ++p) {
                // Appended in the triangulation's order, so its vertex indices remain valid in
                // points_.
                points_.push_back(triangulation_->Points()[p]);
                // A crossing takes the class of the segment inserted later. Polygon entries come
                // first, so where a constraint crosses a ring the new vertex counts as a
                // constraint vertex.
                belongsToConstraint_.push_back(fromConstraints ? 1 : 0);
                ++steiner_;
            }
        }
    }
    if (skipped_ > 0)
        Logger().Warning("Skipped {SkippedSegments} constraint segments whose crossing could not be placed", skipped_);

    const auto inside = triangulation_->InsideRegion();
    const auto tris = triangulation_->Triangles();
    kept_.reserve(tris.size());
    for (uint32_t t = 0; t < inside.size(); ++t) {
        // The inside flags have one entry per triangle, and triangle t owns the corners 3t to 3t +
        // 2. Swapping the last two reverses the winding: (4, 7, 9) is kept as (4, 9, 7).
        if (!inside[t]) continue;
        // Stored counter-clockwise; the map wants clockwise.
        kept_.push_back(tris[3 * t]);
        kept_.push_back(tris[3 * t + 2]);
        kept_.push_back(tris[3 * t + 1]);
    }
}

// Gives every triangle corner its own vertex, so two triangles sharing an edge produce six
// vertices, not four.
ConstrainedDelaunay::Buffers ConstrainedDelaunay::TriangulateInternal(std::optional<Range> rangeX,
                                                                      std::optional<Range> rangeY) const
{
    Buffers out;
    const std::size_t count = kept_.size();
    out.Vertices.reserve(count);
    out.Indices.resize(count);
    if (rangeX) out.Uvs.reserve(count);
    // Without rangeY the second UV component is 0; without rangeX no UVs are made and rangeY has
    // no effect.
    const Range ry = rangeY.value_or(Range{0, 0});
    for (std::size_t i = 0; i < count; ++i) {
        const uint32_t p = kept_[i];
        out.Vertices.emplace_back(static_cast<float>(points_[p].x), static_cast<float>(points_[p].y), 0.0f);
        out.Indices[i] = static_cast<uint32_t>(i);
        // With rangeX (0, 1) and rangeY (0, 0.5), constraint vertices get (1, 0.5) and the others
        // (0, 0).
        if (rangeX)
            out.Uvs.push_back(belongsToConstraint_[p] ? engine::Vec2{rangeX->y, ry.y} : engine::Vec2{rangeX->x, ry.x});
    }
    return out;
}

MeshData ConstrainedDelaunay::Triangulate(GeometryView polygon, GeometryView constraints, std::optional<Range> rangeX,
                                          std::optional<Range> rangeY, int channel)
{
    GenerateTriangles(polygon, constraints);
    Buffers b = TriangulateInternal(rangeX, rangeY);
    MeshData mesh;
    mesh.Vertices = std::move(b.Vertices);
    mesh.Indices = std::move(b.Indices);
    if (rangeX) {
        mesh.Uvs = std::move(b.Uvs);
        mesh.UvChannel = channel;
    }
    return mesh;
}

namespace {

// Takes the geometries by value, so the coroutine frame owns them across the thread switches.
engine::Task<engine::Mesh> TriangulateOnPool(Geometry polygon, Geometry constraints,
                                             std::optional<ConstrainedDelaunay::Range> rangeX,
                                             std::optional<ConstrainedDelaunay::Range> rangeY, int channel)
{
    engine::Mesh mesh; // made on the main thread
    co_await engine::SwitchToThreadPool();
    const auto started = std::chrono::steady_clock::now();
    // Local to this call, so concurrent triangulations share no working state.
    ConstrainedDelaunay cd;
    MeshData data = cd.Triangulate(polygon, constraints, rangeX, rangeY, channel);
    const double ms = std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - started).count();
    Logger().Debug("Measurement: [{MeasurementLabel}]: {MeasurementTime:F2} ms.", "Triangulation", ms);
    // Geometry handles go back to GEOS on this thread, before the hop.
    polygon = Geometry{};
    constraints = Geometry{};
    co_await engine::SwitchToMainThread();
    // Filling waits for the return to the main thread, as the engine mesh must not be touched on
    // the worker.
    EngineMesh::Fill(mesh, std::move(data));
    co_return mesh;
}

} // namespace

// Not a coroutine itself, so the clones are made before this call returns and the views are not
// needed later.
engine::Task<engine::Mesh> ConstrainedDelaunay::TriangulateAsync(GeometryView polygon, GeometryView constraints,
                                                                 std::optional<Range> rangeX,
                                                                 std::optional<Range> rangeY, int channel)
{
    // Copies, so the caller's geometries may go away while the work runs.
    return TriangulateOnPool(polygon ? polygon.Clone() : Geometry{}, constraints ? constraints.Clone() : Geometry{},
                             rangeX, rangeY, channel);
}

bool ConstrainedDelaunay::IsTriangleOrientedClockwise(Coord p1, Coord p2, Coord p3)
{
    // Orient2D is positive for counter-clockwise points: (0, 0), (0, 1), (1, 0) gives a negative
    // value and true.
    return RobustPredicates::Orient2D(p1.x, p1.y, p2.x, p2.y, p3.x, p3.y) <= 0;
}

bool ConstrainedDelaunay::IsQuadrilateralConvex(Coord a, Coord b, Coord c, Coord d)
{
    const bool abc = IsTriangleOrientedClockwise(a, b, c);
    const bool abd = IsTriangleOrientedClockwise(a, b, d);
    const bool bcd = IsTriangleOrientedClockwise(b, c, d);
    const bool cad = IsTriangleOrientedClockwise(c, a, d);
    // True when exactly one of the three tests involving d disagrees with abc, meaning d lies
    // beyond exactly one edge of that triangle. For a (0, 0), b (0, 1), c (1, 0), the point d (1,
    // 1) flips only bcd and gives true; (0.2, 0.2) lies inside, flips none and gives false. The
    // last three patterns mirror the first three for the opposite winding.
    return (abc && abd && bcd && !cad) || (abc && abd && !bcd && cad) || (abc && !abd && bcd && cad) ||
           (!abc && !abd && !bcd && cad) || (!abc && !abd && bcd && !cad) || (!abc && abd && !bcd && !cad);
}

bool ConstrainedDelaunay::AreLinesIntersecting(Coord p1, Coord p2, Coord p3, Coord p4)
{
    // Extents first (touching extents overlap), then the line-segment test of Graphics Gems III.
    auto overlap = [](double a1, double a2, double b1, double b2) {
        return std::max(std::min(a1, a2), std::min(b1, b2)) <= std::min(std::max(a1, a2), std::max(b1, b2));
    };
    if (!overlap(p1.x, p2.x, p3.x, p4.x) || !overlap(p1.y, p2.y, p3.y, p4.y)) return false;
    const double ax = p2.x - p1.x, ay = p2.y - p1.y;
    const double bx = p3.x - p4.x, by = p3.y - p4.y;
    const double cx = p1.x - p3.x, cy = p1.y - p3.y;
    // The lines meet at fraction d / f along p1-p2 and e / f along p3-p4. Comparing d and e with 0
    // and f avoids the division, with the comparisons reversed for negative f. For (0, 0)-(2, 2)
    // against (0, 2)-(2, 0), f is -8 and d and e are -4, so both fractions are 0.5.
    const double f = ay * bx - ax * by;
    const double d = by * cx - bx * cy;
    const double e = ax * cy - ay * cx;
    if (f > 0) {
        if (d < 0 || d > f || e < 0 || e > f) return false;
    } else if (d > 0 || d < f || e > 0 || e < f)
        return false;
    // Collinear segments with overlapping extents get this far with f, d and e all zero, and are
    // rejected here.
    return f != 0;
}

} // namespace QMX::Core

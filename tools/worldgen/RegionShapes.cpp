/*
 * Builds the region polygons that the rest of the generation works on. ShapeRegions comes first:
 * it projects each source border, keeps the full form, and derives a simplified single polygon
 * from its largest part. FindNeighbours and BorderCrossing then measure on the full outlines,
 * where simplification has not shifted the lines, while WorldOutline joins the simplified ones.
 * NeighboursOf works on the unprojected source borders and needs no shaping beforehand.
 */
#include "worldgen/RegionShapes.hpp"

#include <algorithm>
#include <optional>
#include <stdexcept>

#include "core/geometry/Wgs84ToQmxProjection.hpp"
#include "world/geodata/WorldgenException.hpp"

namespace QMX::Worldgen {
namespace {

using Core::Coord;
using Core::Envelope;
using Core::Geometry;
using Core::GeometryType;
using Core::GeometryView;
using Core::PreparedGeometry;
using World::WorldgenException;

// Looks one level deep only: a multipolygon inside a collection is passed over. Without any
// polygon the result is an empty handle, which callers test for. On equal areas the first part
// wins.
Geometry LargestPolygon(GeometryView g)
{
    if (g.Type() == GeometryType::Polygon) return g.Clone();
    GeometryView best;
    // Starting below zero lets even a polygon of zero area be chosen.
    double bestArea = -1;
    for (int i = 0; i < g.NumGeometries(); ++i) {
        const GeometryView p = g.Part(i);
        if (p.Type() != GeometryType::Polygon) continue;
        double a = p.Area();
        if (a > bestArea) {
            bestArea = a;
            best = p;
        }
    }
    if (!best) return {};
    return best.Clone();
}

Geometry MakeValidPolygon(Geometry g)
{
    if (g.IsValid() && g.Type() == GeometryType::Polygon) return g;
    auto fixed = g.MakeValid();
    // A repair can split a ring into a collection: keep the largest polygon of it.
    if (fixed.Type() == GeometryType::GeometryCollection || fixed.Type() == GeometryType::MultiPolygon) {
        // Nested multipolygons are flattened first, because LargestPolygon does not look inside
        // them.
        std::vector<Geometry> polys;
        for (int i = 0; i < fixed.NumGeometries(); ++i) {
            const GeometryView p = fixed.Part(i);
            if (p.Type() == GeometryType::Polygon) polys.push_back(p.Clone());
            if (p.Type() == GeometryType::MultiPolygon)
                for (int j = 0; j < p.NumGeometries(); ++j)
                    polys.push_back(p.Part(j).Clone());
        }
        auto multi = Geometry::MakeCollection(GeometryType::MultiPolygon, std::move(polys));
        return LargestPolygon(multi);
    }
    return fixed;
}

// Measures how much of b's outline lies within a grown by the tolerance, so lines that nearly
// coincide still count. The measure is not symmetric: swapping a and b can change the length a
// little.
double SharedLength(GeometryView a, GeometryView b, double tolerance)
{
    auto near = a.Buffer(tolerance, 2);
    return b.Boundary().Intersection(near).Length();
}

bool EnvelopesTouch(const Envelope& a, const Envelope& b, double margin)
{
    return a.minX - margin <= b.maxX && b.minX - margin <= a.maxX && a.minY - margin <= b.maxY &&
           b.minY - margin <= a.maxY;
}

} // namespace

namespace {

/// Simplifies the borders of all regions together: the lines are noded where regions meet, each stretch
/// between two meeting points is simplified once (so both sides get the same line), and the faces are
/// handed back to the region that holds them. Regions left without a face keep their own simplification.
std::vector<Geometry> SimplifyTogether(const std::vector<Geometry>& polygons, double tolerance)
{
    std::vector<Geometry> lines;
    for (const auto& p : polygons)
        lines.push_back(p.Boundary());
    auto all = Geometry::MakeCollection(GeometryType::GeometryCollection, std::move(lines));
    // The order matters. The union cuts the lines where they meet and merges doubled stretches
    // into one, and the line merge joins the pieces between meeting points. Simplifying then keeps
    // the ends of each stretch, so the lines still close into faces for Polygonize.
    auto faces = all.UnaryUnion().LineMerge().SimplifyPreserveTopology(tolerance).Polygonize();

    std::vector<PreparedGeometry> prepared;
    std::vector<Envelope> envs;
    for (const auto& p : polygons) {
        prepared.emplace_back(p);
        envs.push_back(p.GetEnvelope());
    }
    std::vector<std::vector<Geometry>> owned(polygons.size());
    for (int f = 0; f < faces.NumGeometries(); ++f) {
        const GeometryView face = faces.Part(f);
        // A point on the surface lies within the face even when it is concave, where the plain
        // centroid could fall outside.
        const Coord at = face.PointOnSurface().Centroid();
        for (size_t i = 0; i < polygons.size(); ++i) {
            if (!envs[i].Contains(at)) continue;
            // The first region that holds the point takes the face. A face that no region holds,
            // such as a hole between them, is dropped.
            if (prepared[i].Contains(at)) {
                owned[i].push_back(face.Clone());
                break;
            }
        }
    }
    std::vector<Geometry> out(polygons.size());
    for (size_t i = 0; i < polygons.size(); ++i) {
        // The entry stays empty, which tells ShapeRegions to simplify this region alone.
        if (owned[i].empty()) continue;
        auto parts = Geometry::MakeCollection(GeometryType::GeometryCollection, std::move(owned[i]));
        // The union dissolves the edges between faces of one region; if separate pieces remain,
        // the largest is kept.
        out[i] = MakeValidPolygon(LargestPolygon(parts.UnaryUnion()));
    }
    return out;
}

} // namespace

std::vector<ShapedRegion> ShapeRegions(const std::vector<const SourceRegion*>& chosen, const ShapeOptions& options)
{
    std::vector<ShapedRegion> out;
    std::vector<Geometry> largest;
    for (const SourceRegion* s : chosen) {
        ShapedRegion r;
        r.Source = s;
        r.Full = Core::Wgs84ToQmxProjection::Apply(s->Geometry);
        if (!r.Full.IsValid()) r.Full = r.Full.MakeValid();
        auto part = LargestPolygon(r.Full);
        if (!part) throw WorldgenException(s->Id, "has no polygon in its source border");
        // Pushed in step with out, so one index serves both lists and the simplified results.
        largest.push_back(std::move(part));
        out.push_back(std::move(r));
    }
    std::vector<Geometry> together;
    if (options.SharedEdges) together = SimplifyTogether(largest, options.SimplifyKm);
    for (size_t i = 0; i < out.size(); ++i) {
        ShapedRegion& r = out[i];
        // The shared result must keep more than half of the region's area. If a region of 100 km2
        // comes back with 40, it has lost too much and is simplified on its own, at the price of
        // an edge that may no longer match its neighbours'.
        if (i < together.size() && together[i] && !together[i].IsEmpty() &&
            together[i].Area() > 0.5 * largest[i].Area()) {
            r.Border = std::move(together[i]);
        } else {
            r.Border = MakeValidPolygon(largest[i].SimplifyPreserveTopology(options.SimplifyKm));
        }
        if (!r.Border || r.Border.IsEmpty()) throw WorldgenException(r.Source->Id, "border vanished when simplified");
        // Prepared and AreaKm2 both derive from the final Border, so code that replaces Border
        // must renew them. The area covers the largest part only, not the islands in Full.
        r.Prepared.emplace(r.Border);
        r.AreaKm2 = r.Border.Area();
    }
    return out;
}

// Appends to Neighbours without clearing it, so the lists must be empty on entry.
void FindNeighbours(std::vector<ShapedRegion>& regions, const ShapeOptions& options)
{
    std::vector<Envelope> envs;
    for (const auto& r : regions)
        envs.push_back(r.Full.GetEnvelope());
    for (size_t i = 0; i < regions.size(); ++i) {
        for (size_t j = i + 1; j < regions.size(); ++j) {
            // The margin of 1.0 is wider than the 0.3 tolerance below, so this cheap test loses no
            // pair that the exact one would accept.
            if (!EnvelopesTouch(envs[i], envs[j], 1.0)) continue;
            // Touching at a point is not enough: two squares meeting corner to corner share about
            // 0.3 + 0.3 = 0.6, below the default of 1.0.
            if (SharedLength(regions[i].Full, regions[j].Full, 0.3) < options.MinSharedBorderKm) continue;
            regions[i].Neighbours.push_back(regions[j].Source->Id);
            regions[j].Neighbours.push_back(regions[i].Source->Id);
        }
    }
    for (auto& r : regions)
        std::sort(r.Neighbours.begin(), r.Neighbours.end());
}

std::vector<int32_t> NeighboursOf(const std::vector<SourceRegion>& all, const std::vector<const SourceRegion*>& core,
                                  const ShapeOptions& options)
{
    // Compared in degrees here; a kilometre is about 0.01 degrees, close enough to pick candidates.
    const double tolerance = 0.003, minShared = options.MinSharedBorderKm / 111.0;
    std::vector<Envelope> coreEnvs;
    for (const SourceRegion* c : core)
        coreEnvs.push_back(c->Geometry.GetEnvelope());
    std::vector<int32_t> out;
    for (const SourceRegion& s : all) {
        // Compares addresses, so core must point into the elements of all, not at copies.
        if (std::find(core.begin(), core.end(), &s) != core.end()) continue;
        auto env = s.Geometry.GetEnvelope();
        for (size_t i = 0; i < core.size(); ++i) {
            if (!EnvelopesTouch(env, coreEnvs[i], 0.01)) continue;
            // With the default of 1 km, minShared is 1 / 111, about 0.009 degrees. The first core
            // region that matches is enough, and the break keeps the id from being listed twice.
            if (SharedLength(core[i]->Geometry, s.Geometry, tolerance) >= minShared) {
                out.push_back(s.Id);
                break;
            }
        }
    }
    std::sort(out.begin(), out.end());
    return out;
}

std::vector<Coord> WorldOutline(const std::vector<ShapedRegion>& regions, double simplifyKm)
{
    std::vector<Geometry> parts;
    for (const auto& r : regions)
        parts.push_back(r.Border.Buffer(0.5, 2));
    auto all = Geometry::MakeCollection(GeometryType::GeometryCollection, std::move(parts));
    // Growing each border by 0.5 and shrinking the union by the same amount closes gaps of up to
    // about 1 km between regions. Parts still apart after that are dropped except the largest.
    auto largest = LargestPolygon(all.UnaryUnion().Buffer(-0.5, 2));
    if (!largest) throw std::runtime_error("The chosen regions have no outline");
    // Only the exterior ring is taken, so holes enclosed by the regions do not show in the
    // outline.
    auto ring = largest.SimplifyPreserveTopology(simplifyKm).ExteriorRing().Coordinates();
    if (ring.size() > 1 && ring.front() == ring.back()) ring.pop_back();
    return ring;
}

std::optional<Coord> BorderCrossing(const ShapedRegion& a, const ShapedRegion& b)
{
    auto near = a.Full.Buffer(0.3, 2);
    // The intersection can cut the shared border into many pieces; merging them first keeps one
    // long stretch from being judged by its fragments.
    auto merged = b.Full.Boundary().Intersection(near).LineMerge();
    // The middle of the longest shared stretch.
    GeometryView best;
    double bestLength = 0;
    for (int i = 0; i < merged.NumGeometries(); ++i) {
        const GeometryView p = merged.Part(i);
        double l = p.Length();
        if (l > bestLength) {
            bestLength = l;
            best = p;
        }
    }
    if (!best || bestLength <= 0) return std::nullopt;
    // Half of the normalized length is the midpoint along the line, so the crossing lies on b's
    // border, within 0.3 of a.
    return best.InterpolateNormalized(0.5).Centroid();
}

} // namespace QMX::Worldgen

#include "worldgen/RegionShapes.hpp"

#include <algorithm>
#include <optional>
#include <stdexcept>

#include "world/geodata/Wgs84ToQmxProjection.hpp"
#include "world/geodata/WorldgenException.hpp"

namespace QMX::Worldgen {
namespace {

using namespace World;
namespace G = World::Geos;

GEOSContextHandle_t H()
{
    return G::Context();
}

G::GeomPtr LargestPolygon(const GEOSGeometry* g)
{
    if (G::TypeId(g) == GEOS_POLYGON) return G::Clone(g);
    const GEOSGeometry* best = nullptr;
    double bestArea = -1;
    for (int i = 0; i < G::PartCount(g); ++i) {
        const GEOSGeometry* p = G::Part(g, i);
        if (G::TypeId(p) != GEOS_POLYGON) continue;
        double a = G::Area(p);
        if (a > bestArea) {
            bestArea = a;
            best = p;
        }
    }
    if (!best) return nullptr;
    return G::Clone(best);
}

G::GeomPtr MakeValidPolygon(G::GeomPtr g)
{
    if (G::IsValid(g.get()) && G::TypeId(g.get()) == GEOS_POLYGON) return g;
    auto fixed = G::Own(GEOSMakeValid_r(H(), g.get()), "make valid");
    // A repair can split a ring into a collection: keep the largest polygon of it.
    if (G::TypeId(fixed.get()) == GEOS_GEOMETRYCOLLECTION || G::TypeId(fixed.get()) == GEOS_MULTIPOLYGON) {
        std::vector<G::GeomPtr> polys;
        for (int i = 0; i < G::PartCount(fixed.get()); ++i) {
            const GEOSGeometry* p = G::Part(fixed.get(), i);
            if (G::TypeId(p) == GEOS_POLYGON) polys.push_back(G::Clone(p));
            if (G::TypeId(p) == GEOS_MULTIPOLYGON)
                for (int j = 0; j < G::PartCount(p); ++j)
                    polys.push_back(G::Clone(G::Part(p, j)));
        }
        auto multi = G::MakeCollection(GEOS_MULTIPOLYGON, std::move(polys));
        return LargestPolygon(multi.get());
    }
    return fixed;
}

double SharedLength(const GEOSGeometry* a, const GEOSGeometry* b, double tolerance)
{
    auto near = G::Own(GEOSBuffer_r(H(), a, tolerance, 2), "buffer");
    auto boundary = G::Own(GEOSBoundary_r(H(), b), "boundary");
    auto shared = G::Own(GEOSIntersection_r(H(), boundary.get(), near.get()), "intersection");
    return G::Length(shared.get());
}

bool EnvelopesTouch(const G::Envelope& a, const G::Envelope& b, double margin)
{
    return a.minX - margin <= b.maxX && b.minX - margin <= a.maxX && a.minY - margin <= b.maxY &&
           b.minY - margin <= a.maxY;
}

} // namespace

namespace {

/// Simplifies the borders of all regions together: the lines are noded where regions meet, each stretch
/// between two meeting points is simplified once (so both sides get the same line), and the faces are
/// handed back to the region that holds them. Regions left without a face keep their own simplification.
std::vector<G::GeomPtr> SimplifyTogether(const std::vector<G::GeomPtr>& polygons, double tolerance)
{
    std::vector<G::GeomPtr> lines;
    for (const auto& p : polygons)
        lines.push_back(G::Own(GEOSBoundary_r(H(), p.get()), "boundary"));
    auto all = G::MakeCollection(GEOS_GEOMETRYCOLLECTION, std::move(lines));
    auto noded = G::Own(GEOSUnaryUnion_r(H(), all.get()), "node borders");
    auto merged = G::Own(GEOSLineMerge_r(H(), noded.get()), "merge borders");
    auto simple = G::Own(GEOSTopologyPreserveSimplify_r(H(), merged.get(), tolerance), "simplify borders");
    const GEOSGeometry* input[] = {simple.get()};
    auto faces = G::Own(GEOSPolygonize_r(H(), input, 1), "polygonize");

    std::vector<G::PreparedPtr> prepared;
    std::vector<G::Envelope> envs;
    for (const auto& p : polygons) {
        prepared.push_back(G::Prepare(p.get()));
        envs.push_back(G::EnvelopeOf(p.get()));
    }
    std::vector<std::vector<G::GeomPtr>> owned(polygons.size());
    for (int f = 0; f < G::PartCount(faces.get()); ++f) {
        const GEOSGeometry* face = G::Part(faces.get(), f);
        auto inside = G::Own(GEOSPointOnSurface_r(H(), face), "point on surface");
        const G::XY at = G::Centroid(inside.get());
        for (size_t i = 0; i < polygons.size(); ++i) {
            const auto& e = envs[i];
            if (at.x < e.minX || at.x > e.maxX || at.y < e.minY || at.y > e.maxY) continue;
            if (G::Contains(prepared[i].get(), at)) {
                owned[i].push_back(G::Clone(face));
                break;
            }
        }
    }
    std::vector<G::GeomPtr> out(polygons.size());
    for (size_t i = 0; i < polygons.size(); ++i) {
        if (owned[i].empty()) continue;
        auto parts = G::MakeCollection(GEOS_GEOMETRYCOLLECTION, std::move(owned[i]));
        auto joined = G::Own(GEOSUnaryUnion_r(H(), parts.get()), "join faces");
        out[i] = MakeValidPolygon(LargestPolygon(joined.get()));
    }
    return out;
}

} // namespace

std::vector<ShapedRegion> ShapeRegions(const std::vector<const SourceRegion*>& chosen, const ShapeOptions& options)
{
    std::vector<ShapedRegion> out;
    std::vector<G::GeomPtr> largest;
    for (const SourceRegion* s : chosen) {
        ShapedRegion r;
        r.Source = s;
        r.Full = Wgs84ToQmxProjection::Apply(s->Geometry.get());
        if (!G::IsValid(r.Full.get())) r.Full = G::Own(GEOSMakeValid_r(H(), r.Full.get()), "make valid");
        auto part = LargestPolygon(r.Full.get());
        if (!part) throw WorldgenException(s->Id, "has no polygon in its source border");
        largest.push_back(std::move(part));
        out.push_back(std::move(r));
    }
    std::vector<G::GeomPtr> together;
    if (options.SharedEdges) together = SimplifyTogether(largest, options.SimplifyKm);
    for (size_t i = 0; i < out.size(); ++i) {
        ShapedRegion& r = out[i];
        if (i < together.size() && together[i] && !GEOSisEmpty_r(H(), together[i].get()) &&
            G::Area(together[i].get()) > 0.5 * G::Area(largest[i].get())) {
            r.Border = std::move(together[i]);
        } else {
            auto simple = G::Own(GEOSTopologyPreserveSimplify_r(H(), largest[i].get(), options.SimplifyKm), "simplify");
            r.Border = MakeValidPolygon(std::move(simple));
        }
        if (!r.Border || GEOSisEmpty_r(H(), r.Border.get()))
            throw WorldgenException(r.Source->Id, "border vanished when simplified");
        r.Prepared = G::Prepare(r.Border.get());
        r.AreaKm2 = G::Area(r.Border.get());
    }
    return out;
}

void FindNeighbours(std::vector<ShapedRegion>& regions, const ShapeOptions& options)
{
    std::vector<G::Envelope> envs;
    for (const auto& r : regions)
        envs.push_back(G::EnvelopeOf(r.Full.get()));
    for (size_t i = 0; i < regions.size(); ++i) {
        for (size_t j = i + 1; j < regions.size(); ++j) {
            if (!EnvelopesTouch(envs[i], envs[j], 1.0)) continue;
            if (SharedLength(regions[i].Full.get(), regions[j].Full.get(), 0.3) < options.MinSharedBorderKm) continue;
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
    std::vector<G::Envelope> coreEnvs;
    for (const SourceRegion* c : core)
        coreEnvs.push_back(G::EnvelopeOf(c->Geometry.get()));
    std::vector<int32_t> out;
    for (const SourceRegion& s : all) {
        if (std::find(core.begin(), core.end(), &s) != core.end()) continue;
        auto env = G::EnvelopeOf(s.Geometry.get());
        for (size_t i = 0; i < core.size(); ++i) {
            if (!EnvelopesTouch(env, coreEnvs[i], 0.01)) continue;
            if (SharedLength(core[i]->Geometry.get(), s.Geometry.get(), tolerance) >= minShared) {
                out.push_back(s.Id);
                break;
            }
        }
    }
    std::sort(out.begin(), out.end());
    return out;
}

std::vector<G::XY> WorldOutline(const std::vector<ShapedRegion>& regions, double simplifyKm)
{
    std::vector<G::GeomPtr> parts;
    for (const auto& r : regions)
        parts.push_back(G::Own(GEOSBuffer_r(H(), r.Border.get(), 0.5, 2), "buffer"));
    auto all = G::MakeCollection(GEOS_GEOMETRYCOLLECTION, std::move(parts));
    auto merged = G::Own(GEOSUnaryUnion_r(H(), all.get()), "union");
    auto shrunk = G::Own(GEOSBuffer_r(H(), merged.get(), -0.5, 2), "buffer");
    auto largest = LargestPolygon(shrunk.get());
    if (!largest) throw std::runtime_error("The chosen regions have no outline");
    auto simple = G::Own(GEOSTopologyPreserveSimplify_r(H(), largest.get(), simplifyKm), "simplify");
    auto ring = G::Coordinates(GEOSGetExteriorRing_r(H(), simple.get()));
    if (ring.size() > 1 && ring.front() == ring.back()) ring.pop_back();
    return ring;
}

std::optional<G::XY> BorderCrossing(const ShapedRegion& a, const ShapedRegion& b)
{
    auto near = G::Own(GEOSBuffer_r(H(), a.Full.get(), 0.3, 2), "buffer");
    auto boundary = G::Own(GEOSBoundary_r(H(), b.Full.get()), "boundary");
    auto shared = G::Own(GEOSIntersection_r(H(), boundary.get(), near.get()), "intersection");
    auto merged = G::Own(GEOSLineMerge_r(H(), shared.get()), "line merge");
    // The middle of the longest shared stretch.
    const GEOSGeometry* best = nullptr;
    double bestLength = 0;
    for (int i = 0; i < G::PartCount(merged.get()); ++i) {
        const GEOSGeometry* p = G::Part(merged.get(), i);
        double l = G::Length(p);
        if (l > bestLength) {
            bestLength = l;
            best = p;
        }
    }
    if (!best || bestLength <= 0) return std::nullopt;
    auto mid = G::Own(GEOSInterpolateNormalized_r(H(), best, 0.5), "interpolate");
    return G::Centroid(mid.get());
}

} // namespace QMX::Worldgen

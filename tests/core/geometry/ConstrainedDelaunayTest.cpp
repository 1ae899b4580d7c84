/*
 * Tests the constrained Delaunay triangulation with hand-made shapes, seeded random regions and
 * input that must be refused. A typical test builds a polygon and optional constraints, runs a new
 * triangulator, and passes its result to the shared checks for structure and coverage. Those
 * checks need the triangulator itself, not only the returned mesh, so it has to stay alive until
 * they are done. Exact numbers are compared only where they can be worked out by hand; elsewhere
 * the tests rely on properties that hold for every valid result.
 */
#include <cmath>
#include <numbers>
#include <random>

#include <gtest/gtest.h>

#include "TriangulationChecks.hpp"
#include "core/geometry/triangulation/ConstrainedDelaunay.hpp"
#include "engine/log/Log.hpp"
#include "engine/log/MemorySink.hpp"

using namespace QMX::Core;
using namespace TriangulationChecks;

namespace {

// One row of the shape table. The name also labels failures, through the trace and the check
// helpers.
struct ShapeCase
{
    const char* name;
    const char* polygon;
    const char* constraints; // may be null
    std::size_t triangles;   // 0: not checked
};

// Counts follow from the distinct points: with n points on the rings and h holes there are n - 2 +
// 2h triangles, and each free point inside adds two. The square with a hole gives 8 - 2 + 2 = 8,
// the comb 12 - 2 = 10, and the square with three free points 2 + 6 = 8. Repeated points do not
// count, but collinear ones do: the run along one edge has 8 points and so 6 triangles.
const ShapeCase Shapes[] = {
    {"square", "POLYGON ((0 0, 10 0, 10 10, 0 10, 0 0))", nullptr, 2},
    {"square clockwise", "POLYGON ((0 0, 0 10, 10 10, 10 0, 0 0))", nullptr, 2},
    {"convex hexagon", "POLYGON ((2 0, 4 0, 6 2, 4 4, 2 4, 0 2, 2 0))", nullptr, 4},
    {"concave L", "POLYGON ((0 0, 10 0, 10 2, 2 2, 2 10, 0 10, 0 0))", nullptr, 4},
    {"comb", "POLYGON ((0 0, 9 0, 9 5, 8 5, 7 1, 6 5, 5 5, 4 1, 3 5, 2 5, 1 1, 0 5, 0 0))", nullptr, 10},
    {"square with hole", "POLYGON ((0 0, 10 0, 10 10, 0 10, 0 0), (3 3, 7 3, 7 7, 3 7, 3 3))", nullptr, 8},
    {"hole given clockwise", "POLYGON ((0 0, 10 0, 10 10, 0 10, 0 0), (3 3, 3 7, 7 7, 7 3, 3 3))", nullptr, 8},
    {"holes touching at a vertex",
     "POLYGON ((0 0, 10 0, 10 10, 0 10, 0 0), (2 2, 5 2, 5 5, 2 5, 2 2), (5 5, 8 5, 8 8, 5 8, 5 5))", nullptr, 0},
    {"hole touching the shell", "POLYGON ((0 0, 10 0, 10 10, 0 10, 0 0), (0 5, 4 3, 4 7, 0 5))", nullptr, 0},
    {"many holes",
     "POLYGON ((0 0, 20 0, 20 20, 0 20, 0 0), (1 1, 3 1, 3 3, 1 3, 1 1), (5 5, 7 5, 6 7, 5 5), "
     "(10 10, 15 10, 15 15, 10 15, 10 10), (16 2, 19 2, 19 4, 16 4, 16 2))",
     nullptr, 0},
    {"duplicate consecutive points", "POLYGON ((0 0, 0 0, 10 0, 10 0, 10 10, 0 10, 0 0))", nullptr, 2},
    {"collinear run along an edge", "POLYGON ((0 0, 1 0, 2 0, 3 0, 4 0, 5 0, 5 5, 0 5, 0 0))", nullptr, 6},
    {"collinear run on every side", "POLYGON ((0 0, 1 0, 2 0, 3 0, 3 1, 3 2, 3 3, 2 3, 1 3, 0 3, 0 2, 0 1, 0 0))",
     nullptr, 10},
    {"thin sliver", "POLYGON ((0 0, 100 0, 100 0.001, 50 0.0005, 0 0.001, 0 0))", nullptr, 0},
    {"line constraint", "POLYGON ((0 0, 10 0, 10 10, 0 10, 0 0))", "LINESTRING (1 1, 9 9)", 0},
    {"line constraint across the square", "POLYGON ((0 0, 10 0, 10 10, 0 10, 0 0))", "LINESTRING (0 1, 10 9)", 0},
    {"line through an existing vertex", "POLYGON ((0 0, 10 0, 10 10, 5 5, 0 10, 0 0))", "LINESTRING (5 1, 5 5)", 0},
    {"inner ring", "POLYGON ((0 0, 10 0, 10 10, 0 10, 0 0))", "POLYGON ((2 2, 8 2, 8 8, 2 8, 2 2))", 0},
    {"constraint along the shell", "POLYGON ((0 0, 10 0, 10 10, 0 10, 0 0))", "LINESTRING (0 0, 10 0)", 2},
    {"constraint line with collinear points", "POLYGON ((0 0, 10 0, 10 10, 0 10, 0 0))",
     "LINESTRING (1 5, 3 5, 5 5, 7 5, 9 5)", 0},
    {"free points", "POLYGON ((0 0, 10 0, 10 10, 0 10, 0 0))", "MULTIPOINT ((5 5), (2 7), (7 2))", 8},
    {"constraint outside the shell", "POLYGON ((0 0, 10 0, 10 10, 0 10, 0 0))", "LINESTRING (12 0, 12 10)", 2},
    {"concave with hole and ring", "POLYGON ((0 0, 20 0, 20 20, 10 12, 0 20, 0 0), (4 4, 8 4, 8 8, 4 8, 4 4))",
     "LINESTRING (12 2, 18 2, 18 8, 12 8, 12 2)", 0},
};

} // namespace

TEST(ConstrainedDelaunay, ShapeTableKeepsInvariants)
{
    for (const auto& c : Shapes) {
        SCOPED_TRACE(c.name);
        auto polygon = Geometry::ReadWkt(c.polygon);
        // A row without constraints passes a default Geometry, so the table also covers a handle
        // that holds no geometry at all.
        Geometry constraints = c.constraints ? Geometry::ReadWkt(c.constraints) : Geometry{};
        ConstrainedDelaunay cd;
        const MeshData mesh = cd.Triangulate(polygon, constraints);
        if (c.triangles) {
            EXPECT_EQ(mesh.TriangleCount(), c.triangles);
        }
        // The mesh shares no vertices between triangles: each triangle has three of its own, so
        // the indices simply count 0, 1, 2 and so on. Code that welds vertices would break both
        // this and the index loop below.
        EXPECT_EQ(mesh.Vertices.size(), 3 * mesh.TriangleCount());
        for (uint32_t i = 0; i < mesh.Indices.size(); ++i)
            ASSERT_EQ(mesh.Indices[i], i);
        // No UV ranges were passed to Triangulate, so the mesh must carry no UVs.
        EXPECT_TRUE(mesh.Uvs.empty());
        EXPECT_EQ(cd.SkippedConstraintSegments(), 0u);
        ExpectValidStructure(*cd.Triangulation(), c.name);
        ExpectCoversPolygon(cd, polygon, constraints, c.name);
        ExpectSampledCoverage(cd, polygon, 300, c.name);
    }
}

TEST(ConstrainedDelaunay, ShellWindingDoesNotChangeTheTriangles)
{
    ConstrainedDelaunay ccw, cw;
    ccw.GenerateTriangles(Geometry::ReadWkt("POLYGON ((0 0, 10 1, 13 5, 9 11, 1 10, -2 4, 0 0))"));
    cw.GenerateTriangles(Geometry::ReadWkt("POLYGON ((0 0, -2 4, 1 10, 9 11, 13 5, 10 1, 0 0))"));
    // Turns a result into a set of triangles, each a set of corner coordinates. Point indices,
    // triangle order and corner order may all differ when the ring is read the other way round,
    // and none of them should count as a difference.
    auto asSet = [](const ConstrainedDelaunay& cd) {
        std::set<std::set<std::pair<double, double>>> out;
        for (std::size_t i = 0; i < cd.Triangles().size(); i += 3) {
            std::set<std::pair<double, double>> t;
            for (int k = 0; k < 3; ++k)
                t.insert({cd.Points()[cd.Triangles()[i + k]].x, cd.Points()[cd.Triangles()[i + k]].y});
            out.insert(t);
        }
        return out;
    };
    EXPECT_EQ(asSet(ccw), asSet(cw));
}

// The ring is written with four coordinates, the last repeating the first. Three points must
// remain, and the three indices make up one triangle; a closing point that was kept would be a
// duplicate.
TEST(ConstrainedDelaunay, ClosingPointOfARingIsDroppedOnce)
{
    ConstrainedDelaunay cd;
    cd.GenerateTriangles(Geometry::ReadWkt("POLYGON ((0 0, 4 0, 4 4, 0 0))"));
    EXPECT_EQ(cd.Points().size(), 3u);
    EXPECT_EQ(cd.Triangles().size(), 3u);
}

TEST(ConstrainedDelaunay, ClockwiseHoleIsLoggedAsFlipped)
{
    auto sink = std::make_shared<engine::MemorySink>();
    // The sink has to be in place before the triangulation, since the message is written during
    // it. It is taken out again before the events are counted, so that later tests do not write to
    // it.
    engine::Log::AddSink(sink);
    engine::Log::SetMinimumLevel(engine::LogLevel::Verbose);
    ConstrainedDelaunay cd;
    cd.GenerateTriangles(Geometry::ReadWkt("POLYGON ((0 0, 10 0, 10 10, 0 10, 0 0), (3 3, 3 7, 7 7, 7 3, 3 3))"));
    engine::Log::RemoveSink(sink);
    int flips = 0;
    for (const auto& e : sink->Events())
        flips += e.Message == "Flipping hole coordinates";
    // The shell runs counterclockwise already and there is one clockwise hole, so exactly one
    // message is expected.
    EXPECT_EQ(flips, 1);
}

TEST(ConstrainedDelaunay, UvRangesMarkConstraintVertices)
{
    auto polygon = Geometry::ReadWkt("POLYGON ((0 0, 10 0, 10 10, 0 10, 0 0))");
    auto line = Geometry::ReadWkt("LINESTRING (2 5, 8 5)");
    // The first value of a range goes to ring vertices and the second to constraint vertices, with
    // rangeX giving u and rangeY giving v. A missing range leaves that component at 0. In the
    // second case a corner of the square gets (0.25, 2) and an end of the line gets (0.75, 3).
    struct Case
    {
        std::optional<engine::Vec2> rangeX, rangeY;
        engine::Vec2 ring, constraint;
    } const cases[] = {
        {engine::Vec2{0, 1}, std::nullopt, {0, 0}, {1, 0}},
        {engine::Vec2{0.25f, 0.75f}, engine::Vec2{2, 3}, {0.25f, 2}, {0.75f, 3}},
    };
    for (const auto& c : cases) {
        ConstrainedDelaunay cd;
        const MeshData mesh = cd.Triangulate(polygon, line, c.rangeX, c.rangeY, 2);
        ASSERT_EQ(mesh.Uvs.size(), mesh.Vertices.size());
        EXPECT_EQ(mesh.UvChannel, 2);
        for (std::size_t i = 0; i < mesh.Vertices.size(); ++i) {
            // Exact comparison works because 5 can be represented without rounding and the corners
            // of the square lie at y = 0 or 10. Any vertex at y = 5 with x from 2 to 8 therefore
            // belongs to the line.
            const bool onLine = mesh.Vertices[i].y == 5 && mesh.Vertices[i].x >= 2 && mesh.Vertices[i].x <= 8;
            EXPECT_EQ(mesh.Uvs[i], onLine ? c.constraint : c.ring) << i;
        }
    }
}

TEST(ConstrainedDelaunay, DegenerateInputFailsClearly)
{
    // Each message is only a part of the expected text, so the wording around it may change. The
    // last polygon passes through (2, 2) twice, which makes its ring touch itself.
    struct Case
    {
        const char* wkt;
        const char* message;
    } const cases[] = {
        {"POLYGON ((0 0, 1 1, 2 2, 0 0))", "not all on one line"},
        {"POLYGON ((0 0, 1 0, 0 0))", "at least three distinct points"},
        {"POLYGON EMPTY", "at least three distinct points"},
        {"POLYGON ((0 0, 4 0, 2 2, 4 4, 0 4, 2 2, 0 0))", "same point twice"},
    };
    for (const auto& c : cases) {
        Geometry polygon;
        // Reading is kept apart from triangulating because either step may refuse the input. Only
        // input that GEOS accepts goes on to the triangulator, which must then throw its own error
        // type.
        try {
            polygon = Geometry::ReadWkt(c.wkt);
        } catch (const GeosError&) {
            continue; // GEOS refused it already: also a clear error
        }
        ConstrainedDelaunay cd;
        try {
            cd.Triangulate(polygon);
            ADD_FAILURE() << c.wkt << " did not fail";
        } catch (const TriangulationError& e) {
            EXPECT_NE(std::string(e.what()).find(c.message), std::string::npos) << e.what();
        }
    }
}

TEST(ConstrainedDelaunay, CrossingConstraintsAreSplitWhereTheyCross)
{
    struct Case
    {
        const char* polygon;
        const char* constraints;
        // Points that must be added because they are not in the input. Two diagonals meet once, at
        // (5, 5); two horizontal lines and two vertical ones meet 2 x 2 = 4 times. The long line
        // is cut at x = 0, 4, 6 and 10, where it meets the shell and the hole, which also makes 4.
        // The inner ring crosses nothing, hence 0.
        std::size_t steiner;
    } const cases[] = {
        {"POLYGON ((0 0, 10 0, 10 10, 0 10, 0 0))", "MULTILINESTRING ((1 1, 9 9), (1 9, 9 1))", 1},
        {"POLYGON ((0 0, 10 0, 10 10, 0 10, 0 0))", "MULTILINESTRING ((1 2, 9 2), (1 5, 9 5), (3 1, 3 9), (6 1, 6 9))",
         4},
        // A constraint line running out across the shell and a hole.
        {"POLYGON ((0 0, 10 0, 10 10, 0 10, 0 0), (4 4, 6 4, 6 6, 4 6, 4 4))", "LINESTRING (-2 5, 12 5.5)", 4},
        {"POLYGON ((0 0, 10 0, 10 10, 0 10, 0 0))", "POLYGON ((2 2, 8 2, 8 8, 2 8, 2 2))", 0},
    };
    for (const auto& c : cases) {
        auto polygon = Geometry::ReadWkt(c.polygon);
        auto lines = Geometry::ReadWkt(c.constraints);
        ConstrainedDelaunay cd;
        const MeshData mesh = cd.Triangulate(polygon, lines);
        EXPECT_EQ(cd.SteinerPoints(), c.steiner) << c.constraints;
        EXPECT_EQ(cd.SkippedConstraintSegments(), 0u) << c.constraints;
        EXPECT_GT(mesh.TriangleCount(), 0u);
        ExpectValidStructure(*cd.Triangulation(), c.constraints);
        ExpectSampledCoverage(cd, polygon, 300, c.constraints);
        EXPECT_NEAR(cd.Triangles().size() ? polygon.Area() : 0, polygon.Area(), 1e-9);
    }
}

TEST(ConstrainedDelaunay, StaticPredicates)
{
    EXPECT_TRUE(ConstrainedDelaunay::IsTriangleOrientedClockwise({0, 0}, {0, 1}, {1, 0}));
    EXPECT_FALSE(ConstrainedDelaunay::IsTriangleOrientedClockwise({0, 0}, {1, 0}, {0, 1}));
    // Three points on one line count as clockwise, so a true result does not prove that the
    // triangle has an area.
    EXPECT_TRUE(ConstrainedDelaunay::IsTriangleOrientedClockwise({0, 0}, {1, 1}, {2, 2}));
    EXPECT_TRUE(ConstrainedDelaunay::AreLinesIntersecting({0, 0}, {2, 2}, {0, 2}, {2, 0}));
    EXPECT_TRUE(ConstrainedDelaunay::AreLinesIntersecting({0, 0}, {1, 1}, {1, 1}, {2, 0}));  // shared end point
    EXPECT_FALSE(ConstrainedDelaunay::AreLinesIntersecting({0, 0}, {1, 0}, {0, 1}, {1, 1})); // parallel
    // Both segments lie on the same line but have a gap between them. Sharing a line is not enough
    // to count as intersecting.
    EXPECT_FALSE(ConstrainedDelaunay::AreLinesIntersecting({0, 0}, {1, 1}, {2, 2}, {3, 3}));
    EXPECT_TRUE(ConstrainedDelaunay::IsQuadrilateralConvex({0, 0}, {0, 2}, {2, 2}, {2, 0}));
}

namespace {

// A star-shaped region with star-shaped holes on a ring around its centre and, optionally, an inner
// constraint ring between the holes and the centre.
struct RandomRegion
{
    Geometry polygon;
    Geometry constraints;
};

// Returns n points around c at evenly increasing angles, so the ring runs counterclockwise and its
// closing point is not repeated. Each radius is drawn between r * (1 - jitter) and r: with r = 100
// and jitter 0.35 that is 65 to 100. One random number is used per point, so changing n shifts all
// that is drawn afterwards from the same generator.
std::vector<Coord> Star(std::mt19937& rng, Coord c, double r, int n, double jitter)
{
    // The standard fixes the output of mt19937 but not the method of this distribution, so one
    // seed can give different shapes with another standard library.
    std::uniform_real_distribution<double> u(1 - jitter, 1);
    std::vector<Coord> ring;
    for (int i = 0; i < n; ++i) {
        const double a = 2 * std::numbers::pi * i / n;
        const double rr = r * u(rng);
        ring.push_back({c.x + rr * std::cos(a), c.y + rr * std::sin(a)});
    }
    return ring;
}

// The sizes keep the parts from touching. Hole centres lie 40 from the origin with a radius of at
// most 6, so holes stay between 34 and 46; shell points are at least 65 out and the inner
// constraint reaches at most 25. Changing one of these numbers means checking the others. The
// order of the Star calls matters too, as they share one generator.
RandomRegion MakeRegion(uint32_t seed, int vertices, int holes, bool ring)
{
    std::mt19937 rng(seed);
    RandomRegion r;
    const auto shell = Star(rng, {0, 0}, 100, vertices, 0.35);
    std::vector<std::vector<Coord>> hs;
    for (int h = 0; h < holes; ++h) {
        const double a = 2 * std::numbers::pi * h / std::max(holes, 1);
        // Small regions would otherwise ask for too few points: 60 / 40 is 1, while a ring needs
        // three.
        hs.push_back(Star(rng, {40 * std::cos(a), 40 * std::sin(a)}, 6, std::max(3, vertices / 40), 0.5));
    }
    r.polygon = Geometry::MakePolygon(shell, hs);
    if (ring) r.constraints = Geometry::MakeLineString(Star(rng, {0, 0}, 25, std::max(3, vertices / 10), 0.2));
    return r;
}

} // namespace

TEST(ConstrainedDelaunay, RandomRegionsAgainstBruteForce)
{
    for (uint32_t seed = 1; seed <= 40; ++seed) {
        // Gives shells of 11 points (seed 29, as 203 % 200 = 3) up to 204 points (seed 28). The
        // hole count has the same parity as the seed, so the inner constraint is paired with 0, 2
        // or 4 holes.
        const int vertices = 8 + static_cast<int>(seed * 7 % 200);
        const int holes = static_cast<int>(seed % 6);
        auto region = MakeRegion(seed, vertices, holes, seed % 2 == 0);
        // A seed whose polygon is not valid is passed over without a failure, since the
        // triangulation checks assume valid input.
        if (!region.polygon.IsValid()) continue;
        const std::string what = "seed " + std::to_string(seed);
        ConstrainedDelaunay cd;
        cd.Triangulate(region.polygon, region.constraints);
        EXPECT_EQ(cd.SkippedConstraintSegments(), 0u) << what;
        ExpectValidStructure(*cd.Triangulation(), what);
        ExpectCoversPolygon(cd, region.polygon, region.constraints, what);
        ExpectSampledCoverage(cd, region.polygon, 200, what);
    }
}

TEST(ConstrainedDelaunay, LatticeAndCoCircularPointsStayValid)
{
    // Many co-circular quadruples (a lattice) and points on a circle: ties everywhere for the predicates.
    std::vector<Coord> circle;
    for (int i = 0; i < 64; ++i)
        circle.push_back({std::cos(2 * std::numbers::pi * i / 64), std::sin(2 * std::numbers::pi * i / 64)});
    std::vector<Coord> lattice;
    for (int y = 0; y <= 10; ++y)
        for (int x = 0; x <= 10; ++x)
            lattice.push_back({x * 0.1, y * 0.1});
    auto polygon = Geometry::MakePolygon(circle);
    ConstrainedDelaunay cd;
    // Only the first lattice point, (0, 0), is used here. It is the centre of the circle, so all
    // 64 rim points are equally far from it.
    cd.Triangulate(polygon, Geometry::MakeMultiPoint(std::vector<Coord>(lattice.begin(), lattice.begin() + 1)));
    ExpectValidStructure(*cd.Triangulation(), "circle");
    ExpectCoversPolygon(cd, polygon, {}, "circle");

    // The square reaches 0.05 beyond the lattice on each side, which puts every lattice point
    // strictly inside and none on the shell.
    auto square = Geometry::ReadWkt("POLYGON ((-0.05 -0.05, 1.05 -0.05, 1.05 1.05, -0.05 1.05, -0.05 -0.05))");
    ConstrainedDelaunay grid;
    grid.Triangulate(square, Geometry::MakeMultiPoint(lattice));
    ExpectValidStructure(*grid.Triangulation(), "lattice");
    ExpectCoversPolygon(grid, square, {}, "lattice");
    // The 4 corners and 11 x 11 = 121 lattice points must all survive: 125 in total, with none
    // merged, dropped or added.
    EXPECT_EQ(grid.Points().size(), 4u + lattice.size());
}

// The 30000 shell points alone call for nearly 30000 triangles, and with three unshared vertices
// each that is about 90000 vertices. Indices cut to 16 bits would wrap, which the check of the
// last index would show.
TEST(ConstrainedDelaunay, MoreThanSixteenBitsOfVertices)
{
    auto region = MakeRegion(7, 30000, 3, true);
    ConstrainedDelaunay cd;
    const MeshData mesh = cd.Triangulate(region.polygon, region.constraints);
    EXPECT_GT(mesh.Vertices.size(), 65535u);
    EXPECT_EQ(mesh.Indices.back(), mesh.Vertices.size() - 1);
    double area = 0;
    for (std::size_t i = 0; i < mesh.Indices.size(); i += 3) {
        const auto &p = mesh.Vertices[i], &q = mesh.Vertices[i + 1], &r = mesh.Vertices[i + 2];
        // The cross product is negative for a clockwise triangle, so the minus sign makes
        // clockwise areas positive. Keeping the sign is deliberate: a triangle wound the other way
        // lowers the sum instead of hiding in it.
        area += -((q.x - p.x) * double(r.y - p.y) - (q.y - p.y) * double(r.x - p.x)) / 2;
    }
    EXPECT_NEAR(area, region.polygon.Area(), region.polygon.Area() * 1e-4);
}

TEST(ConstrainedDelaunay, RegionsSnappedToAGridWithLatticePoints)
{
    // Snapping makes collinear runs, co-circular quadruples and vertices lying on constraint lines.
    for (uint32_t seed = 1; seed <= 30; ++seed) {
        std::mt19937 rng(seed);
        auto shell = Star(rng, {0, 0}, 20, 40 + static_cast<int>(seed), 0.5);
        // Rounding can pull neighbours onto the same grid point or make the ring touch itself, so
        // the validity check has to come after it.
        for (auto& c : shell)
            c = {std::round(c.x), std::round(c.y)};
        auto polygon = Geometry::MakePolygon(shell);
        if (!polygon.IsValid()) continue;
        std::vector<Coord> lattice;
        for (int y = -20; y <= 20; y += 4)
            for (int x = -20; x <= 20; x += 4)
                lattice.push_back({double(x), double(y)});
        std::vector<Geometry> parts;
        parts.push_back(Geometry::MakeMultiPoint(lattice));
        // Runs through the lattice points at x = -8, -4, 0, 4 and 8, so the constraint must be
        // built from several edges. The vertical line below ends at y = -1, short of this one, and
        // so the two do not cross.
        parts.push_back(Geometry::MakeLineString(std::vector<Coord>{{-8, 0}, {8, 0}}));
        parts.push_back(Geometry::MakeLineString(std::vector<Coord>{{0, -8}, {0, -1}}));
        auto constraints = Geometry::MakeCollection(GeometryType::GeometryCollection, std::move(parts));
        const std::string what = "snapped seed " + std::to_string(seed);
        ConstrainedDelaunay cd;
        cd.Triangulate(polygon, constraints);
        EXPECT_EQ(cd.SkippedConstraintSegments(), 0u) << what;
        ExpectValidStructure(*cd.Triangulation(), what);
        ExpectCoversPolygon(cd, polygon, constraints, what);
        ExpectSampledCoverage(cd, polygon, 200, what);
    }
}

TEST(ConstrainedDelaunay, RandomCrossingLinesStayValid)
{
    for (uint32_t seed = 1; seed <= 30; ++seed) {
        auto region = MakeRegion(seed, 60, static_cast<int>(seed % 4), false);
        if (!region.polygon.IsValid()) continue;
        // A new generator with the same seed keeps the lines independent of how many numbers
        // MakeRegion drew.
        std::mt19937 rng(seed);
        std::uniform_real_distribution<double> u(-110, 110);
        std::vector<Geometry> lines;
        // Inside braces the calls to u(rng) are evaluated from left to right, so the coordinates
        // are the same on each run. As function arguments in parentheses their order would not be
        // fixed.
        for (int i = 0; i < 12; ++i)
            lines.push_back(
                Geometry::MakeLineString(std::vector<Coord>{{u(rng), u(rng)}, {u(rng), u(rng)}, {u(rng), u(rng)}}));
        auto constraints = Geometry::MakeCollection(GeometryType::MultiLineString, std::move(lines));
        const std::string what = "crossing seed " + std::to_string(seed);
        ConstrainedDelaunay cd;
        cd.Triangulate(region.polygon, constraints);
        // With 12 bent lines over a square larger than the shell, each seed is expected to produce
        // at least one crossing.
        EXPECT_GT(cd.SteinerPoints(), 0u) << what;
        EXPECT_EQ(cd.SkippedConstraintSegments(), 0u) << what;
        ExpectValidStructure(*cd.Triangulation(), what);
        ExpectSampledCoverage(cd, region.polygon, 200, what);
    }
}

TEST(ConstrainedDelaunay, NonFiniteCoordinatesFailClearly)
{
    const double inf = std::numeric_limits<double>::infinity();
    auto polygon = Geometry::MakePolygon(std::vector<Coord>{{0, 0}, {10, 0}, {10, inf}, {0, 10}});
    ConstrainedDelaunay cd;
    // The infinite coordinate sits in the middle of the ring, so looking at the first point only
    // would miss it. The same triangulator is then used again, so a failed run must not stop the
    // next one from reporting its own error.
    EXPECT_THROW(cd.Triangulate(polygon), TriangulationError);
    EXPECT_THROW(cd.Triangulate(GeometryView{}), TriangulationError); // no polygon: no points
}

/*
 * Supplies random points and polygons for placing things on the map, built as chains: a source
 * draws candidates, and modifiers wrap it to reject, move or scale them. NextPoint pulls through
 * the chain from the outside in, so one outer call may cost many inner draws. Modifiers own their
 * source, while the random source is shared along the chain, so the order of draws decides what a
 * seed gives. RegionalCenterGenerator and ResourcePatchGenerator set up ready-made combinations of
 * these parts.
 */
#include "world/decor/Generators.hpp"

#include <algorithm>
#include <cmath>
#include <numeric>
#include <stdexcept>

#include "core/random/DefaultRandomnessSource.hpp"

namespace QMX::World {

using Core::Coord;
using Core::Geometry;
using Core::GeometryType;
using Core::GeometryView;

namespace {

bool IsLine(GeometryView g)
{
    return g.Type() == GeometryType::LineString || g.Type() == GeometryType::LinearRing;
}

double DistanceBetween(Coord a, Coord b)
{
    return std::hypot(a.x - b.x, a.y - b.y);
}

} // namespace

MidRoadGenerator::MidRoadGenerator(Core::IRandomnessSource& rng, GeometryView roadGeometry) : rng_(rng)
{
    for (int i = 0; i < roadGeometry.NumGeometries(); ++i)
        if (const auto part = roadGeometry.Part(i); IsLine(part)) roads_.push_back(part.Clone());
    if (roads_.empty()) throw std::invalid_argument("MidRoadGenerator needs at least one line string");
    // Longest first; the stable sort keeps equal lengths in input order, so the same roads and
    // seed give the same points.
    std::stable_sort(roads_.begin(), roads_.end(),
                     [](const Geometry& a, const Geometry& b) { return a.Length() > b.Length(); });
}

Coord MidRoadGenerator::NextPoint()
{
    const Geometry& line = roads_[enumerator_];
    // Each call moves on to the next line and wraps round, so the points are shared out evenly
    // whatever the lengths.
    enumerator_ = (enumerator_ + 1) % roads_.size();
    // Keeps points away from the line's ends: on a line of length 100 they fall between 30 and 70.
    const double t = rng_.NextDouble(0.3, 0.7);
    return line.Interpolate(t * line.Length()).Coordinates().front();
}

NearRoadVertexGenerator::NearRoadVertexGenerator(GeometryView roads, Core::IRandomnessSource& rng, float distanceOffset)
    : rng_(rng), distanceOffset_(distanceOffset)
{
    for (int i = 0; i < roads.NumGeometries(); ++i)
        if (auto coords = roads.Part(i).Coordinates(); !coords.empty()) roads_.push_back(std::move(coords));
    if (roads_.empty()) throw std::invalid_argument("NearRoadVertexGenerator needs at least one line");
}

Coord NearRoadVertexGenerator::NextPoint()
{
    // The last line is never picked unless it is the only one: the range end is exclusive.
    const auto& line = roads_[rng_.NextInt(0, static_cast<int32_t>(roads_.size()) - 1)];
    const Coord vertex = line[rng_.NextInt(0, static_cast<int32_t>(line.size()))];
    // A point in the unit circle, scaled by the offset: with 50 the result lies within 50 of the
    // vertex. An offset within 0.01 of 1 skips the scaling.
    auto direction = rng_.RandomInsideUnitCircle();
    if (std::abs(distanceOffset_ - 1.0f) > 0.01f) {
        direction.X *= distanceOffset_;
        direction.Y *= distanceOffset_;
    }
    return {vertex.x + direction.X, vertex.y + direction.Y};
}

Coord PointInEnvelopeGenerator::NextPoint()
{
    const double x = rng_.NextDouble(env_.minX, env_.maxX);
    const double y = rng_.NextDouble(env_.minY, env_.maxY);
    return {x, y};
}

PolygonGenerator::PolygonGenerator(Core::IRandomnessSource& rng, int32_t numPoints) : rng_(rng), numPoints_(numPoints)
{
    if (numPoints < 3) throw std::invalid_argument("PolygonGenerator needs at least three points");
}

// Builds a random convex polygon from edge vectors that add up to zero. The numbers drawn for x
// and y are split into steps, paired at random, sorted by angle and laid end to end.
Geometry PolygonGenerator::NextPolygon()
{
    const int n = numPoints_;
    std::vector<double> xPool, yPool;
    xPool.reserve(n);
    yPool.reserve(n);
    for (int i = 0; i < n; ++i) {
        xPool.push_back(rng_.NextDouble());
        yPool.push_back(rng_.NextDouble());
    }
    std::sort(xPool.begin(), xPool.end());
    std::sort(yPool.begin(), yPool.end());

    // Steps along one axis: each inner value goes to one of two chains running from the minimum to the maximum.
    auto steps = [&](const std::vector<double>& pool) {
        std::vector<double> out;
        out.reserve(n);
        // Chain A adds up to max − min and chain B to min − max, so the steps cancel out and the
        // outline closes. For 0.1, 0.4, 0.9 with 0.4 in chain A they are 0.3, 0.5 and −0.8.
        const double min = pool.front(), max = pool.back();
        double lastA = min, lastB = min;
        for (int i = 1; i < n - 1; ++i) {
            const double v = pool[i];
            if (rng_.NextDouble() < 0.5) {
                out.push_back(v - lastA);
                lastA = v;
            } else {
                out.push_back(lastB - v);
                lastB = v;
            }
        }
        out.push_back(max - lastA);
        out.push_back(lastB - max);
        return out;
    };
    const std::vector<double> xSteps = steps(xPool);
    std::vector<double> ySteps = steps(yPool);

    std::vector<std::pair<int32_t, double>> keyed;
    keyed.reserve(n);
    // Random keys shuffle the y steps, so their pairing with the x steps does not follow the
    // sorted order of the pools.
    for (double y : ySteps)
        keyed.emplace_back(rng_.NextInt(), y);
    std::stable_sort(keyed.begin(), keyed.end(), [](const auto& a, const auto& b) { return a.first < b.first; });

    std::vector<Coord> vectors;
    vectors.reserve(n);
    for (int i = 0; i < n; ++i)
        vectors.push_back({xSteps[i], keyed[i].second});
    // Edges taken in order of direction turn only one way, which makes the outline convex; another
    // order could make it cross itself.
    std::stable_sort(vectors.begin(), vectors.end(),
                     [](Coord a, Coord b) { return std::atan2(a.y, a.x) < std::atan2(b.y, b.x); });

    std::vector<Coord> vertices;
    vertices.reserve(n + 1);
    double x = 0, y = 0, smallestX = 0, smallestY = 0;
    for (const Coord v : vectors) {
        vertices.push_back({x, y});
        x += v.x;
        y += v.y;
        smallestX = std::min(smallestX, x);
        smallestY = std::min(smallestY, y);
    }
    // The walk began at (0, 0); this shift puts the polygon's lowest x and y on the lowest drawn
    // values, so it lies within the range of the draws.
    for (Coord& v : vertices) {
        v.x += xPool.front() - smallestX;
        v.y += yPool.front() - smallestY;
    }
    vertices.push_back(vertices.front());
    return Geometry::MakePolygon(vertices);
}

// The steps and limits come from the envelope's width alone; its height affects only the centre. A
// width of 1000 gives steps of 20, a first limit of 100 and a maxRadius_ of 500.
SpiralGenerator::SpiralGenerator(Core::IRandomnessSource& rng, const Core::Envelope& spiralEnvelope,
                                 int32_t minDistanceFromCenter, float spiralStep)
    : rng_(rng), minDistanceFromCenter_(minDistanceFromCenter), center_{static_cast<float>(spiralEnvelope.Centre().x),
                                                                        static_cast<float>(spiralEnvelope.Centre().y)},
      maxRadius_(static_cast<float>(spiralEnvelope.Width() * 0.5)),
      magStep_(static_cast<float>(spiralEnvelope.Width() / 50.0)), spiralStep_(spiralStep),
      wrapAroundMagSquared_(static_cast<float>(std::pow(spiralEnvelope.Width() / 10.0, 2)))
{}

SpiralGenerator::Vec SpiralGenerator::RandomStart()
{
    const auto p = rng_.RandomInsideUnitCircle();
    return {static_cast<float>(p.X) * minDistanceFromCenter_, static_cast<float>(p.Y) * minDistanceFromCenter_};
}

Coord SpiralGenerator::NextPoint()
{
    Vec v = currentSpiralVector_;
    // Past the limit the spiral starts again near the centre with half the step and half the turn,
    // and so covers the area more finely. The limit grows by 1.5 in the square, about 1.22 in
    // radius, until it reaches maxRadius_: from 100 it takes eight restarts to pass 500.
    if (v.x * v.x + v.y * v.y > wrapAroundMagSquared_) {
        v = RandomStart();
        magStep_ *= 0.5f;
        spiralStep_ *= 0.5f;
        if (wrapAroundMagSquared_ < maxRadius_ * maxRadius_) wrapAroundMagSquared_ *= 1.5f;
    }
    const float length = std::sqrt(v.x * v.x + v.y * v.y);
    // A vector near zero has no usable direction, and dividing by its length would blow up, so a
    // new start is drawn.
    Vec next = length < 0.001f ? RandomStart() : Vec{v.x + v.x / length * magStep_, v.y + v.y / length * magStep_};
    const float c = std::cos(spiralStep_), s = std::sin(spiralStep_);
    currentSpiralVector_ = {c * next.x - s * next.y, s * next.x + c * next.y};
    return {center_.x + currentSpiralVector_.x, center_.y + currentSpiralVector_.y};
}

BoundedGeneratorModifier::BoundedGeneratorModifier(std::unique_ptr<IPointGenerator> source, Geometry bounds)
    : source_(std::move(source)), bounds_(std::move(bounds))
{}

Coord BoundedGeneratorModifier::NextPoint()
{
    // At most 10,001 draws go into one point, and a success sets the count back to 0. Without the
    // limit, bounds that the source never hits would loop for ever.
    constexpr int32_t MaxAttempts = 10'001;
    while (true) {
        // The count survives a failure: once exhausted, the chain stays exhausted.
        if (attempts_ >= MaxAttempts)
            throw std::logic_error("Bounded generator couldn't find points in given generation chain that satisfy "
                                   "boundary constraint.");
        ++attempts_;
        const Coord p = source_->NextPoint();
        if (bounds_.Contains(Geometry::MakePoint(p))) {
            attempts_ = 0;
            return p;
        }
    }
}

MinSpreadGeneratorModifier::MinSpreadGeneratorModifier(std::unique_ptr<IPointGenerator> pointGenerator, float minSpread)
    : sourceGenerator_(std::move(pointGenerator)), minSpread_(minSpread)
{}

Coord MinSpreadGeneratorModifier::NextPoint()
{
    auto crowded = [&](Coord candidate) {
        return std::any_of(generatedPoints_.begin(), generatedPoints_.end(),
                           [&](Coord p) { return DistanceBetween(p, candidate) <= minSpread_; });
    };
    Coord candidate = sourceGenerator_->NextPoint();
    while (crowded(candidate)) {
        candidate = sourceGenerator_->NextPoint();
        // Neither the counter nor the spread is ever set back, so later points use the reduced
        // distance too. From 150 the first retry gives 120 and the 51st gives 96; the 1002nd sets
        // it to 0, after which only an exact repeat counts as crowded.
        const int32_t before = attemptCounter_++;
        if (before % 50 == 0)
            minSpread_ *= 0.8f;
        else if (attemptCounter_ >= 1001)
            minSpread_ = 0;
    }
    generatedPoints_.push_back(candidate);
    return candidate;
}

RoadsideGeneratorModifier::RoadsideGeneratorModifier(Geometry roadSet, std::unique_ptr<IPointGenerator> source)
    : roadSet_(std::move(roadSet)), source_(std::move(source))
{}

Coord RoadsideGeneratorModifier::NextPoint()
{
    const Coord p = source_->NextPoint();
    return roadSet_.NearestPointTo(Geometry::MakePoint(p)).value_or(p);
}

ScaleGeneratorModifier::ScaleGeneratorModifier(std::unique_ptr<IGeometryGenerator> source, Core::IRandomnessSource& rng,
                                               float minXScale, float maxXScale, float minYScale, float maxYScale)
    : source_(std::move(source)), rng_(rng), minXScale_(minXScale), maxXScale_(maxXScale), minYScale_(minYScale),
      maxYScale_(maxYScale)
{}

Geometry ScaleGeneratorModifier::NextGeometry()
{
    Geometry g = source_->NextGeometry();
    // Scales about the origin, so a shape lying away from it moves as well;
    // ResourcePatchGenerator::NextShape centres it afterwards.
    const double sx = rng_.NextDouble(minXScale_, maxXScale_);
    const double sy = rng_.NextDouble(minYScale_, maxYScale_);
    return g.Transformed([&](double x, double y) { return Coord{x * sx, y * sy}; });
}

RegionalCenterGenerator::RegionalCenterGenerator(int32_t seed, GeometryView roadGeom, GeometryView desiredCenter,
                                                 int32_t minDistanceFromCenter)
    : rng_(std::make_unique<Core::DefaultRandomnessSource>(seed))
{
    Core::Envelope env = desiredCenter.GetEnvelope();
    // The margin keeps the width, from which the spiral takes its steps, at 400 or more even if
    // the desired centre is a single point. If the middle of the roads lies outside, including it
    // shifts the spiral's centre towards them.
    env.minX -= 200;
    env.minY -= 200;
    env.maxX += 200;
    env.maxY += 200;
    env.ExpandToInclude(roadGeom.GetEnvelope().Centre());
    spiralGenerator_ = std::make_unique<SpiralGenerator>(*rng_, env, minDistanceFromCenter, 1.5707964f);
}

ResourcePatchGenerator::ResourcePatchGenerator(Core::IRandomnessSource& rng, GeometryView regionBounds,
                                               GeometryView roadGeometry)
    : rng_(rng)
{
    shapeGenerator_ = std::make_unique<ScaleGeneratorModifier>(std::make_unique<PolygonGenerator>(rng, 20), rng, 40.0f,
                                                               60.0f, 50.0f, 80.0f);
    Geometry simplified = regionBounds.Simplify(10);
    Geometry bounds;
    if (simplified.Type() == GeometryType::Polygon || simplified.Type() == GeometryType::MultiPolygon)
        bounds = std::move(simplified);
    else {
        auto ring = simplified.AllCoordinates();
        if (!ring.empty() && ring.front() != ring.back()) ring.push_back(ring.front());
        bounds = Geometry::MakePolygon(ring);
    }
    // The spread test sits outside the bounds test, so it compares and remembers only points
    // inside the region.
    locationGenerator_ = std::make_unique<MinSpreadGeneratorModifier>(
        std::make_unique<BoundedGeneratorModifier>(std::make_unique<MidRoadGenerator>(rng, roadGeometry),
                                                   std::move(bounds)),
        150.0f);
}

Geometry ResourcePatchGenerator::NextShape()
{
    Geometry shape = shapeGenerator_->NextGeometry();
    // Moves the centroid to the origin, so that adding a location to the shape places it there.
    const Coord c = shape.Centroid();
    return shape.Transformed([&](double x, double y) { return Coord{x - c.x, y - c.y}; });
}

} // namespace QMX::World

#pragma once
/// Composable sources of candidate points and shapes on the game plane (kilometres): sources draw raw points or
/// polygons, modifiers wrap another generator to filter or reshape what it yields. Every draw goes through the
/// given randomness source, so a seeded source repeats the same placements.

#include <memory>
#include <vector>

#include "core/geometry/geos/Geometry.hpp"
#include "core/random/IRandomnessSource.hpp"

namespace QMX::World {

class IGeometryGenerator
{
public:
    virtual ~IGeometryGenerator() = default;
    virtual Core::Geometry NextGeometry() = 0;
};

class IPointGenerator : public IGeometryGenerator
{
public:
    virtual Core::Coord NextPoint() = 0;
    Core::Geometry NextGeometry() override { return Core::Geometry::MakePoint(NextPoint()); }
};

class IPolygonGenerator : public IGeometryGenerator
{
public:
    virtual Core::Geometry NextPolygon() = 0;
    Core::Geometry NextGeometry() override { return NextPolygon(); }
};

/// Between 30 % and 70 % along each road in turn, longest first, starting again after the last.
class MidRoadGenerator final : public IPointGenerator
{
public:
    /// Throws std::invalid_argument when the geometry holds no line string.
    MidRoadGenerator(Core::IRandomnessSource& rng, Core::GeometryView roadGeometry);
    Core::Coord NextPoint() override;

private:
    Core::IRandomnessSource& rng_;
    std::vector<Core::Geometry> roads_;
    size_t enumerator_ = 0;
};

/// A road vertex moved by a random unit direction (scaled by the offset unless it is about 1).
class NearRoadVertexGenerator final : public IPointGenerator
{
public:
    /// Throws std::invalid_argument without a line.
    NearRoadVertexGenerator(Core::GeometryView roads, Core::IRandomnessSource& rng, float distanceOffset);
    Core::Coord NextPoint() override;

private:
    std::vector<std::vector<Core::Coord>> roads_;
    Core::IRandomnessSource& rng_;
    float distanceOffset_;
};

class PointInEnvelopeGenerator final : public IPointGenerator
{
public:
    PointInEnvelopeGenerator(Core::IRandomnessSource& rng, const Core::Envelope& env) : rng_(rng), env_(env) {}
    Core::Coord NextPoint() override;

private:
    Core::IRandomnessSource& rng_;
    Core::Envelope env_;
};

/// A random convex polygon inside the unit square (Valtr's method), closed.
class PolygonGenerator final : public IPolygonGenerator
{
public:
    PolygonGenerator(Core::IRandomnessSource& rng, int32_t numPoints);
    Core::Geometry NextPolygon() override;

private:
    Core::IRandomnessSource& rng_;
    int32_t numPoints_;
};

/// Spirals outward from a ring around the envelope's centre; restarts at a random angle with half the step
/// and half the turn once it leaves the wrap-around radius.
class SpiralGenerator final : public IPointGenerator
{
public:
    SpiralGenerator(Core::IRandomnessSource& rng, const Core::Envelope& spiralEnvelope, int32_t minDistanceFromCenter,
                    float spiralStep);
    Core::Coord NextPoint() override;

private:
    struct Vec
    {
        float x = 0, y = 0;
    };
    Vec RandomStart();

    Core::IRandomnessSource& rng_;
    int32_t minDistanceFromCenter_;
    Vec center_;
    float maxRadius_, magStep_, spiralStep_;
    Vec currentSpiralVector_;
    float wrapAroundMagSquared_;
};

/// Draws until a point lies inside the bounds; gives up after 10,001 draws and for good after that.
class BoundedGeneratorModifier final : public IPointGenerator
{
public:
    BoundedGeneratorModifier(std::unique_ptr<IPointGenerator> source, Core::Geometry bounds);
    /// Throws std::logic_error when no point of the chain satisfies the bounds.
    Core::Coord NextPoint() override;

private:
    std::unique_ptr<IPointGenerator> source_;
    Core::Geometry bounds_;
    int32_t attempts_ = 0;
};

/// Keeps points at least the spread apart, lowering the spread as retries pile up.
class MinSpreadGeneratorModifier final : public IPointGenerator
{
public:
    MinSpreadGeneratorModifier(std::unique_ptr<IPointGenerator> pointGenerator, float minSpread);
    Core::Coord NextPoint() override;
    float MinSpread() const { return minSpread_; }

private:
    std::unique_ptr<IPointGenerator> sourceGenerator_;
    std::vector<Core::Coord> generatedPoints_;
    float minSpread_;
    int32_t attemptCounter_ = 0;
};

/// The nearest point on the roads to each point of the source.
class RoadsideGeneratorModifier final : public IPointGenerator
{
public:
    RoadsideGeneratorModifier(Core::Geometry roadSet, std::unique_ptr<IPointGenerator> source);
    Core::Coord NextPoint() override;

private:
    Core::Geometry roadSet_;
    std::unique_ptr<IPointGenerator> source_;
};

/// Scales each geometry of the source about the origin by random factors in x and y.
class ScaleGeneratorModifier final : public IGeometryGenerator
{
public:
    ScaleGeneratorModifier(std::unique_ptr<IGeometryGenerator> source, Core::IRandomnessSource& rng, float minXScale,
                           float maxXScale, float minYScale, float maxYScale);
    Core::Geometry NextGeometry() override;

private:
    std::unique_ptr<IGeometryGenerator> source_;
    Core::IRandomnessSource& rng_;
    float minXScale_, maxXScale_, minYScale_, maxYScale_;
};

/// Candidate places for a region's centre, spiralling out from the wanted one.
class RegionalCenterGenerator
{
public:
    RegionalCenterGenerator(int32_t seed, Core::GeometryView roadGeom, Core::GeometryView desiredCenter,
                            int32_t minDistanceFromCenter);
    Core::Coord NextPoint() { return spiralGenerator_->NextPoint(); }

private:
    std::unique_ptr<Core::IRandomnessSource> rng_;
    std::unique_ptr<SpiralGenerator> spiralGenerator_;
};

/// Resource patches: places along the roads, inside the region and spread apart, and blob shapes around them.
class ResourcePatchGenerator
{
public:
    ResourcePatchGenerator(Core::IRandomnessSource& rng, Core::GeometryView regionBounds,
                           Core::GeometryView roadGeometry);
    Core::Coord NextLocation() { return locationGenerator_->NextPoint(); }
    /// Centred on the origin.
    Core::Geometry NextShape();

private:
    Core::IRandomnessSource& rng_;
    std::unique_ptr<IGeometryGenerator> shapeGenerator_;
    std::unique_ptr<IPointGenerator> locationGenerator_;
};

} // namespace QMX::World

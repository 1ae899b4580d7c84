#pragma once
/// Positions along a set of lines taken one after another: by location (line, segment, fraction) and by
/// length, with the nearest location of a point.

#include <cstddef>
#include <vector>

#include "core/geometry/geos/Geometry.hpp"

namespace QMX::World {

/// A place on the lines: segment `Segment` of line `Line`, `Fraction` of the way along it.
struct LinearLocation
{
    int Line = 0;
    int Segment = 0;
    double Fraction = 0;

    auto operator<=>(const LinearLocation&) const = default;
};

/// The lines' coordinates, copied once out of a lineal geometry.
struct LinearGeometry
{
    std::vector<std::vector<Core::Coord>> Lines;

    /// Every line of a line string or multi-line string, in order.
    static LinearGeometry From(Core::GeometryView lineal);
};

/// Distance from a point to a segment, the way the nearest location is measured.
double SegmentDistance(Core::Coord p, Core::Coord a, Core::Coord b);
/// How far along the segment the nearest point lies, from 0 to 1.
double SegmentFraction(Core::Coord p, Core::Coord a, Core::Coord b);

class LocationIndexedLine
{
public:
    explicit LocationIndexedLine(const LinearGeometry& lines) : lines_(&lines) {}

    /// The nearest location; on a tie the lower one.
    LinearLocation Project(Core::Coord p) const;
    Core::Coord ExtractPoint(const LinearLocation& at) const;
    /// Start and end of the segment holding the location (the last segment for a line's end vertex).
    std::pair<Core::Coord, Core::Coord> Segment(const LinearLocation& at) const;

private:
    const LinearGeometry* lines_;
};

class LengthIndexedLine
{
public:
    explicit LengthIndexedLine(const LinearGeometry& lines);

    double StartIndex() const { return 0; }
    double EndIndex() const { return length_; }
    /// The point at a length along the lines (clamped to the ends), moved sideways by `offset`: to the left of
    /// the line's direction when positive. At a line's end the end of that line wins over the next line's
    /// start unless `resolveHigher`.
    Core::Coord ExtractPoint(double index, double offset = 0, bool resolveHigher = false) const;
    /// The length index of the point's nearest location.
    double Project(Core::Coord p) const;

private:
    LinearLocation LocationAt(double index, bool resolveHigher) const;

    const LinearGeometry* lines_;
    double length_ = 0;
};

} // namespace QMX::World

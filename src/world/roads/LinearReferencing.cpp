/*
 * Measures along a list of polylines as if they were laid end to end, without counting the gaps
 * between them. A point is projected by testing it against each segment in turn, which gives a
 * line, segment and fraction; the length-based class turns that into a running length and back by
 * adding up segment lengths in the same order. Both indexed classes keep only a pointer to the
 * coordinates, so the LinearGeometry must outlive them and stay unchanged.
 */
#include "world/roads/LinearReferencing.hpp"

#include <algorithm>
#include <cmath>
#include <limits>

namespace QMX::World {

using Core::Coord;

namespace {

double Dist(Coord a, Coord b)
{
    return std::hypot(a.x - b.x, a.y - b.y);
}

// Returns the end points themselves at the limits, so a location on a vertex gives its exact
// coordinates with no rounding.
Coord Along(Coord a, Coord b, double f)
{
    if (f <= 0) return a;
    if (f >= 1) return b;
    return {a.x + (b.x - a.x) * f, a.y + (b.y - a.y) * f};
}

} // namespace

LinearGeometry LinearGeometry::From(Core::GeometryView lineal)
{
    LinearGeometry g;
    if (!lineal || lineal.IsEmpty()) return g;
    const int n = lineal.NumGeometries();
    g.Lines.reserve(std::size_t(n));
    for (int i = 0; i < n; ++i)
        g.Lines.push_back(lineal.Part(i).Coordinates());
    return g;
}

double SegmentDistance(Coord p, Coord a, Coord b)
{
    if (a == b) return Dist(p, a);
    const double dx = b.x - a.x, dy = b.y - a.y;
    const double len2 = dx * dx + dy * dy;
    // r is the position of the foot of the perpendicular, 0 at a and 1 at b; outside that range an
    // end point is nearest. For p (3,4) and a segment from (0,0) to (10,0), r is 0.3, s is -0.4
    // and the distance 0.4 * 10 = 4.
    const double r = ((p.x - a.x) * dx + (p.y - a.y) * dy) / len2;
    if (r <= 0) return Dist(p, a);
    if (r >= 1) return Dist(p, b);
    const double s = ((a.y - p.y) * dx - (a.x - p.x) * dy) / len2;
    return std::fabs(s) * std::sqrt(len2);
}

double SegmentFraction(Coord p, Coord a, Coord b)
{
    if (p == a) return 0;
    if (p == b) return 1;
    const double dx = b.x - a.x, dy = b.y - a.y;
    const double f = ((p.x - a.x) * dx + (p.y - a.y) * dy) / (dx * dx + dy * dy);
    if (f < 0) return 0;
    // A segment of zero length divides 0 by 0; the NaN counts as its end.
    if (f > 1 || std::isnan(f)) return 1;
    return f;
}

LinearLocation LocationIndexedLine::Project(Coord p) const
{
    LinearLocation best;
    double bestD = std::numeric_limits<double>::infinity();
    Coord a, b;
    for (std::size_t l = 0; l < lines_->Lines.size(); ++l) {
        const auto& line = lines_->Lines[l];
        for (std::size_t s = 0; s + 1 < line.size(); ++s) {
            const double d = SegmentDistance(p, line[s], line[s + 1]);
            // The strict comparison keeps the earliest segment on a tie, so a point nearest to a
            // shared vertex lands at the end of the earlier segment.
            if (d < bestD) {
                bestD = d;
                best = {int(l), int(s), 0};
                a = line[s];
                b = line[s + 1];
            }
        }
    }
    if (bestD < std::numeric_limits<double>::infinity()) best.Fraction = SegmentFraction(p, a, b);
    return best;
}

std::pair<Coord, Coord> LocationIndexedLine::Segment(const LinearLocation& at) const
{
    const auto& line = lines_->Lines.at(std::size_t(at.Line));
    if (line.size() < 2) return {line.at(0), line.at(0)};
    const std::size_t s = std::min(std::size_t(at.Segment), line.size() - 2);
    return {line[s], line[s + 1]};
}

Coord LocationIndexedLine::ExtractPoint(const LinearLocation& at) const
{
    const auto& line = lines_->Lines.at(std::size_t(at.Line));
    if (std::size_t(at.Segment) + 1 >= line.size()) return line.back();
    return Along(line[std::size_t(at.Segment)], line[std::size_t(at.Segment) + 1], at.Fraction);
}

LengthIndexedLine::LengthIndexedLine(const LinearGeometry& lines) : lines_(&lines)
{
    for (const auto& line : lines.Lines)
        for (std::size_t s = 0; s + 1 < line.size(); ++s)
            length_ += Dist(line[s], line[s + 1]);
}

LinearLocation LengthIndexedLine::LocationAt(double index, bool resolveHigher) const
{
    const auto& lines = lines_->Lines;
    double total = 0;
    for (std::size_t l = 0; l < lines.size(); ++l) {
        const auto& line = lines[l];
        for (std::size_t s = 0; s + 1 < line.size(); ++s) {
            const double len = Dist(line[s], line[s + 1]);
            // With two lines of length 10, index 10 gives the end of the first line; with
            // resolveHigher the equality does not count and the search goes on to the start of the
            // second. Segments of zero length are passed over in both cases.
            if (total + len > index || (!resolveHigher && len > 0 && total + len == index))
                return {int(l), int(s), len > 0 ? std::clamp((index - total) / len, 0.0, 1.0) : 0.0};
            total += len;
        }
    }
    // Past the end: the last segment's end.
    for (std::size_t l = lines.size(); l-- > 0;)
        if (lines[l].size() >= 2) return {int(l), int(lines[l].size() - 2), 1.0};
    return {};
}

Coord LengthIndexedLine::ExtractPoint(double index, double offset, bool resolveHigher) const
{
    if (lines_->Lines.empty()) return {};
    index = std::clamp(index, 0.0, length_);
    const LinearLocation at = LocationAt(index, resolveHigher);
    const auto& line = lines_->Lines[std::size_t(at.Line)];
    if (line.size() < 2) return line.empty() ? Coord{} : line[0];
    const Coord a = line[std::size_t(at.Segment)], b = line[std::size_t(at.Segment) + 1];
    const Coord p{a.x + at.Fraction * (b.x - a.x), a.y + at.Fraction * (b.y - a.y)};
    const double len = Dist(a, b);
    if (offset == 0 || len <= 0) return p;
    const double ux = offset * (b.x - a.x) / len, uy = offset * (b.y - a.y) / len;
    // The direction turned a quarter to the left: on a segment from (0,0) to (10,0), offset 2
    // gives ux 2 and uy 0, so the point moves up by 2.
    return {p.x - uy, p.y + ux};
}

double LengthIndexedLine::Project(Coord p) const
{
    const LinearLocation at = LocationIndexedLine(*lines_).Project(p);
    double total = 0;
    const auto& lines = lines_->Lines;
    for (std::size_t l = 0; l < lines.size(); ++l) {
        const auto& line = lines[l];
        for (std::size_t s = 0; s + 1 < line.size(); ++s) {
            const double len = Dist(line[s], line[s + 1]);
            if (int(l) == at.Line && int(s) == at.Segment) return total + at.Fraction * len;
            total += len;
        }
    }
    return total;
}

} // namespace QMX::World

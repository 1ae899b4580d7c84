/*
 * Scatters random points that keep a minimum distance, over a rectangle or a disc within it.
 * Sample checks the input, sizes a background grid and draws a first point, then grows outwards
 * from randomly picked active points until none is left. Sampler carries the settings, the state
 * and the caller's generator; Store enters a point in the grid, the active list and the result
 * together, because the distance check sees only what is in the grid.
 */
#include "core/geometry/sampling/FastPoisson.hpp"

#include <algorithm>
#include <cmath>
#include <stdexcept>

namespace QMX::Core {

namespace {

struct Sampler
{
    FastPoisson::Settings s;
    FastPoisson::State st;
    RandomGenerator& rng;

    std::pair<int, int> Denormalize(engine::Vec2 p) const
    {
        return {static_cast<int>((p.x - s.TopLeft.x) / s.CellSize), static_cast<int>((p.y - s.TopLeft.y) / s.CellSize)};
    }

    // The clamp keeps the grid write in bounds should rounding put a point on the far edge past
    // the last cell.
    void Store(engine::Vec2 p)
    {
        auto [cx, cy] = Denormalize(p);
        cx = std::clamp(cx, 0, s.GridWidth - 1);
        cy = std::clamp(cy, 0, s.GridHeight - 1);
        st.Grid[static_cast<std::size_t>(cx) * s.GridHeight + cy] = p;
        st.ActivePoints.push_back(p);
        st.Points.push_back(p);
    }

    bool WithinRejection(engine::Vec2 p) const
    {
        return !s.RejectionSqDistance || (p - s.Center).SqrLength() <= *s.RejectionSqDistance;
    }

    bool AddNextPoint(engine::Vec2 point)
    {
        const float r = rng.Value();
        // The distance from the parent runs from one to two minimum distances: with a minimum of 2
        // and r = 0.25 it is 2.5.
        const float radius = s.MinimumDistance + s.MinimumDistance * r;
        const float angle = FastPoisson::TwoPi * rng.Value();
        const engine::Vec2 q{point.x + radius * std::sin(angle), point.y + radius * std::cos(angle)};
        // On an axis of zero size no candidate can pass this test, so the result is then the first
        // point alone.
        if (!(s.TopLeft.x <= q.x && q.x < s.LowerRight.x && s.TopLeft.y < q.y && q.y < s.LowerRight.y)) return false;
        if (!WithinRejection(q)) return false;
        const auto [cx, cy] = Denormalize(q);
        const float minSq = s.MinimumDistance * s.MinimumDistance;
        // The minimum distance spans about 1.41 cells, so a point that is too close lies at most
        // two columns and two rows away. Searching this block of up to 5 x 5 cells is therefore
        // enough.
        for (int x = std::max(0, cx - 2); x < std::min(s.GridWidth, cx + 3); ++x)
            for (int y = std::max(0, cy - 2); y < std::min(s.GridHeight, cy + 3); ++y) {
                const auto& other = st.Grid[static_cast<std::size_t>(x) * s.GridHeight + y];
                if (other && (*other - q).SqrLength() < minSq) return false;
            }
        Store(q);
        return true;
    }
};

} // namespace

std::vector<engine::Vec2> FastPoisson::SampleRectangle(engine::Vec2 topLeft, engine::Vec2 lowerRight,
                                                       float minimumDistance, int pointsPerIteration,
                                                       RandomGenerator& rng)
{
    return Sample(topLeft, lowerRight, std::nullopt, minimumDistance, pointsPerIteration, rng);
}

std::vector<engine::Vec2> FastPoisson::Sample(engine::Vec2 topLeft, engine::Vec2 lowerRight,
                                              std::optional<float> rejectionDistance, float minimumDistance,
                                              int pointsPerIteration, RandomGenerator& rng)
{
    // Written as a negated comparison so that NaN is refused too.
    if (!(minimumDistance > 0) || !std::isfinite(minimumDistance))
        throw std::invalid_argument("Poisson sampling needs a positive minimum distance");
    Settings s;
    s.TopLeft = topLeft;
    s.LowerRight = lowerRight;
    s.Dimensions = lowerRight - topLeft;
    if (!(s.Dimensions.x >= 0 && s.Dimensions.y >= 0))
        throw std::invalid_argument("Poisson sampling needs lowerRight at or beyond topLeft on both axes");
    s.Center = (topLeft + lowerRight) / 2;
    if (rejectionDistance && !(*rejectionDistance > 0))
        throw std::invalid_argument("Poisson sampling needs a positive rejection distance");
    if (rejectionDistance) s.RejectionSqDistance = *rejectionDistance * *rejectionDistance;
    s.MinimumDistance = minimumDistance;
    // The cell's diagonal equals the minimum distance, so accepted points don't share a cell and
    // one optional per cell suffices.
    s.CellSize = minimumDistance / SquareRootTwo;
    // Computed as doubles so the size limit is checked before the narrowing to int. A 10 x 10
    // rectangle with distance 2 has cells of 1.414, and trunc(7.07) + 1 gives 8 per axis; the + 1
    // also leaves one cell on an axis of zero size.
    const double w = std::trunc(s.Dimensions.x / s.CellSize) + 1, h = std::trunc(s.Dimensions.y / s.CellSize) + 1;
    if (w * h > 64e6) throw std::invalid_argument("Poisson sampling grid too large for the minimum distance");
    s.GridWidth = static_cast<int>(w);
    s.GridHeight = static_cast<int>(h);

    Sampler sampler{s, {}, rng};
    sampler.st.Grid.resize(static_cast<std::size_t>(s.GridWidth) * s.GridHeight);

    engine::Vec2 first;
    int draws = 0;
    // Redraws until the point falls within the rejection distance; without one the first draw is
    // taken. The cap ends the search when the disc is tiny compared with the rectangle.
    do {
        if (++draws > 1000000)
            throw std::invalid_argument("Poisson sampling found no first point within the rejection distance");
        const float r1 = rng.Value();
        const float r2 = rng.Value();
        first = {topLeft.x + r1 * s.Dimensions.x, topLeft.y + r2 * s.Dimensions.y};
    } while (!sampler.WithinRejection(first));
    sampler.Store(first);

    auto& active = sampler.st.ActivePoints;
    while (!active.empty()) {
        const int index = rng.NextInt(0, static_cast<int32_t>(active.size()));
        // Copied, not referenced: AddNextPoint appends to this same list and may reallocate it.
        const engine::Vec2 point = active[static_cast<std::size_t>(index)];
        bool found = false;
        // All attempts run even after a success, so one visit can add several points. With no
        // attempts allowed, only the first point is returned.
        for (int k = 0; k < pointsPerIteration; ++k)
            found |= sampler.AddNextPoint(point);
        // A point retires only after a round without success. Nothing was appended in such a
        // round, and the index still refers to it.
        if (!found) active.erase(active.begin() + index);
    }
    return std::move(sampler.st.Points);
}

} // namespace QMX::Core

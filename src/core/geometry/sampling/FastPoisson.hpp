#pragma once
/// Poisson-disc sampling of a rectangle (Bridson's algorithm on a background grid).

#include <optional>
#include <vector>

#include "core/geometry/sampling/RandomGenerator.hpp"
#include "engine/math/Vector.hpp"

namespace QMX::Core {

class FastPoisson
{
public:
    static constexpr float TwoPi = 6.2831855f;
    static constexpr float SquareRootTwo = 1.4142135f;

    struct Settings
    {
        engine::Vec2 TopLeft, LowerRight, Center, Dimensions;
        std::optional<float> RejectionSqDistance;
        float MinimumDistance = 0;
        float CellSize = 0;
        int GridWidth = 0, GridHeight = 0;
    };

    struct State
    {
        std::vector<std::optional<engine::Vec2>> Grid; // [column * GridHeight + row]
        std::vector<engine::Vec2> ActivePoints;
        std::vector<engine::Vec2> Points;
    };

    /// Points no closer than `minimumDistance` to each other. `topLeft` is the corner with the smaller x
    /// and y. Throws std::invalid_argument for a distance that is not positive or an inverted rectangle.
    static std::vector<engine::Vec2> SampleRectangle(engine::Vec2 topLeft, engine::Vec2 lowerRight,
                                                     float minimumDistance, int pointsPerIteration,
                                                     RandomGenerator& rng = RandomGenerator::Global());
    /// With a rejection distance only points within it of the rectangle's centre are made (a disc sample).
    static std::vector<engine::Vec2> Sample(engine::Vec2 topLeft, engine::Vec2 lowerRight,
                                            std::optional<float> rejectionDistance, float minimumDistance,
                                            int pointsPerIteration, RandomGenerator& rng = RandomGenerator::Global());
};

} // namespace QMX::Core

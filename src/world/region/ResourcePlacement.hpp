#pragma once
/// Which patch definition goes on which "resource" plot: plots an extractor can stand on first (a road reaches
/// them), then by road distance to the headquarters, nearest first (a plot without a route last, in file order);
/// definitions dealt out in turn.

#include <cstddef>
#include <optional>
#include <utility>
#include <vector>

namespace QMX::World {

struct ResourcePlacement
{
    /// How one plot ranks, in file order.
    struct Plot
    {
        /// Road distance to the headquarters; none: no route.
        std::optional<double> RouteKm;
        /// A road passes close enough for an extractor's entrance: only such plots can be built on.
        bool RoadReaches = true;
    };

    /// One (definition index, plot index) pair per plot, in sorted plot order. No definitions place nothing;
    /// fewer plots than definitions throws "Not enough resource patches to fit all required products.".
    static std::vector<std::pair<std::size_t, std::size_t>> Assign(const std::vector<Plot>& plots,
                                                                   std::size_t definitionCount);
};

} // namespace QMX::World

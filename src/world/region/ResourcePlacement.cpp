#include "world/region/ResourcePlacement.hpp"

#include <algorithm>
#include <numeric>

#include "core/shared/Errors.hpp"

namespace QMX::World {

std::vector<std::pair<std::size_t, std::size_t>> ResourcePlacement::Assign(const std::vector<Plot>& plots,
                                                                           std::size_t definitionCount)
{
    std::vector<std::size_t> order(plots.size());
    std::iota(order.begin(), order.end(), 0);
    // The lowest tiers go to the nearest plots the player can build on: a patch no road reaches would leave its
    // product without an extractor however near it lies.
    std::stable_sort(order.begin(), order.end(), [&](std::size_t a, std::size_t b) {
        if (plots[a].RoadReaches != plots[b].RoadReaches) return plots[a].RoadReaches;
        const std::optional<double>& da = plots[a].RouteKm;
        const std::optional<double>& db = plots[b].RouteKm;
        if (!db) return da.has_value();
        return da && *da < *db;
    });
    if (order.size() < definitionCount)
        throw Core::InvalidOperationError("Not enough resource patches to fit all required products.");
    std::vector<std::pair<std::size_t, std::size_t>> out;
    if (definitionCount == 0) return out;
    out.reserve(order.size());
    for (std::size_t k = 0; k < order.size(); ++k)
        out.emplace_back(k % definitionCount, order[k]);
    return out;
}

} // namespace QMX::World

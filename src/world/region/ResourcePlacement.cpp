#include "world/region/ResourcePlacement.hpp"

#include <algorithm>
#include <numeric>

#include "core/shared/Errors.hpp"

namespace QMX::World {

std::vector<std::pair<std::size_t, std::size_t>>
ResourcePlacement::Assign(const std::vector<std::optional<double>>& distances, std::size_t definitionCount)
{
    std::vector<std::size_t> order(distances.size());
    std::iota(order.begin(), order.end(), 0);
    std::stable_sort(order.begin(), order.end(), [&](std::size_t a, std::size_t b) {
        if (!distances[b]) return distances[a].has_value();
        return distances[a] && *distances[a] < *distances[b];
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

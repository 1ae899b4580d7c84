/*
 * Colours the region graph greedily from a stack of regions still to visit, starting with the
 * first. A popped region takes the lowest number left in the palette once its neighbours' colours
 * are struck out, and a new number is made when none is left. The palette is refilled at the end
 * of each round and carries over to the next.
 */
#include "world/strategic/RegionGraphColoring.hpp"

#include <algorithm>
#include <unordered_map>

namespace QMX::World {

RegionGraphColoring::Colors RegionGraphColoring::FindColors(const Graph& regions)
{
    Colors result;
    if (regions.empty()) return result;

    std::unordered_map<int32_t, size_t> index;
    for (size_t i = 0; i < regions.size(); ++i)
        index.emplace(regions[i].first, i);
    // Pruned copy of the neighbour lists, as indices into `regions`.
    std::vector<std::vector<size_t>> neighbours(regions.size());
    for (size_t i = 0; i < regions.size(); ++i)
        for (int32_t id : regions[i].second)
            if (const auto it = index.find(id); it != index.end()) neighbours[i].push_back(it->second);

    std::vector<int32_t> color(regions.size(), -1);
    std::vector<int32_t> palette{0, 1, 2};
    int32_t colorCount = 3;
    std::vector<size_t> stack{0};
    const auto removeFrom = [&palette](int32_t c) {
        if (const auto it = std::find(palette.begin(), palette.end(), c); it != palette.end()) palette.erase(it);
    };

    while (!stack.empty()) {
        const size_t region = stack.back();
        stack.pop_back();
        for (size_t n : neighbours[region])
            if (color[n] != -1) removeFrom(color[n]);
        if (palette.empty()) {
            // The first extra colour is 4: 3 comes back as a free one for later regions.
            ++colorCount;
            color[region] = colorCount;
            palette.push_back(colorCount);
        } else {
            color[region] = palette.front();
        }
        // A region can be stacked twice and is then coloured again, against its neighbours'
        // current colours. In a triangle A, B, C walked from A, C gets 1 and B gets 2, and B's
        // second turn gives 2 again.
        for (size_t n : neighbours[region])
            if (color[n] == -1) stack.push_back(n);
        palette.clear();
        for (int32_t c = 0; c < colorCount; ++c)
            palette.push_back(c);
        // The next region therefore also avoids the colours around this one, even when the two are
        // not neighbours.
        for (size_t n : neighbours[region])
            if (color[n] != -1) removeFrom(color[n]);
    }

    result.reserve(regions.size());
    for (size_t i = 0; i < regions.size(); ++i)
        result.emplace_back(regions[i].first, color[i]);
    return result;
}

} // namespace QMX::World

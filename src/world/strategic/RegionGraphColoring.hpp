#pragma once
/// Gives neighbouring regions different small numbers, so their borders draw in different queue positions.

#include <cstdint>
#include <utility>
#include <vector>

namespace QMX::World {

class RegionGraphColoring
{
public:
    /// Region id and the ids of its neighbours, in the strategic map's region order.
    using Graph = std::vector<std::pair<int32_t, std::vector<int32_t>>>;
    /// Every region id of the input with its colour: 0 and up, or -1 where the walk from the first region
    /// does not reach.
    using Colors = std::vector<std::pair<int32_t, int32_t>>;

    /// A greedy colouring over a depth-first walk from the first region. Works on its own copy: neighbours
    /// that are not regions of the input are left out of the walk, the caller's lists stay as they are. An
    /// empty input gives an empty map.
    static Colors FindColors(const Graph& regions);
};

} // namespace QMX::World

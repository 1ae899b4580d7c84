/*
 * Checks region colouring on small worked graphs, on empty input and on a 100-node grid. The
 * worked cases pin exact colour numbers, while the grid checks the rule itself, that neighbours
 * differ.
 */
#include "world/strategic/RegionGraphColoring.hpp"

#include <gtest/gtest.h>

namespace QMX::World {
namespace {

using Graph = RegionGraphColoring::Graph;
using Colors = RegionGraphColoring::Colors;

TEST(RegionGraphColoring, TheWorkedExamples)
{
    struct Case
    {
        const char* name;
        Graph graph;
        // -1 means no colour was given: in "two pairs" 3 and 4 cannot be reached from 1 and keep
        // it. Id 99 has no entry of its own and gets no colour.
        Colors colors;
    } const cases[] = {
        {"path 1-2-3-4", {{1, {2}}, {2, {1, 3}}, {3, {2, 4}}, {4, {3}}}, {{1, 0}, {2, 1}, {3, 2}, {4, 0}}},
        {"triangle", {{1, {2, 3}}, {2, {1, 3}}, {3, {1, 2}}}, {{1, 0}, {2, 2}, {3, 1}}},
        {"four all adjacent",
         {{1, {2, 3, 4}}, {2, {1, 3, 4}}, {3, {1, 2, 4}}, {4, {1, 2, 3}}},
         {{1, 0}, {2, 2}, {3, 5}, {4, 1}}},
        {"two pairs", {{1, {2}}, {2, {1}}, {3, {4}}, {4, {3}}}, {{1, 0}, {2, 1}, {3, -1}, {4, -1}}},
        {"unknown neighbour", {{1, {2, 99}}, {2, {99, 1}}}, {{1, 0}, {2, 1}}},
    };
    for (const Case& c : cases)
        EXPECT_EQ(RegionGraphColoring::FindColors(c.graph), c.colors) << c.name;
}

TEST(RegionGraphColoring, AnEmptyInputGivesAnEmptyMapAndTheInputIsNotEdited)
{
    EXPECT_TRUE(RegionGraphColoring::FindColors({}).empty());
    const Graph graph{{1, {2, 99}}, {2, {1}}};
    Graph copy = graph;
    RegionGraphColoring::FindColors(copy);
    EXPECT_EQ(copy, graph) << "pruning works on a copy: the regions' own lists keep their ids";
}

TEST(RegionGraphColoring, NeighboursNeverShareAColourOnALargerGraph)
{
    // A 10 x 10 grid of regions with 8 neighbours each.
    Graph graph;
    for (int y = 0; y < 10; ++y)
        for (int x = 0; x < 10; ++x) {
            // Region ids are y * 10 + x, the same as their position in the list, which lets the
            // checks below use a neighbour's id as an index. Corner 0 gets 1, 10 and 11.
            std::vector<int32_t> n;
            for (int dy = -1; dy <= 1; ++dy)
                for (int dx = -1; dx <= 1; ++dx)
                    if ((dx || dy) && x + dx >= 0 && x + dx < 10 && y + dy >= 0 && y + dy < 10)
                        n.push_back((y + dy) * 10 + x + dx);
            graph.emplace_back(y * 10 + x, n);
        }
    const Colors colors = RegionGraphColoring::FindColors(graph);
    ASSERT_EQ(colors.size(), graph.size());
    for (size_t i = 0; i < graph.size(); ++i) {
        // The grid is connected, so no region may be left at -1.
        EXPECT_GE(colors[i].second, 0);
        for (int32_t n : graph[i].second)
            EXPECT_NE(colors[i].second, colors[static_cast<size_t>(n)].second) << i << " and " << n;
    }
}

} // namespace
} // namespace QMX::World

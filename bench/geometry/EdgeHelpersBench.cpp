// Mesh outline edges: the hashed walks against the quadratic ones they replace, on triangulated regions.

#include <algorithm>
#include <cmath>
#include <numbers>
#include <vector>

#include <benchmark/benchmark.h>

#include "core/geometry/mesh/EdgeHelpers.hpp"
#include "core/geometry/triangulation/ConstrainedDelaunay.hpp"

using namespace QMX::Core;
using Edge = EdgeHelpers::Edge;

namespace {

// An edge shared by two triangles appears once in each direction, so removing such pairs leaves
// the outline. For triangles 0-1-2 and 0-2-3, (0,2) cancels (2,0) and four edges stay.
std::vector<Edge> FindBoundaryQuadratic(std::vector<Edge> e)
{
    for (int i = static_cast<int>(e.size()) - 1; i > 0;) {
        bool paired = false;
        for (int j = i - 1; j >= 0; --j)
            if (e[j].v1 == e[i].v2 && e[j].v2 == e[i].v1) {
                // The higher index goes first, as erasing j would shift i.
                e.erase(e.begin() + i);
                e.erase(e.begin() + j);
                // Two elements are gone, so the next unvisited edge sits at i - 2; this can reach
                // -1, hence the signed index.
                i -= 2;
                paired = true;
                break;
            }
        if (!paired) --i;
    }
    return e;
}

// Shared-vertex indices of a triangulated disc, so that inner edges have partners.
std::vector<uint32_t> DiscIndices(int vertices)
{
    std::vector<Coord> ring;
    for (int i = 0; i < vertices; ++i) {
        // The radius swings between 0.9 and 1.1 in seven lobes, so the outline has hollows.
        const double a = 2 * std::numbers::pi * i / vertices;
        ring.push_back({std::cos(a) * (1 + 0.1 * std::sin(7 * a)), std::sin(a) * (1 + 0.1 * std::sin(7 * a))});
    }
    ConstrainedDelaunay cd;
    cd.GenerateTriangles(Geometry::MakePolygon(ring));
    return cd.Triangles();
}

void FindBoundaryHashed(benchmark::State& state)
{
    const auto edges = EdgeHelpers::GetEdges(DiscIndices(static_cast<int>(state.range(0))));
    for (auto _ : state)
        benchmark::DoNotOptimize(EdgeHelpers::FindBoundary(edges));
    state.counters["edges"] = static_cast<double>(edges.size());
}

void FindBoundaryQuadraticReference(benchmark::State& state)
{
    const auto edges = EdgeHelpers::GetEdges(DiscIndices(static_cast<int>(state.range(0))));
    // Passing by value copies the edges on each pass, so every pass starts from the full list and
    // its time includes the copy.
    for (auto _ : state)
        benchmark::DoNotOptimize(FindBoundaryQuadratic(edges));
    state.counters["edges"] = static_cast<double>(edges.size());
}

void OutlinePath(benchmark::State& state)
{
    MeshData mesh;
    const auto indices = DiscIndices(static_cast<int>(state.range(0)));
    mesh.Indices = indices;
    // One more than the largest index makes every index valid; the vertices get no positions here.
    // The index list must not be empty, as the result of max_element is dereferenced.
    mesh.Vertices.resize(*std::max_element(indices.begin(), indices.end()) + 1);
    for (auto _ : state)
        benchmark::DoNotOptimize(EdgeHelpers::OutlinePath(mesh));
}

} // namespace

// The quadratic walk stops at 2000, since ten times the vertices would cost about a hundred times
// as much; 500 and 2000 are the sizes both walks share.
BENCHMARK(FindBoundaryQuadraticReference)->Arg(500)->Arg(2000)->Unit(benchmark::kMillisecond);
BENCHMARK(FindBoundaryHashed)->Arg(500)->Arg(2000)->Arg(20000)->Unit(benchmark::kMillisecond);
BENCHMARK(OutlinePath)->Arg(2000)->Arg(20000)->Unit(benchmark::kMillisecond);

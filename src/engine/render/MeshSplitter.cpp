/*
 * Sorts a mesh's triangles into a square grid over its x-y bounds and makes one smaller mesh per
 * occupied cell. Split does the geometry and leaves its input alone; SplitObjectMesh hangs the
 * pieces under the object as children and then hides the original. A triangle is never cut, so a
 * piece may reach past its cell.
 */
#include "engine/render/MeshSplitter.hpp"

#include <algorithm>
#include <string>
#include <unordered_map>

#include "engine/render/Renderers.hpp"
#include "engine/scene/SceneObject.hpp"

namespace engine {

std::vector<std::shared_ptr<Mesh>> MeshSplitter::Split(const Mesh& mesh, int gridSize)
{
    gridSize = std::max(1, gridSize);
    std::vector<std::shared_ptr<Mesh>> out;
    if (mesh.Vertices.empty() || mesh.Indices.size() < 3) return out;
    Vec3 lo = mesh.Vertices[0], hi = mesh.Vertices[0];
    for (const Vec3 v : mesh.Vertices) {
        // Only x and y count for the grid; depth plays no part in choosing a cell.
        lo = {std::min(lo.x, v.x), std::min(lo.y, v.y), 0};
        hi = {std::max(hi.x, v.x), std::max(hi.y, v.y), 0};
    }
    // A mesh with no width or height would otherwise divide by zero below.
    const float w = std::max(hi.x - lo.x, 1e-6f), h = std::max(hi.y - lo.y, 1e-6f);
    std::vector<std::vector<std::uint32_t>> cells(static_cast<std::size_t>(gridSize * gridSize));
    for (std::size_t t = 0; t + 2 < mesh.Indices.size(); t += 3) {
        const Vec3 a = mesh.Vertices[mesh.Indices[t]], b = mesh.Vertices[mesh.Indices[t + 1]],
                   c = mesh.Vertices[mesh.Indices[t + 2]];
        const float cx = (a.x + b.x + c.x) / 3, cy = (a.y + b.y + c.y) / 3;
        // With lo.x 0, w 10 and a grid of 8, a centroid at 9.9 gives 7.92 and so column 7; one at
        // 10 gives 8, which the clamp brings back to 7.
        const int x = std::clamp(static_cast<int>((cx - lo.x) / w * gridSize), 0, gridSize - 1);
        const int y = std::clamp(static_cast<int>((cy - lo.y) / h * gridSize), 0, gridSize - 1);
        auto& cell = cells[static_cast<std::size_t>(y * gridSize + x)];
        cell.insert(cell.end(), {mesh.Indices[t], mesh.Indices[t + 1], mesh.Indices[t + 2]});
    }
    for (const auto& cell : cells) {
        if (cell.empty()) continue;
        auto piece = std::make_shared<Mesh>();
        std::unordered_map<std::uint32_t, std::uint32_t> renumbered;
        for (const std::uint32_t i : cell) {
            // Inserts only when i is new to this piece, under the number its vertex is about to
            // get: indices 7, 9, 7 become 0, 1, 0 with two vertices copied. A vertex used by
            // several cells is copied into each piece.
            auto [it, added] = renumbered.try_emplace(i, static_cast<std::uint32_t>(piece->Vertices.size()));
            if (added) {
                piece->Vertices.push_back(mesh.Vertices[i]);
                if (i < mesh.Colors.size()) piece->Colors.push_back(mesh.Colors[i]);
                if (i < mesh.UV0.size()) piece->UV0.push_back(mesh.UV0[i]);
                if (i < mesh.UV1.size()) piece->UV1.push_back(mesh.UV1[i]);
            }
            piece->Indices.push_back(it->second);
        }
        out.push_back(std::move(piece));
    }
    return out;
}

void MeshSplitter::SplitObjectMesh()
{
    auto* filter = Object().GetComponent<MeshFilter>();
    auto* renderer = Object().GetComponent<MeshRenderer>();
    if (!filter || !filter->Mesh || !renderer) return;
    const auto pieces = Split(*filter->Mesh, GridSize);
    for (std::size_t i = 0; i < pieces.size(); ++i) {
        SceneObject& child = Object().AddChild("Split " + std::to_string(i));
        child.SetLayer(Object().Layer());
        child.AddComponent<MeshFilter>().Mesh = pieces[i];
        auto& r = child.AddComponent<MeshRenderer>();
        r.SharedMaterial = renderer->SharedMaterial;
        r.SortingLayer = renderer->SortingLayer;
        r.SortingOrder = renderer->SortingOrder;
    }
    // Left enabled, it would draw the whole mesh again over its pieces.
    renderer->SetEnabled(false);
}

} // namespace engine

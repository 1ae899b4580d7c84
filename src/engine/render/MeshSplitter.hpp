#pragma once
/// Splits one large mesh into a grid of smaller ones, so that the renderer projects and culls pieces rather
/// than one mesh that always reaches the screen.

#include <memory>
#include <vector>

#include "engine/render/Mesh.hpp"
#include "engine/scene/Component.hpp"

namespace engine {

class MeshSplitter final : public Component
{
public:
    /// Cells across and down the mesh's bounds.
    int GridSize = 8;

    /// Each triangle goes to the cell of its centroid; empty cells give no mesh. Vertices, colours and UVs
    /// are kept, indices renumbered per piece.
    static std::vector<std::shared_ptr<Mesh>> Split(const Mesh& mesh, int gridSize);

    /// Replaces the object's own mesh by child objects "Split i", each with a piece and a renderer of the
    /// same material and order; the object's own renderer is then disabled.
    void SplitObjectMesh();
};

} // namespace engine

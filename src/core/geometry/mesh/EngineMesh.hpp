#pragma once
/// Fills the engine's render mesh from the geometry code's plain mesh data.

#include "core/geometry/MeshData.hpp"
#include "engine/render/Mesh.hpp"

namespace QMX::Core {

class EngineMesh
{
public:
    /// Replaces the mesh's contents: vertices, 32-bit indices, colours, and the UVs on channel 0 (UV0) or
    /// 1 (UV1); the engine has two UV channels, so a higher channel goes to UV1 with a warning.
    static void Fill(engine::Mesh& mesh, MeshData data);
    static engine::Mesh Make(MeshData data);
};

} // namespace QMX::Core

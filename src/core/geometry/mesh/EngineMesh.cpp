/*
 * Moves plain mesh data into the engine's render mesh, with Make wrapping Fill for a new mesh.
 * Taking the data by value lets a caller that moves it in avoid copying the buffers.
 */
#include "core/geometry/mesh/EngineMesh.hpp"

#include "engine/log/Log.hpp"

namespace QMX::Core {

void EngineMesh::Fill(engine::Mesh& mesh, MeshData data)
{
    mesh.Clear();
    mesh.Vertices = std::move(data.Vertices);
    mesh.Indices = std::move(data.Indices);
    mesh.Colors = std::move(data.Colors);
    if (!data.Uvs.empty()) {
        if (data.UvChannel > 1)
            engine::Logger("Triangulation")
                .Warning("UV channel {UvChannel} does not exist; the UVs go to channel 1", data.UvChannel);
        auto& target = data.UvChannel == 0 ? mesh.UV0 : mesh.UV1;
        (data.UvChannel == 0 ? mesh.UV0Components : mesh.UV1Components) = 2;
        // UVs are converted one by one, because the target stores three components; z is set to 0.
        target.reserve(data.Uvs.size());
        for (const auto& uv : data.Uvs)
            target.emplace_back(uv.x, uv.y, 0.0f);
    }
    mesh.MarkChanged();
}

engine::Mesh EngineMesh::Make(MeshData data)
{
    engine::Mesh mesh;
    Fill(mesh, std::move(data));
    return mesh;
}

} // namespace QMX::Core

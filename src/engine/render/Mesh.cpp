/*
 * Checks, empties and builds triangle meshes whose attributes lie in parallel arrays, one entry a
 * vertex. An optional array is either empty or as long as Vertices, and every three indices form a
 * triangle; IsValid tests these rules and Box builds a mesh that meets them.
 */
#include "engine/render/Mesh.hpp"

#include <algorithm>

namespace engine {

bool Mesh::IsValid() const
{
    if (Indices.size() % 3 != 0) return false;
    if (!Colors.empty() && Colors.size() != Vertices.size()) return false;
    if (!UV0.empty() && UV0.size() != Vertices.size()) return false;
    if (!UV1.empty() && UV1.size() != Vertices.size()) return false;
    if (!Normals.empty() && Normals.size() != Vertices.size()) return false;
    const auto n = static_cast<std::uint32_t>(Vertices.size());
    return std::all_of(Indices.begin(), Indices.end(), [n](std::uint32_t i) { return i < n; });
}

void Mesh::Clear()
{
    Vertices.clear();
    Colors.clear();
    UV0.clear();
    UV1.clear();
    Normals.clear();
    Indices.clear();
    // The new version tells renderers that what they derived from the old geometry is stale.
    MarkChanged();
}

Mesh Mesh::Box(Vec3 size)
{
    const Vec3 h = size * 0.5f;
    // Each face by its normal and two axes along it, chosen so right x up points away from the viewer: with
    // the corners taken (0,0), (0,1), (1,1), (1,0) the face is clockwise from outside.
    struct Face
    {
        Vec3 n, right, up;
    };
    static constexpr Face faces[] = {
        {{0, 0, -1}, {1, 0, 0}, {0, 1, 0}}, {{0, 0, 1}, {-1, 0, 0}, {0, 1, 0}}, {{-1, 0, 0}, {0, 0, -1}, {0, 1, 0}},
        {{1, 0, 0}, {0, 0, 1}, {0, 1, 0}},  {{0, 1, 0}, {1, 0, 0}, {0, 0, 1}},  {{0, -1, 0}, {1, 0, 0}, {0, 0, -1}},
    };
    Mesh m;
    for (const Face& f : faces) {
        // The face's first vertex: 0, 4, 8 and so on up to 20. Faces share no corners, since each
        // corner needs its own face's normal and UV, so a box has 24 vertices and 36 indices.
        const auto base = static_cast<std::uint32_t>(m.Vertices.size());
        const Vec3 c = Vec3::Scale(f.n, h);
        const Vec3 r = Vec3::Scale(f.right, h), u = Vec3::Scale(f.up, h);
        m.Vertices.insert(m.Vertices.end(), {c - r - u, c - r + u, c + r + u, c + r - u});
        m.UV0.insert(m.UV0.end(), {{0, 0, 0}, {0, 1, 0}, {1, 1, 0}, {1, 0, 0}});
        m.Normals.insert(m.Normals.end(), 4, f.n);
        m.Indices.insert(m.Indices.end(), {base, base + 1, base + 2, base, base + 2, base + 3});
    }
    return m;
}

} // namespace engine

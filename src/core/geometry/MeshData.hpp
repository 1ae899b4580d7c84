#pragma once
/// Plain triangle-mesh data made by the geometry code; the engine's render mesh is filled from it.

#include <cstdint>
#include <optional>
#include <vector>

#include "engine/math/Vector.hpp"

namespace QMX::Core {

/// An axis-aligned box given by its centre and size, as the engine's bounds are.
struct MeshBounds
{
    engine::Vec3 Center;
    engine::Vec3 Size;

    engine::Vec3 Min() const { return Center - Size * 0.5f; }
    engine::Vec3 Max() const { return Center + Size * 0.5f; }
    static MeshBounds FromMinMax(engine::Vec3 min, engine::Vec3 max) { return {(min + max) * 0.5f, max - min}; }
};

/// Vertices, a triangle list of 32-bit indices (clockwise in x, y with y up) and optional per-vertex UVs
/// (on `UvChannel`) and colours.
struct MeshData
{
    std::vector<engine::Vec3> Vertices;
    std::vector<uint32_t> Indices;
    std::vector<engine::Vec2> Uvs;
    int UvChannel = 0;
    std::vector<engine::Color> Colors;

    std::size_t TriangleCount() const { return Indices.size() / 3; }
    bool Empty() const { return Indices.empty(); }
    /// Bounds of the vertices; a zero box at the origin when there are none.
    MeshBounds Bounds() const;
};

} // namespace QMX::Core

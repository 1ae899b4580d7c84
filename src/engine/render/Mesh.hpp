#pragma once
/// Triangle geometry: positions, colours, normals for lit materials, up to two UV channels of 2 or 3
/// components, 32-bit indices.

#include <cstdint>
#include <vector>

#include "engine/math/Vector.hpp"

namespace engine {

class Mesh
{
public:
    std::vector<Vec3> Vertices;
    std::vector<Color> Colors;  // empty: white
    std::vector<Vec3> Normals;  // empty: never lit
    std::vector<Vec3> UV0, UV1; // z unused when the channel has two components
    int UV0Components = 2, UV1Components = 2;
    std::vector<std::uint32_t> Indices;

    /// Call after editing: renderers rebuild what they derived from the mesh.
    void MarkChanged() { ++version_; }
    std::uint64_t Version() const { return version_; }
    std::size_t TriangleCount() const { return Indices.size() / 3; }
    /// Indices that reach past the vertices, or a count not a multiple of three, make a mesh invalid.
    bool IsValid() const;
    void Clear();

    /// A box of `size` around the origin: four vertices a face with the face's normal, UVs spanning each face,
    /// wound clockwise as seen from outside (the side that is drawn).
    static Mesh Box(Vec3 size);

private:
    std::uint64_t version_ = 1;
};

} // namespace engine

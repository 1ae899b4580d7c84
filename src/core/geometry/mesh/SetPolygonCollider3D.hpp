#pragma once
/// Gives an object a 2D polygon collider that follows the outline of its mesh.

#include "engine/render/Renderers.hpp"

namespace QMX::Core {

class SetPolygonCollider3D
{
public:
    /// One path: the mesh outline in x, y. Warns and does nothing when the holder has no mesh.
    static void UpdatePolygonCollider2D(engine::MeshFilter& meshFilter);
};

} // namespace QMX::Core

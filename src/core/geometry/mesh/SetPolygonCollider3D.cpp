/*
 * Copies the mesh's vertices and indices into a MeshData, has EdgeHelpers reduce them to an
 * outline, and hands that outline to the object's 2D polygon collider as a single path.
 */
#include "core/geometry/mesh/SetPolygonCollider3D.hpp"

#include "core/geometry/mesh/EdgeHelpers.hpp"
#include "engine/log/Log.hpp"
#include "engine/physics2d/Collider2D.hpp"
#include "engine/scene/SceneObject.hpp"

namespace QMX::Core {

void SetPolygonCollider3D::UpdatePolygonCollider2D(engine::MeshFilter& meshFilter)
{
    engine::SceneObject& object = meshFilter.Object();
    engine::Logger log("SetPolygonCollider3D");
    if (!meshFilter.Mesh) {
        log.Warning("{ObjectName} has no mesh set on its mesh filter", object.Name());
        return;
    }
    auto* collider = object.GetComponent<engine::PolygonCollider2D>();
    // An existing collider is reused, so repeated calls after a mesh change don't pile up
    // components on the object.
    if (!collider) collider = &object.AddComponent<engine::PolygonCollider2D>();
    MeshData data;
    data.Vertices = meshFilter.Mesh->Vertices;
    data.Indices = meshFilter.Mesh->Indices;
    collider->SetPaths({EdgeHelpers::OutlinePath(data)});
    log.Information("{ObjectName} 2D polygon collider updated", object.Name());
}

} // namespace QMX::Core

#pragma once
/// The road network's template: the "RoadNetwork" object on the road layer with the surface renderer and
/// the network, and its child "RoadBackground" with the shoulder renderer; and the two materials.

#include <memory>

#include "engine/render/Material.hpp"
#include "engine/render/Mesh.hpp"
#include "engine/scene/SceneObject.hpp"
#include "world/roads/RoadNetwork.hpp"

namespace QMX::World {

class RoadNetworkTemplate
{
public:
    /// Builds the network's objects under `parent`; the caller then calls `Initialize`.
    static RoadNetwork& Instantiate(engine::SceneObject& parent, RoadNetworkServices services);

    /// Road units along which the centre line's dash and gap repeat: four road widths.
    static constexpr float DashRepeatLength = 20;
    /// The road texture's texels along one repeat and across the road.
    static constexpr int DashTexels = 16, AcrossTexels = 32;

    /// Asphalt across v with white edge lines near v = 0 and v = 1 and a dashed centre line, repeating along
    /// the road every `DashRepeatLength`.
    static std::shared_ptr<engine::Material> RoadMaterial();
    /// Plain ground colour; the shading comes from the mesh's channel 1 (see `ShadeShoulders`).
    static std::shared_ptr<engine::Material> ShoulderMaterial();
    /// Vertex colours from texture channel 1: the verge colour on the road lines (1.5), fading to the
    /// ground colour away from them (0.3).
    static void ShadeShoulders(engine::Mesh& mesh);
};

} // namespace QMX::World

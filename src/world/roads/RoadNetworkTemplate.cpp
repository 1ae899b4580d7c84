#include "world/roads/RoadNetworkTemplate.hpp"

#include <algorithm>

#include "engine/render/Renderers.hpp"
#include "engine/render/Texture.hpp"

namespace QMX::World {

namespace {

constexpr engine::Color Ground{0.56f, 0.62f, 0.45f};
constexpr engine::Color Verge{0.80f, 0.76f, 0.62f};

} // namespace

RoadNetwork& RoadNetworkTemplate::Instantiate(engine::SceneObject& parent, RoadNetworkServices services)
{
    engine::SceneObject& object = parent.AddChild("RoadNetwork");
    object.SetLayer(RoadNetwork::Layer);
    object.AddComponent<engine::MeshFilter>();
    auto& surface = object.AddComponent<engine::MeshRenderer>();
    surface.SharedMaterial = RoadMaterial();
    surface.SortingOrder = 1; // over the shoulders

    engine::SceneObject& background = object.AddChild(RoadNetwork::BackgroundName);
    background.SetLayer(RoadNetwork::Layer);
    background.AddComponent<engine::MeshFilter>();
    auto& shoulders = background.AddComponent<engine::MeshRenderer>();
    shoulders.SharedMaterial = ShoulderMaterial();
    shoulders.SortingOrder = 0;

    return object.AddComponent<RoadNetwork>(services);
}

std::shared_ptr<engine::Material> RoadNetworkTemplate::RoadMaterial()
{
    // One stretch of road: u runs along it (a dash of the centre line, then its gap), v from one edge to the
    // other (the edge lines, the asphalt, the centre line).
    std::vector<std::uint8_t> rgba;
    rgba.reserve(DashTexels * AcrossTexels * 4);
    for (int y = 0; y < AcrossTexels; ++y)
        for (int x = 0; x < DashTexels; ++x) {
            const bool edge = y < 3 || y >= AcrossTexels - 3;
            const bool centre = y >= AcrossTexels / 2 - 1 && y <= AcrossTexels / 2 && x < DashTexels / 2;
            const std::uint8_t c = edge || centre ? 235 : 78;
            rgba.insert(rgba.end(), {c, c, std::uint8_t(edge || centre ? 235 : 84), 255});
        }
    auto material = std::make_shared<engine::Material>();
    material->Name = "Road";
    material->MainTexture = engine::Texture::FromPixels(DashTexels, AcrossTexels, std::move(rgba));
    material->MainTexture->Wrap = engine::TextureWrap::Repeat;
    // The mesh's u grows by half a unit a unit of road. v keeps clear of the texture's outermost rows, which
    // filtering would blend with the next repeat.
    material->TextureScale = {2.0f / DashRepeatLength, 0.9f};
    material->TextureOffset = {0, 0.05f};
    return material;
}

std::shared_ptr<engine::Material> RoadNetworkTemplate::ShoulderMaterial()
{
    auto material = std::make_shared<engine::Material>();
    material->Name = "RoadShoulder";
    return material;
}

void RoadNetworkTemplate::ShadeShoulders(engine::Mesh& mesh)
{
    mesh.Colors.resize(mesh.Vertices.size());
    for (std::size_t i = 0; i < mesh.Vertices.size(); ++i) {
        const float value = i < mesh.UV1.size() ? mesh.UV1[i].x : 0.3f;
        const float t = std::clamp((value - 0.3f) / 1.2f, 0.0f, 1.0f);
        mesh.Colors[i] = Ground + (Verge - Ground) * t;
    }
    mesh.MarkChanged();
}

} // namespace QMX::World

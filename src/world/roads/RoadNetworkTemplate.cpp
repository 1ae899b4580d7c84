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
    // One column across the road: v runs 0 to 1 from one edge to the other.
    constexpr int height = 32;
    std::vector<std::uint8_t> rgba;
    rgba.reserve(height * 4);
    for (int y = 0; y < height; ++y) {
        const bool edge = y < 3 || y >= height - 3;
        const std::uint8_t c = edge ? 235 : 78;
        rgba.insert(rgba.end(), {c, c, std::uint8_t(edge ? 235 : 84), 255});
    }
    auto material = std::make_shared<engine::Material>();
    material->Name = "Road";
    material->MainTexture = engine::Texture::FromPixels(1, height, std::move(rgba));
    // The texture is the same all along u, so u needs no repeat in the texture lookup; v keeps clear of the
    // texture's outermost rows, which filtering would blend with the clamp.
    material->TextureScale = {0, 0.9f};
    material->TextureOffset = {0.5f, 0.05f};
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

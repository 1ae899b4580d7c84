/*
 * Builds three flat rings around the object's origin, each a child object with its own mesh and
 * material, and afterwards changes only their look. The materials' keywords hold the state: the
 * setters switch keywords, the queries read them back, and Recolour turns them into colours.
 * Initialize has to run first, because until then the material pointers are null, the setters
 * change nothing and the queries answer false or 0.
 */
#include "mapobjects/cities/CityAreaVisualController.hpp"

#include <cmath>
#include <numbers>

#include "engine/render/Material.hpp"
#include "engine/render/Mesh.hpp"
#include "engine/render/Renderers.hpp"
#include "engine/scene/SceneObject.hpp"

namespace QMX::MapObjects {
namespace {

// At 64 segments each step turns 5.625 degrees, and a ring has 128 vertices and 384 indices.
constexpr int Segments = 64;
/// How wide the circles' lines are drawn, in map units.
constexpr float LineWidth = 0.8f;

const engine::Color Denied{0.86f, 0.24f, 0.2f, 0.35f};
const engine::Color AllowedFloor{0.3f, 0.8f, 0.4f, 0.18f};
const engine::Color DeniedFloor{0.86f, 0.24f, 0.2f, 0.18f};
const engine::Color Edge{0.3f, 0.8f, 0.4f, 0.7f};
const engine::Color EdgeHighlighted{1.0f, 0.93f, 0.45f, 1.0f};
const engine::Color EdgeDenied{0.86f, 0.24f, 0.2f, 0.7f};

/// A flat ring between two radii around the origin, lifted by `height` towards the camera (−z).
std::shared_ptr<engine::Mesh> Ring(float inner, float outer, float height)
{
    auto mesh = std::make_shared<engine::Mesh>();
    for (int i = 0; i < Segments; ++i) {
        const float a = 2 * std::numbers::pi_v<float> * static_cast<float>(i) / Segments;
        const float c = std::cos(a), s = std::sin(a);
        mesh->Vertices.push_back({inner * c, inner * s, -height});
        mesh->Vertices.push_back({outer * c, outer * s, -height});
    }
    for (uint32_t i = 0; i < Segments; ++i) {
        // Inner vertices have even indices, outer ones odd. The modulo closes the ring: for i =
        // 63, a is 126 and b is 0. With an inner radius of 0 the inner vertices coincide, so the
        // second triangle of each segment has no area and the ring is a full disc.
        const uint32_t a = 2 * i, b = 2 * ((i + 1) % Segments);
        mesh->Indices.insert(mesh->Indices.end(), {a, a + 1, b + 1, a, b + 1, b});
    }
    mesh->MarkChanged();
    return mesh;
}

std::shared_ptr<engine::Material> Piece(engine::SceneObject& parent, const char* name,
                                        std::shared_ptr<engine::Mesh> mesh, int order)
{
    engine::SceneObject& piece = parent.AddChild(name);
    piece.Transform().SetLocalPosition({0, 0, 0});
    piece.AddComponent<engine::MeshFilter>().Mesh = std::move(mesh);
    auto& renderer = piece.AddComponent<engine::MeshRenderer>();
    renderer.SortingOrder = order;
    // Each piece gets a material of its own, so recolouring one leaves the others alone; the
    // caller shares it with the renderer.
    renderer.SharedMaterial = std::make_shared<engine::Material>();
    renderer.SharedMaterial->Name = name;
    return renderer.SharedMaterial;
}

void Switch(engine::Material* material, const char* keyword, bool on)
{
    if (!material) return;
    if (on)
        material->EnableKeyword(keyword);
    else
        material->DisableKeyword(keyword);
}

} // namespace

void CityAreaVisualController::Initialize(float deniedRadius, float deniedHeight, float allowedRadius,
                                          float allowedHeight)
{
    // The heights only order the pieces on the flat map: the denied circle over the floor, the edge over both.
    const float lift = 0.01f;
    floor_ = Piece(Object(), "Floor", Ring(deniedRadius, allowedRadius, lift), SortingOrder);
    internal_ =
        Piece(Object(), "InternalCircle", Ring(0, deniedRadius, lift * (1 + deniedHeight / 10)), SortingOrder + 1);
    external_ = Piece(Object(), "ExternalCircle",
                      Ring(std::max(0.0f, allowedRadius - LineWidth), allowedRadius, lift * (1 + allowedHeight / 10)),
                      SortingOrder + 2);
    // Needs floor_ to be set already. A denied radius of 30 and an allowed one of 50 give 0.6; an
    // allowed radius of 0 gives 0 rather than a division by zero.
    SetFloorRatio(allowedRadius > 0 ? deniedRadius / allowedRadius : 0);
    Switch(external_.get(), BuildingAllowedKeyword, true);
    Switch(floor_.get(), BuildingAllowedKeyword, true);
    // No setter touches this piece's keywords later, and its colour stays Denied whatever they
    // say.
    Switch(internal_.get(), BuildingAllowedKeyword, false);
    Switch(external_.get(), HighlightedKeyword, false);
    Switch(internal_.get(), HighlightedKeyword, false);
    Recolour();
}

void CityAreaVisualController::SetHighlighted(bool isHighlighted)
{
    Switch(external_.get(), HighlightedKeyword, isHighlighted);
    Recolour();
}

void CityAreaVisualController::SetBuildingAllowed(bool isBuildingAllowed)
{
    Switch(external_.get(), BuildingAllowedKeyword, isBuildingAllowed);
    Switch(floor_.get(), BuildingAllowedKeyword, isBuildingAllowed);
    Recolour();
}

void CityAreaVisualController::SetFloorRatio(float ratio)
{
    if (floor_) floor_->SetFloat("RadiusRatio", ratio);
}

bool CityAreaVisualController::IsHighlighted() const
{
    return external_ && external_->IsKeywordEnabled(HighlightedKeyword);
}

bool CityAreaVisualController::IsBuildingAllowed() const
{
    return floor_ && floor_->IsKeywordEnabled(BuildingAllowedKeyword);
}

float CityAreaVisualController::FloorRatio() const
{
    return floor_ ? floor_->GetFloat("RadiusRatio") : 0;
}

void CityAreaVisualController::Recolour()
{
    // Our renderer has no shader keywords: the colours show what the keywords say.
    const bool allowed = IsBuildingAllowed();
    if (internal_) internal_->MainColor = Denied;
    if (floor_) floor_->MainColor = allowed ? AllowedFloor : DeniedFloor;
    // Denied wins over highlighted: a highlighted edge shows EdgeDenied while building is not
    // allowed and EdgeHighlighted again once it is, since the highlight keyword is kept meanwhile.
    if (external_) external_->MainColor = !allowed ? EdgeDenied : IsHighlighted() ? EdgeHighlighted : Edge;
}

} // namespace QMX::MapObjects

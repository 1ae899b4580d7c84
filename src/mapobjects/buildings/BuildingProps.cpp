/*
 * Dresses building models when their components start. The ground plate gets its own tinted
 * material, a mesh shared by margin, and a scale read from the collider under its sibling base
 * object. The level activator finds an Upgradable above it, applies the current level at once and
 * then follows its level changes. The mesh randomizer picks once and keeps no state.
 */
#include "mapobjects/buildings/BuildingProps.hpp"

#include <array>
#include <map>

#include "core/geometry/sampling/RandomGenerator.hpp"
#include "engine/log/Log.hpp"
#include "engine/physics2d/Collider2D.hpp"
#include "engine/render/Material.hpp"
#include "engine/render/Renderers.hpp"
#include "engine/scene/SceneObject.hpp"
#include "mapobjects/production/Upgradable.hpp"

namespace QMX::MapObjects {

namespace {

struct NamedGround
{
    std::string_view Name;
    GroundType Type;
};
constexpr std::array<NamedGround, 7> GroundNames{{{"Concrete", GroundType::Concrete},
                                                  {"Asphalt", GroundType::Asphalt},
                                                  {"Sand", GroundType::Sand},
                                                  {"Dirt", GroundType::Dirt},
                                                  {"Bitumen", GroundType::Bitumen},
                                                  {"Soil", GroundType::Soil},
                                                  {"SaltSoil", GroundType::SaltSoil}}};

} // namespace

// The match is exact and case-sensitive, so "soil" finds nothing.
std::optional<GroundType> GroundTypeNamed(std::string_view name)
{
    for (const NamedGround& g : GroundNames)
        if (g.Name == name) return g.Type;
    return std::nullopt;
}

BuildingGround::Look BuildingGround::LookOf(GroundType type)
{
    switch (type) {
    case GroundType::Concrete:
        return {{0.5f, 0.5f, 0.5f, 1}, 0.2f};
    case GroundType::Asphalt:
        return {{0.24f, 0.168f, 0.18f, 1}, 0.1f};
    case GroundType::Sand:
        return {{0.86f, 0.788f, 0.447f, 1}, 0.4f};
    case GroundType::Dirt:
        return {{0.564f, 0.435f, 0.317f, 1}, 0.4f};
    case GroundType::Bitumen:
        return {{0.275f, 0.247f, 0.227f, 1}, 0.1f};
    case GroundType::Soil:
        return {{0.898f, 0.686f, 0.259f, 1}, 0.3f};
    case GroundType::SaltSoil:
        return {{0.745f, 0.612f, 0.365f, 1}, 0.4f};
    }
    // Reached only by a value outside the enum, such as one cast from a bad number.
    return {{0.5f, 0.5f, 0.5f, 1}, 0.3f};
}

// The returned mesh is shared by all plates of the same margin, so changing it through one plate
// changes the others.
std::shared_ptr<engine::Mesh> BuildingGround::PlateMesh(float margin)
{
    // One mesh per margin: there are only a few.
    static std::map<float, std::shared_ptr<engine::Mesh>> made;
    // The lookup inserts an empty pointer for a new margin; because it is held by reference,
    // filling it below also fills the cache.
    std::shared_ptr<engine::Mesh>& mesh = made[margin];
    if (mesh) return mesh;
    mesh = std::make_shared<engine::Mesh>();
    // The plate reaches 5 units from its centre; a margin of 0.2 leaves an inner square reaching
    // 4, and a margin of 1 shrinks it to a point.
    const float outer = 5, inner = 5 * (1 - std::clamp(margin, 0.0f, 1.0f));
    const engine::Color core{0.82f, 0.82f, 0.82f, 1}, rim = engine::Color::White();
    // The inner square, darker, then the rim as four quads from the inner corners to the outer ones.
    const std::array<engine::Vec2, 4> corners{{{-1, -1}, {1, -1}, {1, 1}, {-1, 1}}};
    for (const engine::Vec2 c : corners) {
        mesh->Vertices.push_back({c.x * inner, 0, c.y * inner});
        mesh->Colors.push_back(core);
    }
    mesh->Indices = {0, 1, 2, 0, 2, 3};
    // Each rim quad gets its own four vertices instead of reusing the inner square's. Sharing them
    // would blend the core colour into the rim, since colours are interpolated between vertices.
    // The mesh ends with 4 + 16 = 20 vertices.
    for (uint32_t i = 0; i < 4; ++i) {
        const uint32_t base = static_cast<uint32_t>(mesh->Vertices.size());
        const engine::Vec2 a = corners[i], b = corners[(i + 1) % 4];
        mesh->Vertices.insert(mesh->Vertices.end(), {{a.x * inner, 0, a.y * inner},
                                                     {b.x * inner, 0, b.y * inner},
                                                     {b.x * outer, 0, b.y * outer},
                                                     {a.x * outer, 0, a.y * outer}});
        mesh->Colors.insert(mesh->Colors.end(), 4, rim);
        mesh->Indices.insert(mesh->Indices.end(), {base, base + 1, base + 2, base, base + 2, base + 3});
    }
    mesh->MarkChanged();
    return mesh;
}

void BuildingGround::Start()
{
    renderer_ = GetComponentInChildren<engine::MeshRenderer>(true);
    if (renderer_) {
        // Copied before tinting, so that other renderers using the same material keep their
        // colour.
        material_ = renderer_->SharedMaterial ? std::make_shared<engine::Material>(*renderer_->SharedMaterial)
                                              : std::make_shared<engine::Material>();
        const Look look = LookOf(groundType);
        material_->MainColor = look.Colour;
        material_->SetFloat("Margin", look.Margin);
        renderer_->SharedMaterial = material_;
        if (auto* filter = renderer_->GetComponent<engine::MeshFilter>()) filter->Mesh = PlateMesh(look.Margin);
        renderer_->MarkDirty();
    }
    engine::SceneObject* parent = Object().Parent();
    engine::SceneObject* base = parent ? parent->FindChild(BaseName) : nullptr;
    auto* collider = base ? base->GetComponentInChildren<engine::Collider2D>(true) : nullptr;
    if (!collider) {
        engine::Log::Error("No collider!");
        return;
    }
    const engine::Vec3 s = collider->Object().Transform().LocalScale();
    // The plate mesh is 10 units wide, hence the division by 10. It lies in x-z while the collider
    // lies in x-y, so y and z swap: a collider scale of (10, 20, 1) gives (1, 0.1, 2).
    if (renderer_) renderer_->Object().Transform().SetLocalScale({s.x / 10, s.z / 10, s.y / 10});
}

void DynamicModelActivator::ApplyLevel(int32_t level)
{
    // With two levels per unlock, level 3 shows entries 0 and 1 and hides entry 2, which needs
    // level 4. An empty reference is skipped but still takes up its index, so later entries keep
    // their levels.
    for (std::size_t i = 0; i < activationOrder.size(); ++i)
        if (engine::SceneObject* entry = activationOrder[i].Get())
            entry->SetActive(level >= static_cast<int32_t>(i) * levelsPerUnlock);
}

void DynamicModelActivator::Start()
{
    source_ = GetComponentInParent<Upgradable>(true);
    if (!source_) {
        // A model under the placement preview has no level source by design, so only other parents
        // are worth a warning. Without a source the entries stay as the model has them.
        const engine::SceneObject* parent = Object().Parent();
        if (!parent || parent->Name() != PreviewParentName) engine::Log::Warning("Cannot find level data source");
        return;
    }
    onLevel_ = source_->OnLevelChanged().Subscribe(
        [this](Upgradable&, const Core::ValueChangedArgs<int32_t>& change) { ApplyLevel(change.CurrentValue); });
    // The subscription reports changes only, so the level the building already has must be applied
    // by hand.
    ApplyLevel(source_->Level());
}

void MeshRandomizer::Start()
{
    auto* filter = GetComponent<engine::MeshFilter>();
    // Without variants the filter keeps the mesh it came with.
    if (!filter || meshes.empty()) return;
    filter->Mesh = meshes[static_cast<std::size_t>(
        Core::RandomGenerator::Global().NextInt(0, static_cast<int32_t>(meshes.size())))];
    if (auto* renderer = GetComponent<engine::MeshRenderer>()) renderer->MarkDirty();
}

} // namespace QMX::MapObjects

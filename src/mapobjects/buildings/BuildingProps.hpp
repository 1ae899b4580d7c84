#pragma once

/// Props on a building's model that change nothing in the game: the coloured ground plate under it, the parts
/// that appear as it gains levels, and a mesh picked at random from its variants.

#include <cstdint>
#include <memory>
#include <optional>
#include <string_view>
#include <vector>

#include "engine/render/Mesh.hpp"
#include "engine/scene/Component.hpp"
#include "engine/scene/Ref.hpp"
#include "engine/signals/Subscription.hpp"

namespace engine {
class Material;
class MeshRenderer;
class SceneObject;
} // namespace engine

namespace QMX::MapObjects {

class Upgradable;

enum class GroundType : int32_t
{
    Concrete = 0,
    Asphalt = 1,
    Sand = 2,
    Dirt = 3,
    Bitumen = 4,
    Soil = 5,
    SaltSoil = 6,
};

/// The ground type named in designer data ("Soil"), or none.
std::optional<GroundType> GroundTypeNamed(std::string_view name);

/// The plate under a building, coloured by its ground and sized by the collider of its sibling "BuildingBase".
class BuildingGround final : public engine::Component
{
public:
    static constexpr const char* BaseName = "BuildingBase";

    GroundType groundType = GroundType::Concrete;

    struct Look
    {
        engine::Color Colour;
        float Margin;
    };
    static Look LookOf(GroundType type);
    /// A 10 × 10 plate in its x-z plane whose rim (`margin` of the half-width) is drawn lighter: our renderer has
    /// no shader to read "Margin", so the plate's mesh shows it.
    static std::shared_ptr<engine::Mesh> PlateMesh(float margin);

    engine::MeshRenderer* GroundRenderer() const { return renderer_; }

protected:
    void Start() override;

private:
    engine::MeshRenderer* renderer_ = nullptr;
    std::shared_ptr<engine::Material> material_;
};

/// Shows more of a building's model as it gains levels: entry i from level i × `levelsPerUnlock` on.
class DynamicModelActivator final : public engine::Component
{
public:
    static constexpr const char* PreviewParentName = "BuildingShadow";

    std::vector<engine::Ref<engine::SceneObject>> activationOrder;
    int32_t levelsPerUnlock = 1;

    void ApplyLevel(int32_t level);
    /// The level source found when started, if any.
    const Upgradable* LevelSource() const { return source_; }

protected:
    void Start() override;
    void OnDestroy() override { onLevel_ = {}; }

private:
    Upgradable* source_ = nullptr;
    engine::Subscription onLevel_;
};

/// Gives the mesh filter on its object one of its meshes, chosen at random, when started.
class MeshRandomizer final : public engine::Component
{
public:
    std::vector<std::shared_ptr<engine::Mesh>> meshes;

protected:
    void Start() override;
};

} // namespace QMX::MapObjects

#pragma once
/// A chunk layer's decorations drawn as one combined mesh per level of detail: near, middle and far variants,
/// of which the layer's level-of-detail switch shows the one that suits the decorations' size on screen.

#include <array>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "core/shared/SharedEnums.hpp"
#include "engine/math/Matrix4.hpp"
#include "engine/render/Material.hpp"
#include "engine/render/Mesh.hpp"
#include "engine/scene/Component.hpp"

namespace engine {
class MeshFilter;
class MeshRenderer;
class SceneObject;
} // namespace engine

namespace QMX::World {

struct DecorTemplate;

/// One level of a template placed somewhere; it does not own the mesh.
struct TemplateWithMatrix
{
    std::shared_ptr<const engine::Mesh> Mesh;
    engine::Mat4 Matrix = engine::Mat4::Identity();
    std::string TemplateName;

    TemplateWithMatrix ToCombinedTemplate(const engine::Mat4& m) const { return {Mesh, m * Matrix, TemplateName}; }
};

/// The decoration at one spot: its three levels, each already placed.
struct DecorMeshData
{
    bool IsEmpty = true;
    std::optional<TemplateWithMatrix> TemplateLOD0, TemplateLOD1, TemplateLOD2;

    static DecorMeshData Empty() { return {}; }
    static DecorMeshData FromTemplates(TemplateWithMatrix lod0, TemplateWithMatrix lod1, TemplateWithMatrix lod2);
};

/// The level meshes of a template at the identity placement, found once per template.
std::array<TemplateWithMatrix, 3> TemplatedDecorLodGroup(const DecorTemplate& decor);

/// One level of a layer: its pending decorations and the combined mesh it shows.
class DecorLayerLodVariant
{
public:
    DecorLayerLodVariant(engine::SceneObject& object, int level, Core::QmxVideoQuality quality);

    void Reset();
    void AddDecor(const DecorMeshData& meshData);
    /// Combines the pending decorations, with the corner mesh at both corners of the chunk's bounds, into one
    /// mesh; nothing pending leaves the variant without a mesh.
    void Materialize(const std::shared_ptr<engine::Material>& material, const engine::Mesh& corner,
                     engine::Vec3 boundsMin, engine::Vec3 boundsMax, const std::string& chunkName);

    int Level() const { return level_; }
    engine::SceneObject& Object() const { return object_; }
    const engine::Mesh* CombinedMesh() const { return combined_.get(); }
    size_t PendingCount() const { return pending_.size(); }

private:
    /// The level of the template that this variant draws at its quality.
    const std::optional<TemplateWithMatrix>& Pick(const DecorMeshData& meshData) const;

    engine::SceneObject& object_;
    int level_;
    Core::QmxVideoQuality quality_;
    std::vector<TemplateWithMatrix> pending_;
    std::shared_ptr<engine::Mesh> combined_;
};

/// A layer's three variants and the switch between them by the chunk's size on screen.
class DecorLayerRenderer final : public engine::Component
{
public:
    static constexpr int SortingOrder = -2; // over the ground, under the roads and what stands on the map
    /// The chunk's share of the screen's height above which the near and the middle variants show; below the
    /// last one the layer is too small to draw.
    static constexpr float NearScreenShare = 0.45f, MiddleScreenShare = 0.15f, FarScreenShare = 0.015f;

    DecorLayerRenderer(Core::QmxVideoQuality quality, std::shared_ptr<engine::Material> material);

    void Reset();
    void AddDecor(const DecorMeshData& meshData);
    void Materialize(engine::Vec3 boundsMin, engine::Vec3 boundsMax, const std::string& chunkName);
    /// Drops the middle and far variants.
    void UseOnlySingleLod();
    int DecorCount() const { return decorCount_; }

    DecorLayerLodVariant* Variant(int level) const
    {
        return level < static_cast<int>(variants_.size()) ? variants_[level].get() : nullptr;
    }
    /// The variant shown now: 0 near, 1 middle, 2 far, -1 none.
    int ShownLevel() const { return shown_; }

protected:
    void Awake() override;
    void LateUpdate() override;

private:
    Core::QmxVideoQuality quality_;
    std::shared_ptr<engine::Material> material_;
    std::vector<std::unique_ptr<DecorLayerLodVariant>> variants_;
    engine::Vec3 boundsMin_, boundsMax_;
    int decorCount_ = 0;
    int shown_ = -2;
};

} // namespace QMX::World

/*
 * Bakes the decorations of a map chunk into combined meshes and shows the one that fits the
 * chunk's size on screen. DecorLayerRenderer makes three child objects in Awake and passes each
 * decoration to all their variants; Materialize then has the variants merge their pending copies
 * into one mesh each. LateUpdate switches the children on and off as the view changes. The order
 * of calls matters: decorations added before Awake reach no variant, and those added after
 * Materialize stay pending until it runs again.
 */
#include "world/decor/DecorRendering.hpp"

#include <algorithm>
#include <cmath>

#include "engine/render/Camera.hpp"
#include "engine/render/Renderers.hpp"
#include "engine/scene/SceneObject.hpp"
#include "world/decor/DecorLibrary.hpp"

namespace QMX::World {

DecorMeshData DecorMeshData::FromTemplates(TemplateWithMatrix lod0, TemplateWithMatrix lod1, TemplateWithMatrix lod2)
{
    return {false, std::move(lod0), std::move(lod1), std::move(lod2)};
}

std::array<TemplateWithMatrix, 3> TemplatedDecorLodGroup(const DecorTemplate& decor)
{
    const auto meshes = decor.LodMeshes();
    std::array<TemplateWithMatrix, 3> out;
    // A null middle or far mesh is replaced by the near one, so a template with more than three
    // levels still draws at every distance. Without levels all three stay null.
    for (size_t i = 0; i < 3; ++i)
        out[i] = {meshes[i] ? meshes[i] : meshes[0], engine::Mat4::Identity(), decor.Name};
    return out;
}

DecorLayerLodVariant::DecorLayerLodVariant(engine::SceneObject& object, int level, Core::QmxVideoQuality quality)
    : object_(object), level_(level), quality_(quality)
{
    object_.SetName(object_.Parent() ? object_.Parent()->Name() + "_LOD" + std::to_string(level)
                                     : "_LOD" + std::to_string(level));
    pending_.reserve(128);
}

// Quality shifts the level taken. Variants 0, 1 and 2 draw template levels 1, 1, 2 at the low
// qualities, 0, 1, 2 in between and 0, 1, 1 at the high ones. The result refers into meshData, so
// AddDecor copies it at once.
const std::optional<TemplateWithMatrix>& DecorLayerLodVariant::Pick(const DecorMeshData& meshData) const
{
    using Q = Core::QmxVideoQuality;
    const bool low = quality_ == Q::VeryLow || quality_ == Q::Low;
    const bool high = quality_ == Q::High || quality_ == Q::VeryHigh;
    const std::optional<TemplateWithMatrix>* chosen = &meshData.TemplateLOD0;
    if (level_ == 0)
        chosen = low ? &meshData.TemplateLOD1 : &meshData.TemplateLOD0;
    else if (level_ == 1)
        chosen = &meshData.TemplateLOD1;
    else if (level_ == 2)
        chosen = high ? &meshData.TemplateLOD1 : &meshData.TemplateLOD2;
    // A missing level falls back to the near one; if that is missing too, as in an empty entry,
    // AddDecor queues nothing.
    return chosen->has_value() ? *chosen : meshData.TemplateLOD0;
}

void DecorLayerLodVariant::AddDecor(const DecorMeshData& meshData)
{
    if (const auto& chosen = Pick(meshData)) pending_.push_back(*chosen);
}

void DecorLayerLodVariant::Reset()
{
    combined_.reset();
    if (auto* filter = object_.GetComponent<engine::MeshFilter>()) filter->Mesh = nullptr;
    pending_.clear();
    pending_.shrink_to_fit();
    pending_.reserve(128);
}

void DecorLayerLodVariant::Materialize(const std::shared_ptr<engine::Material>& material, const engine::Mesh& corner,
                                       engine::Vec3 boundsMin, engine::Vec3 boundsMax, const std::string& chunkName)
{
    // Returning before the corners are added keeps an empty variant from getting a mesh made of
    // markers alone.
    if (pending_.empty()) return;
    // The corners make every combined mesh of a chunk span the chunk, so the variants switch together.
    const engine::Vec3 cornerScale{0.001f, 0.001f, 0.001f};
    const auto cornerMesh = std::make_shared<const engine::Mesh>(corner);
    pending_.push_back({cornerMesh, engine::Mat4::TRS(boundsMin, {}, cornerScale), "corner"});
    pending_.push_back({cornerMesh, engine::Mat4::TRS(boundsMax, {}, cornerScale), "corner"});

    auto mesh = std::make_shared<engine::Mesh>();
    size_t vertices = 0, indices = 0;
    // Counted first, corners included, so that the buffers are sized once and Normals gets one
    // entry for each vertex.
    for (const auto& entry : pending_) {
        vertices += entry.Mesh->Vertices.size();
        indices += entry.Mesh->Indices.size();
    }
    mesh->Vertices.reserve(vertices);
    mesh->Colors.reserve(vertices);
    mesh->Indices.reserve(indices);
    // Flat on the map, facing up (-z): lit as the ground is.
    mesh->Normals.assign(vertices, {0, 0, -1});
    for (const auto& entry : pending_) {
        // Indices in a source mesh count from its own first vertex, so they are moved up by what
        // is already merged: after a mesh of 4 vertices, index 2 becomes 6.
        const auto base = static_cast<uint32_t>(mesh->Vertices.size());
        const engine::Mesh& m = *entry.Mesh;
        for (size_t i = 0; i < m.Vertices.size(); ++i) {
            mesh->Vertices.push_back(entry.Matrix.MultiplyPoint3x4(m.Vertices[i]));
            mesh->Colors.push_back(i < m.Colors.size() ? m.Colors[i] : engine::Color::White());
        }
        for (const uint32_t index : m.Indices)
            mesh->Indices.push_back(base + index);
    }
    mesh->MarkChanged();
    combined_ = mesh;
    object_.GetComponent<engine::MeshFilter>()->Mesh = mesh;
    object_.GetComponent<engine::MeshRenderer>()->SharedMaterial = material;
    (void)chunkName; // the mesh carries no name of its own in this engine; the object's name says which it is
    pending_.clear();
    pending_.shrink_to_fit();
}

namespace {

/// A speck too small to see: the corner marker of a combined mesh.
const engine::Mesh& CornerMesh()
{
    static const engine::Mesh corner = [] {
        engine::Mesh m;
        m.Vertices = {{0, 0, 0}, {1, 0, 0}, {0, 1, 0}};
        m.Colors = {{0, 0, 0, 0}, {0, 0, 0, 0}, {0, 0, 0, 0}};
        m.Indices = {0, 1, 2};
        return m;
    }();
    return corner;
}

} // namespace

DecorLayerRenderer::DecorLayerRenderer(Core::QmxVideoQuality quality, std::shared_ptr<engine::Material> material)
    : quality_(quality), material_(std::move(material))
{}

void DecorLayerRenderer::Awake()
{
    for (int level = 0; level < 3; ++level) {
        engine::SceneObject& child = Object().AddChild("LOD");
        child.AddComponent<engine::MeshFilter>();
        auto& renderer = child.AddComponent<engine::MeshRenderer>();
        renderer.SortingOrder = SortingOrder;
        renderer.SharedMaterial = material_;
        child.SetActive(false);
        variants_.push_back(std::make_unique<DecorLayerLodVariant>(child, level, quality_));
    }
}

void DecorLayerRenderer::Reset()
{
    decorCount_ = 0;
    for (auto& v : variants_)
        v->Reset();
}

void DecorLayerRenderer::AddDecor(const DecorMeshData& meshData)
{
    ++decorCount_;
    for (auto& v : variants_)
        v->AddDecor(meshData);
}

void DecorLayerRenderer::Materialize(engine::Vec3 boundsMin, engine::Vec3 boundsMax, const std::string& chunkName)
{
    boundsMin_ = boundsMin;
    boundsMax_ = boundsMax;
    for (auto& v : variants_)
        v->Materialize(material_, CornerMesh(), boundsMin, boundsMax, chunkName);
    shown_ = -2; // pick again at the next frame
}

void DecorLayerRenderer::UseOnlySingleLod()
{
    // Taken from the back so that level 0 is left. The child is destroyed first, because its
    // variant holds the reference to it.
    while (variants_.size() > 1) {
        variants_.back()->Object().Destroy();
        variants_.pop_back();
    }
}

void DecorLayerRenderer::LateUpdate()
{
    const engine::Camera* camera = engine::Camera::Main();
    if (!camera || variants_.empty()) return;
    const engine::Vec3 a = camera->WorldToViewportPoint(boundsMin_);
    const engine::Vec3 b = camera->WorldToViewportPoint(boundsMax_);
    const bool behind = a.z <= 0 && b.z <= 0;
    // The larger of the two spans counts; with both corners behind the camera the projected
    // positions are of no use and the share is 0.
    const float share = behind ? 0 : std::max(std::abs(a.y - b.y), std::abs(a.x - b.x));
    int level = -1;
    if (share > NearScreenShare)
        level = 0;
    else if (share > MiddleScreenShare)
        level = 1;
    else if (share > FarScreenShare)
        level = 2;
    // After UseOnlySingleLod only variant 0 is left, so a share of 0.1 gives level 2 and then 0. A
    // level of -1 is kept, and nothing is drawn.
    level = std::min(level, static_cast<int>(variants_.size()) - 1);
    // shown_ is -2 at the start and after Materialize, a value that level never takes, so the next
    // pick gets past this test.
    if (level == shown_) return;
    shown_ = level;
    for (auto& v : variants_)
        v->Object().SetActive(v->Level() == level && v->CombinedMesh() != nullptr);
}

} // namespace QMX::World

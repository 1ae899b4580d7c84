#pragma once
/// Base of everything a camera draws: sorting, material, and world-space geometry kept between frames.

#include <cstdint>
#include <memory>
#include <vector>

#include "engine/math/Matrix4.hpp"
#include "engine/render/Light.hpp"
#include "engine/render/Material.hpp"
#include "engine/scene/Component.hpp"

namespace engine {

/// Triangles in world space, ready to project.
struct WorldGeometry
{
    std::vector<Vec3> Positions;
    std::vector<Color> Colors;
    std::vector<Vec2> UVs;     // texture space with v down, as the device reads it
    std::vector<Vec3> Normals; // filled only for lit geometry; the colours are shaded with them
    std::vector<std::uint32_t> Indices;
    Texture* Image = nullptr;
    bool CullBackFaces = false;
    Vec3 BoundsMin, BoundsMax;
    std::uint64_t Version = 0;

    void Clear();
    void ComputeBounds();
};

class Renderer : public Component
{
public:
    Renderer();
    ~Renderer() override;

    /// Drawn in order of sorting layer, then order in layer, then farthest first.
    int SortingLayer = 0;
    int SortingOrder = 0;
    std::shared_ptr<Material> SharedMaterial;

    /// Values over the shared material for this renderer alone; null clears them.
    void SetPropertyBlock(const MaterialPropertyBlock* block);
    bool HasPropertyBlock() const { return !block_.IsEmpty(); }
    const MaterialPropertyBlock& PropertyBlock() const { return block_; }
    /// The tint geometry gets: the block's "_BaseColor" (else the material's) times the material's MainColor.
    Color EffectiveColor() const;
    /// The material's queue, or the transparent queue without one.
    int RenderQueue() const { return SharedMaterial ? SharedMaterial->RenderQueue : Material::TransparentQueue; }

    /// Geometry in world space, rebuilt only when the shape or the object's placement changed.
    const WorldGeometry& Geometry();
    /// The shape changed: rebuild before the next draw.
    void MarkDirty() { localDirty_ = true; }
    std::uint64_t Serial() const { return serial_; }

    /// Cache of this renderer's projection for the camera that drew it last (used by the render system).
    struct ProjectionCache;
    ProjectionCache& Cache();

protected:
    /// Fills geometry in local space (or world space when UsesWorldSpace()).
    virtual void BuildLocal(WorldGeometry& out) = 0;
    virtual bool UsesWorldSpace() const { return false; }
    /// A version that changes whenever BuildLocal would give something else.
    virtual std::uint64_t LocalVersion() const { return 0; }

    void OnEnable() override;
    void OnDisable() override;

private:
    MaterialPropertyBlock block_;
    const Material* builtMaterial_ = nullptr;
    Color builtTint_ = Color::White();
    Lighting builtLighting_;
    WorldGeometry local_, world_;
    Mat4 builtWith_ = Mat4::Identity();
    std::uint64_t builtVersion_ = ~0ull;
    bool localDirty_ = true;
    bool built_ = false;
    std::uint64_t serial_ = 0;
    std::unique_ptr<ProjectionCache> cache_;
};

class Camera;

/// Every enabled renderer and camera, in the order they were enabled. Main thread only.
class RenderRegistry
{
public:
    static RenderRegistry& Instance();
    const std::vector<Renderer*>& Renderers() const { return renderers_; }
    const std::vector<Camera*>& Cameras() const { return cameras_; }
    void Add(Renderer* r);
    void Remove(Renderer* r);
    void Add(Camera* c);
    void Remove(Camera* c);
    std::uint64_t NextSerial() { return ++serial_; }

private:
    std::vector<Renderer*> renderers_;
    std::vector<Camera*> cameras_;
    std::uint64_t serial_ = 0;
};

} // namespace engine

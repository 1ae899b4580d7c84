/*
 * Builds a renderer's world-space triangles in two cached stages and keeps the registry of what is
 * enabled. Geometry() has BuildLocal fill local_ when the shape, version, material or tint differs
 * from the last build, then derives world_ from it when the placement or lighting differs too. A
 * moved object therefore repeats only the second stage. OnEnable and OnDisable put the renderer in
 * and out of RenderRegistry, which holds plain pointers and owns nothing.
 */
#include "engine/render/Renderer.hpp"

#include <algorithm>

#include "engine/render/Camera.hpp"
#include "engine/render/ProjectionCache.hpp"
#include "engine/render/TextureRepeat.hpp"
#include "engine/scene/SceneObject.hpp"

namespace engine {

// Leaves the bounds and Version alone: Version has to keep counting across rebuilds.
void WorldGeometry::Clear()
{
    Positions.clear();
    Colors.clear();
    UVs.clear();
    Normals.clear();
    Indices.clear();
    Image = nullptr;
    CullBackFaces = false;
}

void WorldGeometry::ComputeBounds()
{
    // front() needs at least one element, so an empty shape gets a box with both corners equal.
    if (Positions.empty()) {
        BoundsMin = BoundsMax = {};
        return;
    }
    BoundsMin = BoundsMax = Positions.front();
    for (const Vec3& p : Positions) {
        BoundsMin = {std::min(BoundsMin.x, p.x), std::min(BoundsMin.y, p.y), std::min(BoundsMin.z, p.z)};
        BoundsMax = {std::max(BoundsMax.x, p.x), std::max(BoundsMax.y, p.y), std::max(BoundsMax.z, p.z)};
    }
}

// The header only declares ProjectionCache, and the unique_ptr to it needs the full type to
// destroy it, so the constructor and destructor are defined here.
Renderer::Renderer() = default;

Renderer::~Renderer()
{
    // The registry must not keep a pointer to a dead renderer; removing one that is already out
    // does nothing.
    RenderRegistry::Instance().Remove(this);
}

void Renderer::OnEnable()
{
    // Each enabling takes a new, higher serial, so a renderer switched off and on again counts as
    // later than those enabled meanwhile.
    serial_ = RenderRegistry::Instance().NextSerial();
    RenderRegistry::Instance().Add(this);
}

void Renderer::OnDisable()
{
    RenderRegistry::Instance().Remove(this);
}

void Renderer::SetPropertyBlock(const MaterialPropertyBlock* block)
{
    // Null becomes an empty block, so clearing and setting share the comparison below, and setting
    // equal values again costs no rebuild.
    MaterialPropertyBlock next = block ? *block : MaterialPropertyBlock{};
    if (next == block_) return;
    block_ = std::move(next);
    MarkDirty();
}

Color Renderer::EffectiveColor() const
{
    if (block_.HasColor(Material::BaseColor)) {
        const Color base = block_.GetColor(Material::BaseColor);
        return SharedMaterial ? SharedMaterial->EffectiveColor(&base) : base;
    }
    return SharedMaterial ? SharedMaterial->EffectiveColor() : Color::White();
}

Renderer::ProjectionCache& Renderer::Cache()
{
    if (!cache_) cache_ = std::make_unique<ProjectionCache>();
    return *cache_;
}

const WorldGeometry& Renderer::Geometry()
{
    const std::uint64_t localVersion = LocalVersion();
    // A swapped material or a changed colour shows in the vertex colours: rebuild for them too.
    const Color tint = EffectiveColor();
    if (localDirty_ || localVersion != builtVersion_ || SharedMaterial.get() != builtMaterial_ ||
        !(tint == builtTint_)) {
        local_.Clear();
        BuildLocal(local_);
        // Cutting needs the finished UVs and happens on the local copy, so a moving object does
        // not pay for it again.
        if (local_.Image && local_.Image->Wrap == TextureWrap::Repeat) CutAtTextureRepeats(local_);
        localDirty_ = false;
        builtVersion_ = localVersion;
        builtMaterial_ = SharedMaterial.get();
        builtTint_ = tint;
        // Forces the second stage even if the matrix and lighting match the last ones.
        built_ = false;
    }
    const engine::Transform& t = Object().Transform();
    const bool lit = !local_.Normals.empty();
    // Unlit geometry compares a default Lighting, so a change of light does not rebuild it.
    const Lighting lighting = lit ? Lighting::For(Object().Layer()) : Lighting{};
    const Mat4 world = UsesWorldSpace() ? Mat4::Identity() : Mat4::TRS(t.Position(), t.Rotation(), t.LossyScale());
    if (built_ && world == builtWith_ && lighting == builtLighting_) return world_;
    world_.Positions.resize(local_.Positions.size());
    for (std::size_t i = 0; i < local_.Positions.size(); ++i)
        world_.Positions[i] = world.MultiplyPoint3x4(local_.Positions[i]);
    // Starts again from the unshaded colours; shading world_.Colors in place would multiply the
    // light in once more at each rebuild.
    world_.Colors = local_.Colors;
    world_.Normals.clear();
    if (lit && local_.Normals.size() == local_.Positions.size()) {
        // Normals go through the inverse transpose of rotation x scale: rotate what the scale divided.
        const Quaternion q = UsesWorldSpace() ? Quaternion::Identity() : t.Rotation();
        // With scale (2, 1, 1) a normal (1, 1, 0) becomes (0.5, 1, 0) before it is rotated and
        // normalised. An axis scaled to 0 gives 0 instead of infinity.
        const Vec3 s = UsesWorldSpace() ? Vec3::One() : t.LossyScale();
        const auto inv = [](float v) { return v != 0 ? 1 / v : 0.0f; };
        world_.Normals.resize(local_.Normals.size());
        world_.Colors.resize(local_.Positions.size(), Color::White());
        for (std::size_t i = 0; i < local_.Normals.size(); ++i) {
            const Vec3 n = local_.Normals[i];
            world_.Normals[i] = (q * Vec3{n.x * inv(s.x), n.y * inv(s.y), n.z * inv(s.z)}).Normalized();
            const Color shade = lighting.Shade(world_.Normals[i]);
            const Color c = world_.Colors[i];
            world_.Colors[i] = {c.r * shade.r, c.g * shade.g, c.b * shade.b, c.a};
        }
    }
    world_.CullBackFaces = local_.CullBackFaces;
    world_.UVs = local_.UVs;
    // Triangles that name vertices a renderer did not make are dropped, never read past the end.
    world_.Indices.clear();
    const auto vertexCount = static_cast<std::uint32_t>(local_.Positions.size());
    // An incomplete triangle at the end is left out: 7 indices give two triangles.
    for (std::size_t t = 0; t + 2 < local_.Indices.size(); t += 3)
        if (local_.Indices[t] < vertexCount && local_.Indices[t + 1] < vertexCount &&
            local_.Indices[t + 2] < vertexCount)
            world_.Indices.insert(world_.Indices.end(), local_.Indices.begin() + t, local_.Indices.begin() + t + 3);
    world_.Image = local_.Image;
    world_.ComputeBounds();
    // Goes up only when world_ was rewritten, so whoever noted the earlier number can tell that
    // its results are stale.
    ++world_.Version;
    builtWith_ = world;
    builtLighting_ = lighting;
    built_ = true;
    return world_;
}

RenderRegistry& RenderRegistry::Instance()
{
    static RenderRegistry registry;
    return registry;
}

void RenderRegistry::Add(Renderer* r)
{
    // Enabling twice must not list a renderer twice.
    if (std::find(renderers_.begin(), renderers_.end(), r) == renderers_.end()) renderers_.push_back(r);
}

void RenderRegistry::Remove(Renderer* r)
{
    std::erase(renderers_, r);
}

void RenderRegistry::Add(Camera* c)
{
    if (std::find(cameras_.begin(), cameras_.end(), c) == cameras_.end()) cameras_.push_back(c);
}

void RenderRegistry::Remove(Camera* c)
{
    std::erase(cameras_, c);
}

} // namespace engine

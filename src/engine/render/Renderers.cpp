/*
 * Fills local geometry for meshes, sprites and lines, each in its own BuildLocal, which
 * Renderer::Geometry() calls with an emptied WorldGeometry. Returning early therefore means that
 * nothing is drawn. The tint from EffectiveColor() is baked into the vertex colours, and UVs are
 * written with v down. Image is a borrowed pointer: the sprite or the material keeps the texture
 * alive.
 */
#include "engine/render/Renderers.hpp"

#include <cmath>

#include "engine/scene/SceneObject.hpp"

namespace engine {
namespace {

Texture* MainTexture(const std::shared_ptr<Material>& m)
{
    return m ? m->MainTexture.get() : nullptr;
}

} // namespace

// ---- mesh ----

std::uint64_t MeshRenderer::LocalVersion() const
{
    const MeshFilter* f = GetComponent<MeshFilter>();
    // 0 stands for no mesh, so taking the mesh away changes the version as well and empties the
    // geometry.
    if (!f || !f->Mesh) return 0;
    // Another mesh object, or the same one edited, both change the version.
    return f->Mesh->Version() * 1000003u ^ reinterpret_cast<std::uintptr_t>(f->Mesh.get());
}

void MeshRenderer::BuildLocal(WorldGeometry& out)
{
    const MeshFilter* f = GetComponent<MeshFilter>();
    if (!f || !f->Mesh || !f->Mesh->IsValid()) return;
    const engine::Mesh& mesh = *f->Mesh;
    const Color tint = EffectiveColor();
    const Vec2 scale = SharedMaterial ? SharedMaterial->TextureScale : Vec2{1, 1};
    const Vec2 offset = SharedMaterial ? SharedMaterial->TextureOffset : Vec2{};
    out.Positions = mesh.Vertices;
    out.Colors.resize(mesh.Vertices.size());
    out.UVs.resize(mesh.Vertices.size());
    for (std::size_t i = 0; i < mesh.Vertices.size(); ++i) {
        // Colours and UVs may be missing altogether, but when present they need one entry per
        // vertex.
        out.Colors[i] = (mesh.Colors.empty() ? Color::White() : mesh.Colors[i]) * tint;
        const Vec3 uv = mesh.UV0.empty() ? Vec3{} : mesh.UV0[i];
        // v is turned over after scale and offset: 0.25 with scale 2 and offset 0.1 gives 0.6,
        // stored as 0.4.
        out.UVs[i] = {uv.x * scale.x + offset.x, 1 - (uv.y * scale.y + offset.y)};
    }
    out.Indices = mesh.Indices;
    out.Image = MainTexture(SharedMaterial);
    // Normals left empty are what tells Geometry() to skip the lighting.
    if (SharedMaterial && SharedMaterial->Lit) out.Normals = mesh.Normals;
    out.CullBackFaces = SharedMaterial && SharedMaterial->CullBackFaces;
}

// ---- sprite ----

void SpriteRenderer::BuildLocal(WorldGeometry& out)
{
    const engine::Sprite& s = sprite_;
    if (!s.Image || s.Width <= 0 || s.Height <= 0 || s.PixelsPerUnit <= 0) return;
    // 64 pixels at 32 per unit make 2 units; a pivot of 0.5 then puts the edges at -1 and 1.
    const float w = s.Width / s.PixelsPerUnit, h = s.Height / s.PixelsPerUnit;
    const float x0 = -s.Pivot.x * w, y0 = -s.Pivot.y * h;
    out.Positions = {{x0, y0, 0}, {x0 + w, y0, 0}, {x0 + w, y0 + h, 0}, {x0, y0 + h, 0}};
    const float tw = static_cast<float>(s.Image->Width()), th = static_cast<float>(s.Image->Height());
    // On a texture 64 wide, X = 16 and Width = 32 span u from 0.25 to 0.75.
    float u0 = s.X / tw, u1 = (s.X + s.Width) / tw;
    // Sprite rectangles count rows from the bottom; the device reads them from the top.
    float v0 = 1 - s.Y / th, v1 = 1 - (s.Y + s.Height) / th;
    // Flipping swaps texture coordinates, not corners, so the quad keeps its place around the
    // pivot and its winding.
    if (flipX_) std::swap(u0, u1);
    if (flipY_) std::swap(v0, v1);
    out.UVs = {{u0, v0}, {u1, v0}, {u1, v1}, {u0, v1}};
    const Color c = color_ * EffectiveColor();
    out.Colors.assign(4, c);
    out.Indices = {0, 2, 1, 0, 3, 2};
    out.Image = s.Image.get();
}

// ---- line ----

void LineRenderer::BuildLocal(WorldGeometry& out)
{
    std::vector<Vec3> pts = points_;
    // Repeating the first point closes the loop with an ordinary segment; two points would only
    // run back over themselves.
    if (loop_ && pts.size() > 2) pts.push_back(pts.front());
    if (pts.size() < 2) return;
    std::vector<float> along(pts.size(), 0);
    for (std::size_t i = 1; i < pts.size(); ++i)
        along[i] = along[i - 1] + Vec3::Distance(pts[i - 1], pts[i]);
    const float total = along.back();
    // Points that all coincide have no direction, and total is a divisor below.
    if (total <= 0) return;
    const Color tint = EffectiveColor();
    const float tile = SharedMaterial ? SharedMaterial->TextureScale.x : 1.0f;

    // Side offsets in the x-y plane, mitred at the joins (capped so sharp turns do not spike).
    auto normalAt = [&](std::size_t i) {
        auto perp = [](Vec3 d) { return Vec3{-d.y, d.x, 0}.Normalized(); };
        const bool closed = loop_ && points_.size() > 2;
        // In a closed line the first and last entries are the same point, so both look across the
        // seam and get the same mitre. The ends of an open line use their only segment.
        const Vec3 in = i > 0 ? (pts[i] - pts[i - 1]) : (closed ? pts[i] - pts[pts.size() - 2] : pts[1] - pts[0]);
        const Vec3 outDir = i + 1 < pts.size() ? (pts[i + 1] - pts[i]) : (closed ? pts[1] - pts[0] : in);
        const Vec3 n1 = perp(in), n2 = perp(outDir);
        Vec3 n = (n1 + n2).Normalized();
        // Where the line doubles back the two perpendiculars cancel out, so the incoming one is
        // used.
        if (n.SqrLength() == 0) n = n1;
        const float cosHalf = Vec3::Dot(n, n1);
        // A right-angle turn has cosHalf of about 0.707 and lengthens the offset to about 1.414,
        // which keeps the width even; the cap stops it at 4.
        return n * (1.0f / std::max(cosHalf, 0.25f));
    };

    // t is the share of the whole line and sets width and colour; u only places the texture.
    auto emitPair = [&](Vec3 p, Vec3 n, float t, float u) {
        const float width = startWidth_ + (endWidth_ - startWidth_) * t;
        const Color c = Color::Lerp(startColor_, endColor_, t) * tint;
        out.Positions.push_back(p + n * (width * 0.5f));
        out.Positions.push_back(p - n * (width * 0.5f));
        out.Colors.push_back(c);
        out.Colors.push_back(c);
        out.UVs.push_back({u, 0});
        out.UVs.push_back({u, 1});
    };
    auto joinQuad = [&] {
        // Joins the last two pairs, so it must directly follow two emitPair calls: with 8 vertices
        // b is 4, giving 4, 6, 5 and 5, 6, 7.
        const auto b = static_cast<std::uint32_t>(out.Positions.size()) - 4;
        out.Indices.insert(out.Indices.end(), {b, b + 2, b + 1, b + 1, b + 2, b + 3});
    };

    for (std::size_t i = 0; i + 1 < pts.size(); ++i) {
        const Vec3 na = normalAt(i), nb = normalAt(i + 1);
        const float la = along[i], lb = along[i + 1];
        if (textureMode_ == LineTextureMode::Stretch) {
            emitPair(pts[i], na, la / total, la / total);
            emitPair(pts[i + 1], nb, lb / total, lb / total);
            joinQuad();
            continue;
        }
        // Tiling: the device cannot repeat a texture, so the segment is cut where each tile ends. Past a few
        // thousand tiles a segment is stretched instead: float steps would stop advancing long before 2^24.
        float from = la * tile;
        const float to = lb * tile;
        // The tests are negated so that a NaN length takes this branch too.
        if (!(to - from < 4096.0f) || !(to < 1e6f)) {
            emitPair(pts[i], na, la / total, 0);
            emitPair(pts[i + 1], nb, lb / total, to - from);
            joinQuad();
            continue;
        }
        // From 0.5 to 2.25 the pieces are 0.5 to 1, 1 to 2 and 2 to 2.25, with u running 0.5 to 1,
        // 0 to 1 and 0 to 0.25. The small tolerance avoids slivers when rounding leaves from just
        // short of a tile's end.
        while (from < to - 1e-6f) {
            const float tileStart = std::floor(from + 1e-6f);
            const float until = std::min(to, tileStart + 1);
            // Turns a texture distance back into a share of the segment: with la = 1, lb = 3 and
            // tile = 2, from = 4 gives 0.5.
            const float fa = (from / tile - la) / std::max(lb - la, 1e-9f);
            const float fb = (until / tile - la) / std::max(lb - la, 1e-9f);
            const Vec3 pa = Vec3::Lerp(pts[i], pts[i + 1], fa), pb = Vec3::Lerp(pts[i], pts[i + 1], fb);
            emitPair(pa, Vec3::Lerp(na, nb, fa), (la + (lb - la) * fa) / total, from - tileStart);
            emitPair(pb, Vec3::Lerp(na, nb, fb), (la + (lb - la) * fb) / total, until - tileStart);
            joinQuad();
            from = until;
        }
    }
    out.Image = MainTexture(SharedMaterial);
}

} // namespace engine

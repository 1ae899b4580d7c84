/*
 * Builds UI meshes on demand and keeps them until something changes. GetMesh is the one place that
 * rebuilds: it clears the mesh, lets the subclass fill it, passes it through the enabled modifiers
 * and raises the version. Setters merely mark the vertices dirty, so several changes before the
 * next GetMesh cost one rebuild. Within a mesh, each run covers a contiguous stretch of indices,
 * so geometry must be added after choosing its texture.
 */
#include "engine/ui/Graphic.hpp"

#include <algorithm>
#include <cmath>
#include <optional>
#include <utility>

#include "engine/ui/Canvas.hpp"
#include "engine/ui/RectTransform.hpp"

namespace engine {

void UiMesh::Clear()
{
    Vertices.clear();
    Indices.clear();
    Runs.clear();
}

void UiMesh::UseTexture(Texture* texture)
{
    if (!Runs.empty() && Runs.back().Image == texture) return;
    // A run that has no triangles yet is given the new texture instead of leaving an empty run
    // behind.
    if (!Runs.empty() && Runs.back().IndexCount == 0) {
        Runs.back().Image = texture;
        return;
    }
    Runs.push_back({texture, static_cast<int>(Indices.size()), 0});
}

int UiMesh::AddVertex(const UiVertex& v)
{
    Vertices.push_back(v);
    return static_cast<int>(Vertices.size()) - 1;
}

void UiMesh::AddIndices(int a, int b, int c)
{
    // Geometry added before any UseTexture goes into a flat-coloured run.
    if (Runs.empty()) Runs.push_back({nullptr, static_cast<int>(Indices.size()), 0});
    Indices.push_back(a);
    Indices.push_back(b);
    Indices.push_back(c);
    Runs.back().IndexCount += 3;
}

void UiMesh::AddQuad(Vec2 min, Vec2 max, Vec2 uvMin, Vec2 uvMax, Color colour)
{
    // uvMin is the texture point at the bottom-left corner (so its v is the larger one).
    const UiVertex q[4] = {{{min.x, min.y}, {uvMin.x, uvMin.y}, colour},
                           {{min.x, max.y}, {uvMin.x, uvMax.y}, colour},
                           {{max.x, max.y}, {uvMax.x, uvMax.y}, colour},
                           {{max.x, min.y}, {uvMax.x, uvMin.y}, colour}};
    AddQuad(q);
}

void UiMesh::AddQuad(const UiVertex (&corners)[4])
{
    const int base = static_cast<int>(Vertices.size());
    for (const auto& v : corners)
        Vertices.push_back(v);
    // The two triangles share the diagonal from corner 0 to corner 2, so the corners must come in
    // order around the quad.
    AddIndices(base, base + 1, base + 2);
    AddIndices(base + 2, base + 3, base);
}

void UiMesh::AddTriangle(const UiVertex& a, const UiVertex& b, const UiVertex& c)
{
    const int i = AddVertex(a);
    AddVertex(b);
    AddVertex(c);
    AddIndices(i, i + 1, i + 2);
}

std::optional<std::pair<Vec2, Vec2>> UiMesh::OpaqueBox() const
{
    // Four vertices and six indices in one untextured run is the shape AddQuad leaves behind.
    if (Runs.size() != 1 || Runs[0].Image || Vertices.size() != 4 || Indices.size() != 6) return std::nullopt;
    Vec2 lo = Vertices[0].Position, hi = lo;
    for (const UiVertex& v : Vertices) {
        if (v.Colour.a < 1) return std::nullopt;
        lo = {std::min(lo.x, v.Position.x), std::min(lo.y, v.Position.y)};
        hi = {std::max(hi.x, v.Position.x), std::max(hi.y, v.Position.y)};
    }
    // Each vertex must lie on a vertical and a horizontal side of the bounds. A rotated quad fails
    // here, as its bounds are larger than the area it covers.
    for (const UiVertex& v : Vertices)
        if ((v.Position.x != lo.x && v.Position.x != hi.x) || (v.Position.y != lo.y && v.Position.y != hi.y))
            return std::nullopt;
    return std::pair{lo, hi};
}

void Graphic::SetColor(Color c)
{
    // An equal colour keeps the mesh and its version, so caches stay valid.
    if (c == color_) return;
    color_ = c;
    verticesDirty_ = true;
}

void Graphic::SetLayoutDirty()
{
    verticesDirty_ = true;
    if (auto* rt = Rect()) rt->MarkLayoutDirty();
}

RectTransform* Graphic::Rect() const
{
    // Looked up once: graphics ask for their rectangle many times a frame.
    if (RectTransform* rt = rect_.Get()) return rt;
    // While the cached reference is null the lookup is repeated, so a rectangle added later is
    // still found.
    rect_ = GetComponent<RectTransform>();
    return rect_.Get();
}

const UiMesh& Graphic::GetMesh()
{
    const RectTransform* rt = Rect();
    const engine::Rect r = rt ? rt->GetRect() : engine::Rect{};
    // Comparing rectangles catches a resize that nobody reported through SetVerticesDirty.
    if (verticesDirty_ || !(r == builtFor_)) {
        mesh_.Clear();
        PopulateMesh(mesh_);
        // Each modifier works on the result of the one before, so their order matters: an outline
        // that follows a shadow outlines the shadow too. The interface has no enabled state, hence
        // the cast to Component.
        for (IMeshModifier* m : Object().GetComponents<IMeshModifier>())
            if (auto* c = dynamic_cast<Component*>(m); c && c->Enabled()) m->ModifyMesh(mesh_);
        builtFor_ = r;
        verticesDirty_ = false;
        ++meshVersion_;
    }
    return mesh_;
}

bool Graphic::Raycast(Vec2 screen) const
{
    const RectTransform* rt = Rect();
    return rt && rt->ContainsScreenPoint(screen);
}

void Graphic::OnEnable()
{
    SetLayoutDirty();
}

void Graphic::OnDisable()
{
    // The mesh is kept as it is; OnEnable marks it dirty when the graphic comes back.
    if (auto* rt = Rect()) rt->MarkLayoutDirty();
}

namespace {

// Copies src triangle by triangle with unshared vertices, so a quad's 4 vertices become 6. A tint
// replaces the colour but multiplies the alpha: 0.5 over a vertex at 0.5 gives 0.25, so a faded
// graphic has an equally faded shadow.
void Append(UiMesh& out, const UiMesh& src, Vec2 offset, const Color* tint)
{
    for (const auto& run : src.Runs) {
        out.UseTexture(run.Image);
        for (int k = run.FirstIndex; k < run.FirstIndex + run.IndexCount; k += 3) {
            UiVertex t[3];
            for (int j = 0; j < 3; ++j) {
                t[j] = src.Vertices[static_cast<std::size_t>(src.Indices[static_cast<std::size_t>(k + j)])];
                t[j].Position += offset;
                if (tint) t[j].Colour = Color{tint->r, tint->g, tint->b, tint->a * t[j].Colour.a};
            }
            out.AddTriangle(t[0], t[1], t[2]);
        }
    }
}

} // namespace

void Shadow::AddCopies(UiMesh& mesh, std::span<const Vec2> offsets) const
{
    // The copy is needed because the mesh is emptied and refilled from it. The original goes in
    // last so that it is drawn over its copies.
    const UiMesh original = mesh;
    mesh.Clear();
    for (Vec2 o : offsets)
        Append(mesh, original, o, &EffectColor);
    Append(mesh, original, {0, 0}, nullptr);
}

void Shadow::ModifyMesh(UiMesh& mesh)
{
    const Vec2 o[1] = {EffectDistance};
    AddCopies(mesh, o);
}

void Outline::ModifyMesh(UiMesh& mesh)
{
    const Vec2 d = EffectDistance;
    // An opaque box over opaque copies shows only the ring around it: drawing just the ring spares a CPU
    // driver filling four hidden copies of a whole panel.
    const auto box = EffectColor.a >= 1 ? mesh.OpaqueBox() : std::nullopt;
    // The ring equals the four copies only if they leave no gap between them. With a box 3 wide
    // and an offset of 2, the copies span -2 to 1 and 2 to 5, so the general path must draw them.
    if (box && box->second.x - box->first.x >= 2 * std::abs(d.x) && box->second.y - box->first.y >= 2 * std::abs(d.y)) {
        const auto [lo, hi] = *box;
        const Vec2 e{std::abs(d.x), std::abs(d.y)};
        const UiMesh original = mesh;
        mesh.Clear();
        mesh.UseTexture(nullptr);
        const Vec2 uv = original.Vertices[0].Uv;
        // The bottom and top strips include the corners; the side strips span just the box's
        // height. Nothing overlaps.
        mesh.AddQuad({lo.x - e.x, lo.y - e.y}, {hi.x + e.x, lo.y}, uv, uv, EffectColor);
        mesh.AddQuad({lo.x - e.x, hi.y}, {hi.x + e.x, hi.y + e.y}, uv, uv, EffectColor);
        mesh.AddQuad({lo.x - e.x, lo.y}, {lo.x, hi.y}, uv, uv, EffectColor);
        mesh.AddQuad({hi.x, lo.y}, {hi.x + e.x, hi.y}, uv, uv, EffectColor);
        Append(mesh, original, {0, 0}, nullptr);
        return;
    }
    const Vec2 o[4] = {{d.x, d.y}, {-d.x, d.y}, {d.x, -d.y}, {-d.x, -d.y}};
    AddCopies(mesh, o);
}

} // namespace engine

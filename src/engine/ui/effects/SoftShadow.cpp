/*
 * Puts a blurred shadow beneath a graphic by rewriting that graphic's mesh. Each setter stores its
 * value and, if it differs from the old one, marks the graphic dirty, so that its mesh is built
 * again and passes through ModifyMesh. That method measures the vertices, empties the mesh, writes
 * the shadow as a solid fan with a fading ring, and appends the original triangles last so that
 * they cover it.
 */
#include "engine/ui/effects/SoftShadow.hpp"

#include <algorithm>
#include <cmath>
#include <numbers>

#include "engine/scene/SceneObject.hpp"
#include "engine/ui/RoundedImage.hpp"

namespace engine {

void SoftShadow::SetEffectColor(Color c)
{
    if (c == color_) return;
    color_ = c;
    Refresh();
}

void SoftShadow::SetEffectDistance(Vec2 d)
{
    if (d == distance_) return;
    distance_ = d;
    Refresh();
}

void SoftShadow::SetSoftness(float s)
{
    // NaN, infinite and negative values become 0 before the comparison, so repeating one leaves
    // the graphic alone.
    s = std::isfinite(s) ? std::max(0.0f, s) : 0.0f;
    if (s == softness_) return;
    softness_ = s;
    Refresh();
}

void SoftShadow::Refresh()
{
    if (auto* graphic = GetComponent<Graphic>()) graphic->SetVerticesDirty();
}

void SoftShadow::ModifyMesh(UiMesh& mesh)
{
    // Past this check a first vertex exists, which the bounds and the shadow's UV rely on.
    if (mesh.Vertices.empty() || color_.a <= 0) return;
    Vec2 lo = mesh.Vertices[0].Position, hi = lo;
    for (const UiVertex& v : mesh.Vertices) {
        lo = {std::min(lo.x, v.Position.x), std::min(lo.y, v.Position.y)};
        hi = {std::max(hi.x, v.Position.x), std::max(hi.y, v.Position.y)};
    }
    lo += distance_;
    hi += distance_;
    const Rect box{lo.x, lo.y, hi.x - lo.x, hi.y - lo.y};
    Vec4 radii{};
    if (const auto* rounded = GetComponent<RoundedImage>()) radii = rounded->CornerRadii();
    // Half the band lies on each side of the edge, capped so its inner side can't cross the box's
    // middle: softness 16 gives 8 on a 100 by 40 box, but 5 on a 100 by 10 one.
    const float half = std::min(softness_ / 2, std::min(box.Width, box.Height) / 2);

    const UiMesh graphic = mesh;
    mesh.Clear();
    mesh.UseTexture(nullptr);
    const Vec2 uv = graphic.Vertices[0].Uv;
    const Color clear{color_.r, color_.g, color_.b, 0};
    // The solid part inside the band, then the band fading to nothing outside the edge: each corner's arcs turn
    // about one centre, at least half the band in from the box's corner.
    const float pi = std::numbers::pi_v<float>;
    const float radius[] = {RoundedImage::DrawnRadius(radii.x, box), RoundedImage::DrawnRadius(radii.y, box),
                            RoundedImage::DrawnRadius(radii.z, box), RoundedImage::DrawnRadius(radii.w, box)};
    const Vec2 cornerOf[] = {{box.X, box.Y + box.Height},
                             {box.X + box.Width, box.Y + box.Height},
                             {box.X + box.Width, box.Y},
                             {box.X, box.Y}};
    const Vec2 inward[] = {{1, -1}, {-1, -1}, {-1, 1}, {1, 1}};
    const float startAngle[] = {pi, pi / 2, 0, -pi / 2};
    const int centre = mesh.AddVertex({{box.X + box.Width / 2, box.Y + box.Height / 2}, uv, color_});
    const int first = static_cast<int>(mesh.Vertices.size());
    for (int k = 0; k < 4; ++k) {
        // With half at 8, a square corner gets reach 8: its inner arc shrinks to a point and its
        // outer arc has radius 16. A corner radius of 20 gives arcs of 12 and 28.
        const float reach = std::max(radius[k], half);
        const Vec2 c = cornerOf[k] + Vec2{inward[k].x * reach, inward[k].y * reach};
        for (int i = 0; i <= ArcSegments; ++i) {
            const float a = startAngle[k] - (pi / 2) * static_cast<float>(i) / ArcSegments;
            const Vec2 d{std::cos(a), std::sin(a)};
            mesh.AddVertex({c + d * (reach - half), uv, color_});
            mesh.AddVertex({c + d * (reach + half), uv, clear});
        }
    }
    const int n = (static_cast<int>(mesh.Vertices.size()) - first) / 2;
    // Four corners of 9 steps make 36 inner and outer pairs; the modulo joins the last pair to the
    // first and closes the ring.
    for (int i = 0; i < n; ++i) {
        const int a = first + 2 * i, b = first + 2 * ((i + 1) % n);
        mesh.AddIndices(centre, a, b);
        mesh.AddIndices(a, a + 1, b + 1);
        mesh.AddIndices(b + 1, b, a);
    }
    // The graphic itself over its shadow.
    for (const UiMesh::Run& run : graphic.Runs) {
        mesh.UseTexture(run.Image);
        const int base = static_cast<int>(mesh.Vertices.size());
        // Only the span of vertices this run uses is copied, and its indices shift to match: with
        // base 73 and lowest 4, index 5 becomes 74.
        int lowest = -1, highest = -1;
        for (int k = run.FirstIndex; k < run.FirstIndex + run.IndexCount; ++k) {
            const int i = graphic.Indices[static_cast<std::size_t>(k)];
            lowest = lowest < 0 ? i : std::min(lowest, i);
            highest = std::max(highest, i);
        }
        if (lowest < 0) continue;
        for (int i = lowest; i <= highest; ++i)
            mesh.AddVertex(graphic.Vertices[static_cast<std::size_t>(i)]);
        for (int k = run.FirstIndex; k + 2 < run.FirstIndex + run.IndexCount; k += 3)
            mesh.AddIndices(base + graphic.Indices[static_cast<std::size_t>(k)] - lowest,
                            base + graphic.Indices[static_cast<std::size_t>(k + 1)] - lowest,
                            base + graphic.Indices[static_cast<std::size_t>(k + 2)] - lowest);
    }
}

} // namespace engine

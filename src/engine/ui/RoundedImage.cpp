/*
 * Builds a rounded rectangle as a triangle fan in the fill colour, with an optional ring of
 * triangles over it for the outline. The setters mark the vertices dirty only when a value
 * changes, and PopulateMesh then works out the shape from the current rectangle. Both parts come
 * from two paths, outer and inner, walked together so that equal indices face each other across
 * the outline.
 */
#include "engine/ui/RoundedImage.hpp"

#include <algorithm>
#include <cmath>
#include <numbers>
#include <vector>

#include "engine/ui/RectTransform.hpp"

namespace engine {

void RoundedImage::SetCornerRadii(Vec4 radii)
{
    if (radii.x == radii_.x && radii.y == radii_.y && radii.z == radii_.z && radii.w == radii_.w) return;
    // Stored as given and limited only when drawn, so a radius cut down in a small rectangle
    // returns in full when it grows.
    radii_ = radii;
    SetVerticesDirty();
}

void RoundedImage::SetOutlineColor(Color c)
{
    if (c == outlineColor_) return;
    outlineColor_ = c;
    SetVerticesDirty();
}

void RoundedImage::SetOutlineWidth(float width)
{
    // Cleaned before the comparison: a negative, infinite or NaN width counts as 0 and triggers no
    // rebuild if it was 0 already.
    width = std::isfinite(width) ? std::max(0.0f, width) : 0.0f;
    if (width == outlineWidth_) return;
    outlineWidth_ = width;
    SetVerticesDirty();
}

float RoundedImage::DrawnRadius(float radius, engine::Rect r)
{
    if (!std::isfinite(radius)) return 0;
    // In a 40 x 20 rectangle a radius of 15 is drawn as 10. The inner max keeps the upper limit
    // from falling below the lower one, which std::clamp requires.
    return std::clamp(radius, 0.0f, std::max(0.0f, std::min(r.Width, r.Height) / 2));
}

void RoundedImage::PopulateMesh(UiMesh& mesh)
{
    const RectTransform* rt = Rect();
    if (!rt) return;
    const engine::Rect r = rt->GetRect();
    if (r.Width <= 0 || r.Height <= 0) return;
    const float left = r.X, right = r.X + r.Width, bottom = r.Y, top = r.Y + r.Height;
    // Texture coordinates run from 0 at the top to 1 at the bottom, against the rectangle's upward
    // y. The divisions rely on the empty-size return above.
    auto vertex = [&](Vec2 p) { return UiVertex{p, {(p.x - left) / r.Width, 1 - (p.y - bottom) / r.Height}, color_}; };
    // The outline path and, a width inside it, the outline's inner edge: each corner keeps its centre while it
    // can, and turns sharp where the width is more than its radius.
    const float w = std::min(outlineWidth_, std::min(r.Width, r.Height) / 2);
    const float pi = std::numbers::pi_v<float>;
    const float radii[] = {DrawnRadius(radii_.x, r), DrawnRadius(radii_.y, r), DrawnRadius(radii_.z, r),
                           DrawnRadius(radii_.w, r)};
    const Vec2 cornerOf[] = {{left, top}, {right, top}, {right, bottom}, {left, bottom}};
    const Vec2 inward[] = {{1, -1}, {-1, -1}, {-1, 1}, {1, 1}};
    // These tables share the radii's corner order. Each arc turns a quarter clockwise from its
    // start, the top-left one from pointing left to pointing up, so the four join into one path.
    const float startAngle[] = {pi, pi / 2, 0, -pi / 2};
    std::vector<Vec2> outer, inner;
    outer.reserve(4 * (ArcSegments + 1));
    inner.reserve(4 * (ArcSegments + 1));
    for (int k = 0; k < 4; ++k) {
        const float radius = radii[k];
        // A sharp corner gives a single point and a round one ArcSegments + 1, which makes 36
        // points when all four are round.
        const int steps = radius > 0 ? ArcSegments : 0;
        const Vec2 centre = cornerOf[k] + Vec2{inward[k].x * radius, inward[k].y * radius};
        const float innerRadius = std::max(radius - w, 0.0f);
        // With radius 10 and width 4 both arcs share a centre and the inner radius is 6. With
        // radius 3 and width 8 the inner radius is 0 and its points all fall on one spot 8 in from
        // both sides, still one for each outer point.
        const float reach = std::max(radius, w);
        const Vec2 innerCentre = cornerOf[k] + Vec2{inward[k].x * reach, inward[k].y * reach};
        for (int i = 0; i <= steps; ++i) {
            const float a = startAngle[k] - (pi / 2) * (steps > 0 ? static_cast<float>(i) / steps : 0.0f);
            const Vec2 d{std::cos(a), std::sin(a)};
            outer.push_back(centre + d * radius);
            inner.push_back(innerCentre + d * innerRadius);
        }
    }
    // A fan from the centre round the outline, clockwise from the top-left corner's arc.
    mesh.UseTexture(nullptr);
    const int centre = mesh.AddVertex(vertex({left + r.Width / 2, bottom + r.Height / 2}));
    const int first = centre + 1;
    for (const Vec2 p : outer)
        mesh.AddVertex(vertex(p));
    const int last = static_cast<int>(mesh.Vertices.size()) - 1;
    for (int i = first; i < last; ++i)
        mesh.AddIndices(centre, i, i + 1);
    // Closes the fan from the last point back to the first.
    mesh.AddIndices(centre, last, first);
    if (w <= 0 || outlineColor_.a <= 0) return;
    // The ring between the two paths, over the fill.
    const int ring = static_cast<int>(mesh.Vertices.size());
    const int n = static_cast<int>(outer.size());
    for (int i = 0; i < n; ++i) {
        UiVertex o = vertex(outer[static_cast<std::size_t>(i)]), in = vertex(inner[static_cast<std::size_t>(i)]);
        // The ring has vertices of its own because the fill's carry the fill colour; sharing them
        // would blend the two colours across the triangles.
        o.Colour = in.Colour = outlineColor_;
        mesh.AddVertex(o);
        mesh.AddVertex(in);
    }
    for (int i = 0; i < n; ++i) {
        // Outer points sit at even offsets and inner ones at odd. The remainder joins the last
        // pair to the first: with n = 36 and i = 35, a is ring + 70 and b is ring.
        const int a = ring + 2 * i, b = ring + 2 * ((i + 1) % n);
        mesh.AddIndices(a, b, b + 1);
        mesh.AddIndices(b + 1, a + 1, a);
    }
}

} // namespace engine

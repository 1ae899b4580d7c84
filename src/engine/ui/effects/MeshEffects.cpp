/*
 * Changes a graphic's mesh in ModifyMesh, using the rectangle of the object the modifier sits on
 * as the frame of reference. The flip and the gradient rewrite existing vertices in place, while
 * the shine adds triangles after them. Only the shine has a clock: its Update advances the
 * position and marks the graphic's vertices dirty so that the mesh is built again.
 */
#include "engine/ui/effects/MeshEffects.hpp"

#include <algorithm>
#include <cmath>

#include "engine/scene/SceneObject.hpp"
#include "engine/ui/RectTransform.hpp"
#include "engine/ui/UiSystem.hpp"

namespace engine {

namespace {

Rect RectOf(const Component& c)
{
    auto* rt = c.GetComponent<RectTransform>();
    return rt ? rt->GetRect() : Rect{};
}

Color Mul(Color a, Color b)
{
    return {a.r * b.r, a.g * b.g, a.b * b.b, a.a * b.a};
}

// Does not limit t itself; the gradient clamps it before the call.
Color Lerp(Color a, Color b, float t)
{
    return {a.r + (b.r - a.r) * t, a.g + (b.g - a.g) * t, a.b + (b.b - a.b) * t, a.a + (b.a - a.a) * t};
}

/// Clips a convex polygon to an axis-aligned rectangle.
std::vector<Vec2> Clip(std::vector<Vec2> poly, Rect r)
{
    // Cuts against one edge at a time, each pass working on the result of the one before. Corners
    // inside are kept, and a crossing point is added where a side changes from in to out or back.
    auto pass = [&](auto inside, auto cross) {
        std::vector<Vec2> out;
        for (size_t i = 0; i < poly.size(); ++i) {
            const Vec2 a = poly[i], b = poly[(i + 1) % poly.size()];
            const bool ia = inside(a), ib = inside(b);
            if (ia) out.push_back(a);
            if (ia != ib) out.push_back(cross(a, b));
        }
        poly = std::move(out);
    };
    // Called only for a side with ends on opposite sides of the line, so b.x - a.x is not zero.
    auto atX = [](float x) {
        return [x](Vec2 a, Vec2 b) { return Vec2{x, a.y + (b.y - a.y) * (x - a.x) / (b.x - a.x)}; };
    };
    auto atY = [](float y) {
        return [y](Vec2 a, Vec2 b) { return Vec2{a.x + (b.x - a.x) * (y - a.y) / (b.y - a.y), y}; };
    };
    const float x0 = r.X, x1 = r.X + r.Width, y0 = r.Y, y1 = r.Y + r.Height;
    pass([x0](Vec2 p) { return p.x >= x0; }, atX(x0));
    if (!poly.empty()) pass([x1](Vec2 p) { return p.x <= x1; }, atX(x1));
    if (!poly.empty()) pass([y0](Vec2 p) { return p.y >= y0; }, atY(y0));
    if (!poly.empty()) pass([y1](Vec2 p) { return p.y <= y1; }, atY(y1));
    return poly;
}

} // namespace

void FlipMeshModifier::ModifyMesh(UiMesh& mesh)
{
    const Rect r = RectOf(*this);
    for (UiVertex& v : mesh.Vertices) {
        // Reflects about the rectangle's middle: with X 10 and width 100, a vertex at 20 moves to
        // 100.
        if (Horizontal) v.Position.x = 2 * r.X + r.Width - v.Position.x;
        if (Vertical) v.Position.y = 2 * r.Y + r.Height - v.Position.y;
    }
}

void GradientMeshModifier::ModifyMesh(UiMesh& mesh)
{
    const Rect r = RectOf(*this);
    for (UiVertex& v : mesh.Vertices) {
        // A rectangle without extent gives 0, so the From colour applies. Example: a quarter of
        // the way along, the default alphas 1 and 0.4 blend to 0.85.
        const float t = Along == Direction::Horizontal ? (r.Width > 0 ? (v.Position.x - r.X) / r.Width : 0)
                                                       : (r.Height > 0 ? (v.Position.y - r.Y) / r.Height : 0);
        v.Colour = Mul(v.Colour, Lerp(From, To, std::clamp(t, 0.0f, 1.0f)));
    }
}

void ShineMeshModifier::Update()
{
    const float cycle = SweepSeconds + PauseSeconds;
    // Without a cycle Position is left alone, which allows a fixed position to be set by hand;
    // otherwise it is overwritten here.
    if (cycle <= 0) return;
    time_ = std::fmod(time_ + UiSystem::DeltaTime(), cycle);
    // With the defaults the cycle is 2.8 seconds: at 0.4 the position is 0.5, and from 0.8 on it
    // stays at 1, where nothing is drawn, until the time wraps.
    Position = std::min(1.0f, time_ / std::max(SweepSeconds, 1e-6f));
    if (auto* g = GetComponent<Graphic>()) g->SetVerticesDirty();
}

void ShineMeshModifier::ModifyMesh(UiMesh& mesh)
{
    if (Position <= 0 || Position >= 1) return;
    const Rect r = RectOf(*this);
    // Example: width and height 100 with the defaults give band 20 and slant 35, so the centre
    // runs from 55 left of the rectangle to 55 right of it, while the band reaches only 27.5 to
    // either side.
    const float band = Width * r.Width, slant = Slant * r.Height;
    // The band's centre runs from wholly left of the rectangle to wholly right of it.
    const float cx = r.X - band - slant + (r.Width + 2 * band + 2 * slant) * Position;
    std::vector<Vec2> poly{{cx - band / 2 - slant / 2, r.Y},
                           {cx + band / 2 - slant / 2, r.Y},
                           {cx + band / 2 + slant / 2, r.Y + r.Height},
                           {cx - band / 2 + slant / 2, r.Y + r.Height}};
    poly = Clip(std::move(poly), r);
    // Fewer than three corners enclose no area, and the fan below needs poly[0].
    if (poly.size() < 3) return;
    // The band is plain colour, so its triangles must not sample the graphic's texture.
    mesh.UseTexture(nullptr);
    const UiVertex first{poly[0], {0, 0}, ShineColor};
    // Clipping keeps the shape convex, so a fan from the first corner fills it: five corners make
    // three triangles.
    for (size_t i = 1; i + 1 < poly.size(); ++i)
        mesh.AddTriangle(first, UiVertex{poly[i], {0, 0}, ShineColor}, UiVertex{poly[i + 1], {0, 0}, ShineColor});
}

} // namespace engine

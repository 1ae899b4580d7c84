#include "engine/ui/RoundedImage.hpp"

#include <algorithm>
#include <cmath>
#include <numbers>

#include "engine/ui/RectTransform.hpp"

namespace engine {

void RoundedImage::SetCornerRadii(Vec4 radii)
{
    if (radii.x == radii_.x && radii.y == radii_.y && radii.z == radii_.z && radii.w == radii_.w) return;
    radii_ = radii;
    SetVerticesDirty();
}

float RoundedImage::DrawnRadius(float radius, engine::Rect r)
{
    if (!std::isfinite(radius)) return 0;
    return std::clamp(radius, 0.0f, std::max(0.0f, std::min(r.Width, r.Height) / 2));
}

void RoundedImage::PopulateMesh(UiMesh& mesh)
{
    const RectTransform* rt = Rect();
    if (!rt) return;
    const engine::Rect r = rt->GetRect();
    if (r.Width <= 0 || r.Height <= 0) return;
    const float left = r.X, right = r.X + r.Width, bottom = r.Y, top = r.Y + r.Height;
    auto vertex = [&](Vec2 p) { return UiVertex{p, {(p.x - left) / r.Width, 1 - (p.y - bottom) / r.Height}, color_}; };
    // A fan from the centre round the outline, clockwise from the top-left corner's arc; each arc turns a
    // quarter about its own centre.
    struct Corner
    {
        float Radius;
        Vec2 Centre;
        float StartAngle;
    };
    const float tl = DrawnRadius(radii_.x, r), tr = DrawnRadius(radii_.y, r), br = DrawnRadius(radii_.z, r),
                bl = DrawnRadius(radii_.w, r);
    const float pi = std::numbers::pi_v<float>;
    const Corner corners[] = {{tl, {left + tl, top - tl}, pi},
                              {tr, {right - tr, top - tr}, pi / 2},
                              {br, {right - br, bottom + br}, 0},
                              {bl, {left + bl, bottom + bl}, -pi / 2}};
    mesh.UseTexture(nullptr);
    const int centre = mesh.AddVertex(vertex({left + r.Width / 2, bottom + r.Height / 2}));
    const int first = centre + 1;
    for (const Corner& c : corners) {
        const int steps = c.Radius > 0 ? ArcSegments : 0;
        for (int i = 0; i <= steps; ++i) {
            const float a = c.StartAngle - (pi / 2) * (steps > 0 ? static_cast<float>(i) / steps : 0.0f);
            mesh.AddVertex(vertex({c.Centre.x + c.Radius * std::cos(a), c.Centre.y + c.Radius * std::sin(a)}));
        }
    }
    const int last = static_cast<int>(mesh.Vertices.size()) - 1;
    for (int i = first; i < last; ++i)
        mesh.AddIndices(centre, i, i + 1);
    mesh.AddIndices(centre, last, first);
}

} // namespace engine

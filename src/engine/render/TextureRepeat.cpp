/*
 * Splits triangles whose texture coordinates span several repeats into pieces that each lie in
 * one. CutAtTextureRepeats walks the mesh and asks CutAtRepeats for each triangle's pieces, then
 * builds a new mesh from them and swaps it in. CutAtRepeats clips the triangle against the four
 * sides of each repeat its bounds cover. Pieces are described by weights of the source corners, so
 * one cut serves positions, coordinates, colours and normals alike.
 */
#include "engine/render/TextureRepeat.hpp"

#include <algorithm>
#include <cmath>

#include "engine/render/Renderer.hpp"

namespace engine {
namespace {

/// A corner of a piece while it is cut: its texture point and its weights of the source corners.
struct Point
{
    Vec2 Uv;
    Vec3 W;
};

Point Lerp(const Point& a, const Point& b, float t)
{
    return {a.Uv + (b.Uv - a.Uv) * t, a.W + (b.W - a.W) * t};
}

/// Keeps the part of `in` where the coordinate `axis` is on the kept side of `edge`.
void Clip(const std::vector<Point>& in, std::vector<Point>& out, int axis, float edge, bool keepAbove)
{
    // Walks the edges a to b in order, keeping each inside corner and adding a point where an edge
    // crosses the line, so the winding survives. `out` is emptied first and must not be the same
    // vector as `in`.
    out.clear();
    const auto value = [axis](const Point& p) { return axis == 0 ? p.Uv.x : p.Uv.y; };
    const auto inside = [&](const Point& p) { return keepAbove ? value(p) >= edge : value(p) <= edge; };
    for (std::size_t i = 0; i < in.size(); ++i) {
        const Point& a = in[i];
        const Point& b = in[(i + 1) % in.size()];
        const bool ia = inside(a), ib = inside(b);
        if (ia) out.push_back(a);
        if (ia != ib) {
            // The divisor is not zero: one end is inside and the other is not, so their values
            // differ. From 0.5 to 1.5 with the edge at 1, t is 0.5.
            const float t = (edge - value(a)) / (value(b) - value(a));
            Point cut = Lerp(a, b, t);
            // Exactly on the line, whatever the float steps gave.
            (axis == 0 ? cut.Uv.x : cut.Uv.y) = edge;
            out.push_back(cut);
        }
    }
}

int FirstRepeat(float lo)
{
    // A coordinate a float step short of a whole number counts as on it: no sliver of the repeat before.
    return static_cast<int>(std::floor(lo + 1e-5f));
}

int LastRepeat(float hi, int first)
{
    // An end exactly on a whole number belongs to the repeat before it: hi = 2 gives 1. The max
    // covers a triangle with no extent, where lo = hi = 1 would otherwise give 0, below its first
    // repeat 1.
    return std::max(first, static_cast<int>(std::ceil(hi - 1e-5f)) - 1);
}

} // namespace

void CutAtRepeats(const Vec2 (&uv)[3], std::vector<RepeatPiece>& out)
{
    const Vec3 corner[3] = {{1, 0, 0}, {0, 1, 0}, {0, 0, 1}};
    const float loU = std::min({uv[0].x, uv[1].x, uv[2].x}), hiU = std::max({uv[0].x, uv[1].x, uv[2].x});
    const float loV = std::min({uv[0].y, uv[1].y, uv[2].y}), hiV = std::max({uv[0].y, uv[1].y, uv[2].y});
    // Infinite bounds have no int value, so the triangle is passed on whole and unshifted before
    // any repeat is worked out.
    if (!std::isfinite(loU + hiU + loV + hiV)) {
        out.push_back({{corner[0], corner[1], corner[2]}, {}, true});
        return;
    }
    const int u0 = FirstRepeat(loU), u1 = LastRepeat(hiU, u0);
    const int v0 = FirstRepeat(loV), v1 = LastRepeat(hiV, v0);
    // Counted in double, since the product of two wide ranges could overflow an int. Bounds of 0.5
    // to 2.5 by 0 to 1 give 3 * 1 = 3.
    const double repeats = (double(u1) - u0 + 1) * (double(v1) - v0 + 1);
    if (repeats == 1 || repeats > MaxRepeatsPerTriangle) {
        out.push_back({{corner[0], corner[1], corner[2]}, {float(u0), float(v0)}, true});
        return;
    }
    std::vector<Point> poly, cut;
    for (int v = v0; v <= v1; ++v)
        for (int u = u0; u <= u1; ++u) {
            // The two vectors take turns as input and output, so after four clips the result is
            // back in `poly`. A repeat within the bounds that the triangle misses ends with fewer
            // than three corners.
            poly = {{uv[0], corner[0]}, {uv[1], corner[1]}, {uv[2], corner[2]}};
            Clip(poly, cut, 0, float(u), true);
            Clip(cut, poly, 0, float(u + 1), false);
            Clip(poly, cut, 1, float(v), true);
            Clip(cut, poly, 1, float(v + 1), false);
            if (poly.size() < 3) continue;
            // A clipped triangle is convex, so a fan from its first corner fills it: five corners
            // make three pieces.
            for (std::size_t k = 1; k + 1 < poly.size(); ++k)
                out.push_back({{poly[0].W, poly[k].W, poly[k + 1].W}, {float(u), float(v)}});
        }
}

void CutAtTextureRepeats(WorldGeometry& g)
{
    const std::size_t n = g.Positions.size();
    // Without one coordinate per position there is nothing to cut by, and the mesh is left as it
    // was.
    if (g.UVs.size() != n) return;
    const bool colours = g.Colors.size() == n, normals = g.Normals.size() == n;
    WorldGeometry cut;
    cut.Image = g.Image;
    cut.CullBackFaces = g.CullBackFaces;
    cut.Positions.reserve(n);
    cut.UVs.reserve(n);
    if (colours) cut.Colors.reserve(n);
    if (normals) cut.Normals.reserve(n);
    cut.Indices.reserve(g.Indices.size());
    // A vertex that whole triangles of one repeat share stays shared: most of a mesh is cut nowhere.
    struct Copy
    {
        Vec2 Shift;
        // Marks a vertex not copied yet. Only the latest shift is remembered, so a vertex used by
        // whole triangles in different repeats is added again when the shift changes.
        std::uint32_t Index = ~0u;
    };
    std::vector<Copy> copies(n);
    std::vector<RepeatPiece> pieces;
    const auto add = [&](std::uint32_t a, std::uint32_t b, std::uint32_t c, Vec3 w, Vec2 shift) {
        cut.Positions.push_back(g.Positions[a] * w.x + g.Positions[b] * w.y + g.Positions[c] * w.z);
        cut.UVs.push_back(InRepeat(g.UVs[a] * w.x + g.UVs[b] * w.y + g.UVs[c] * w.z, shift));
        if (colours) cut.Colors.push_back(g.Colors[a] * w.x + g.Colors[b] * w.y + g.Colors[c] * w.z);
        // A weighted sum of unit normals is shorter than one when they differ, hence the new
        // normalising.
        if (normals) cut.Normals.push_back((g.Normals[a] * w.x + g.Normals[b] * w.y + g.Normals[c] * w.z).Normalized());
        return static_cast<std::uint32_t>(cut.Positions.size() - 1);
    };
    for (std::size_t t = 0; t + 2 < g.Indices.size(); t += 3) {
        const std::uint32_t ids[3] = {g.Indices[t], g.Indices[t + 1], g.Indices[t + 2]};
        // A triangle naming a vertex outside the mesh is dropped, as its positions cannot be read.
        if (ids[0] >= n || ids[1] >= n || ids[2] >= n) continue;
        pieces.clear();
        CutAtRepeats({g.UVs[ids[0]], g.UVs[ids[1]], g.UVs[ids[2]]}, pieces);
        if (pieces.size() == 1 && pieces[0].Whole) {
            const Vec2 shift = pieces[0].Shift;
            for (const std::uint32_t id : ids) {
                Copy& copy = copies[id];
                if (copy.Index == ~0u || !(copy.Shift == shift)) {
                    copy = {shift, add(id, id, id, {1, 0, 0}, shift)};
                }
                cut.Indices.push_back(copy.Index);
            }
            continue;
        }
        // Corners of cut pieces are not shared: each gets a new vertex, even where two pieces
        // meet.
        for (const RepeatPiece& piece : pieces)
            for (const Vec3& w : piece.Corners)
                cut.Indices.push_back(add(ids[0], ids[1], ids[2], w, piece.Shift));
    }
    cut.Version = g.Version;
    // `g` is replaced only now, because `add` reads its vertices throughout the loop.
    g = std::move(cut);
}

} // namespace engine

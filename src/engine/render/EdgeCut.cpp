#include "engine/render/EdgeCut.hpp"

#include <algorithm>

namespace engine {
namespace {

/// Where a projected vertex lies past the target's edges, one bit a side. The edges are pulled in a quarter
/// pixel: no pixel centre is nearer to them, and a vertex on the edge itself could round outside.
struct TargetEdges
{
    float Left, Top, Right, Bottom;

    explicit TargetEdges(float width, float height)
        : Left(0.25f), Top(0.25f), Right(width - 0.25f), Bottom(height - 0.25f)
    {}
    int Outcode(SDL_FPoint p) const
    {
        return int(p.x < Left) | int(p.x > Right) << 1 | int(p.y < Top) << 2 | int(p.y > Bottom) << 3;
    }
    float Inside(SDL_FPoint p, int side) const
    {
        switch (side) {
        case 0:
            return p.x - Left;
        case 1:
            return Right - p.x;
        case 2:
            return p.y - Top;
        default:
            return Bottom - p.y;
        }
    }
    /// A point cut at that side, put exactly on it rather than a rounding beyond it.
    void Snap(SDL_FPoint& p, int side) const
    {
        if (side == 0) p.x = Left;
        if (side == 1) p.x = Right;
        if (side == 2) p.y = Top;
        if (side == 3) p.y = Bottom;
    }
};

} // namespace

SDL_Vertex Between(const SDL_Vertex& a, const SDL_Vertex& b, float s)
{
    const auto mix = [s](Uint8 x, Uint8 y) { return static_cast<Uint8>(x + (y - x) * s + 0.5f); };
    return {
        {a.position.x + (b.position.x - a.position.x) * s, a.position.y + (b.position.y - a.position.y) * s},
        {mix(a.color.r, b.color.r), mix(a.color.g, b.color.g), mix(a.color.b, b.color.b), mix(a.color.a, b.color.a)},
        {a.tex_coord.x + (b.tex_coord.x - a.tex_coord.x) * s, a.tex_coord.y + (b.tex_coord.y - a.tex_coord.y) * s}};
}

void CutAtTargetEdges(std::vector<SDL_Vertex>& vertices, std::vector<int>& indices, std::vector<int>& scratch,
                      float width, float height)
{
    const TargetEdges edges(width, height);
    const auto code = [&](int i) { return edges.Outcode(vertices[static_cast<std::size_t>(i)].position); };
    bool any = false;
    for (std::size_t t = 0; t + 2 < indices.size() && !any; t += 3)
        any = (code(indices[t]) | code(indices[t + 1]) | code(indices[t + 2])) != 0;
    if (!any) return;
    scratch.clear();
    scratch.reserve(indices.size() + indices.size() / 8);
    for (std::size_t t = 0; t + 2 < indices.size(); t += 3) {
        const int a = indices[t], b = indices[t + 1], c = indices[t + 2];
        const int ca = code(a), cb = code(b), cc = code(c);
        if ((ca | cb | cc) == 0) {
            scratch.insert(scratch.end(), {a, b, c});
            continue;
        }
        if (ca & cb & cc) continue;
        // Sutherland-Hodgman against the four edges (a triangle grows to seven corners at most); a corner keeps
        // its index while it stays.
        constexpr int kMax = 8;
        SDL_Vertex poly[kMax], next[kMax];
        int ids[kMax] = {a, b, c}, nextIds[kMax];
        int count = 3;
        for (int k = 0; k < 3; ++k)
            poly[k] = vertices[static_cast<std::size_t>(ids[k])];
        for (int side = 0; side < 4 && count > 0; ++side) {
            int n = 0;
            for (int k = 0; k < count; ++k) {
                const SDL_Vertex &from = poly[k], &to = poly[(k + 1) % count];
                const float df = edges.Inside(from.position, side), dt = edges.Inside(to.position, side);
                if (df >= 0) {
                    next[n] = from;
                    nextIds[n++] = ids[k];
                }
                if ((df >= 0) != (dt >= 0)) {
                    next[n] = Between(from, to, df / (df - dt));
                    edges.Snap(next[n].position, side);
                    nextIds[n++] = -1;
                }
            }
            count = n;
            std::copy(next, next + n, poly);
            std::copy(nextIds, nextIds + n, ids);
        }
        if (count < 3) continue;
        for (int k = 0; k < count; ++k)
            if (ids[k] < 0) {
                vertices.push_back(poly[k]);
                ids[k] = static_cast<int>(vertices.size() - 1);
            }
        for (int k = 1; k + 1 < count; ++k)
            scratch.insert(scratch.end(), {ids[0], ids[k], ids[k + 1]});
    }
    indices.swap(scratch);
}

} // namespace engine

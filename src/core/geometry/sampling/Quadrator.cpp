/*
 * Covers a polygon with small textured quads in three passes. It lays jittered candidate centres
 * in staggered rows from the envelope's minimum corner, intersects them with the polygon in one
 * call, and turns each remaining centre into four vertices and two triangles. The generator is
 * local and freshly seeded, so changing the number or order of draws changes every later tile.
 */
#include "core/geometry/sampling/Quadrator.hpp"

#include <cmath>
#include <stdexcept>

#include "core/geometry/sampling/RandomGenerator.hpp"

namespace QMX::Core {

MeshData Quadrator::GenerateTexturedQuads(GeometryView borders, float quadSize, float step, TileAtlasSize tileAtlas,
                                          int offset, int numberOfTiles)
{
    if (!(quadSize > 0) || !(step > 0)) throw std::invalid_argument("Quad size and step must be positive");
    if (tileAtlas.Columns <= 0 || tileAtlas.Rows <= 0)
        throw std::invalid_argument("The tile atlas must have at least one column and one row");
    MeshData mesh;
    if (!borders || borders.IsEmpty()) return mesh;

    RandomGenerator rng(RandomSeed);
    const float half = quadSize / 2;
    const float spacing = quadSize * step;
    const Envelope env = borders.GetEnvelope();
    const double candidates = std::ceil(static_cast<float>(env.Width() * env.Height() / quadSize / step));
    if (candidates > 50e6) throw std::invalid_argument("Quad size too small for the polygon");

    std::vector<Coord> points;
    points.reserve(static_cast<std::size_t>(candidates));
    double cx = env.minX, cy = env.minY;
    int row = 0;
    for (double i = 0; i < candidates; ++i) {
        cx += spacing;
        if (cx > env.maxX) {
            ++row;
            // With quadSize 10 and step 1, row 1 starts at minX + 5 and row 2 at minX again. The y
            // position comes from the row number, so rounding doesn't add up over many rows.
            cx = env.minX + half * (row % 2);
            cy = env.minY + row * static_cast<double>(spacing);
        }
        const double u = rng.NextDouble(), v = rng.NextDouble();
        // Moves the centre by up to a quarter of a quad either way on each axis: for quadSize 10,
        // from -2.5 to just under 2.5.
        points.push_back({cx + u * half - half / 2, cy + v * half - half / 2});
    }
    // Only centres are tested, so a quad can reach past the border by half its size.
    const Geometry kept = borders.Intersection(Geometry::MakeMultiPoint(points));
    const Geometry boundary = borders.Boundary();
    const auto keptPoints = kept.AllCoordinates();

    const int cols = tileAtlas.Columns, rows = tileAtlas.Rows;
    mesh.Vertices.reserve(keptPoints.size() * 4);
    mesh.Uvs.reserve(keptPoints.size() * 4);
    mesh.Indices.reserve(keptPoints.size() * 6);
    for (std::size_t j = 0; j < keptPoints.size(); ++j) {
        const Coord p = keptPoints[j];
        const bool nearBorder = boundary.Distance(Geometry::MakePoint(p)) < 4;
        // With 8 tiles, a quad near the border draws from 4 to 7 and the others from 0 to 7.
        const int low = nearBorder ? numberOfTiles / 2 : 0;
        const int g = offset + rng.NextInt(low, numberOfTiles);
        const auto x = static_cast<float>(p.x), y = static_cast<float>(p.y);
        const engine::Vec3 corners[4] = {
            {x - half, y + half, 0}, {x + half, y + half, 0}, {x + half, y - half, 0}, {x - half, y - half, 0}};
        // In a 4 x 2 atlas, tile 6 is column 2, row 1, so its UVs start at (0.5, 0.5).
        const float u0 = static_cast<float>(g % cols) / cols, v0 = static_cast<float>(g / cols) / rows;
        for (int k = 0; k < 4; ++k) {
            mesh.Vertices.push_back(corners[k]);
            // Must match the order of the corners above: 1 and 2 are on the right, 0 and 1 at the
            // top.
            mesh.Uvs.push_back(
                {u0 + (k == 1 || k == 2 ? 1.0f / cols : 0.0f), v0 + (k == 0 || k == 1 ? 1.0f / rows : 0.0f)});
        }
        const auto b = static_cast<uint32_t>(4 * j);
        // Both triangles share the diagonal from corner 0 to corner 2 and run clockwise with y
        // pointing up.
        for (uint32_t idx : {b, b + 1, b + 2, b, b + 2, b + 3})
            mesh.Indices.push_back(idx);
    }
    mesh.UvChannel = 0;
    return mesh;
}

} // namespace QMX::Core

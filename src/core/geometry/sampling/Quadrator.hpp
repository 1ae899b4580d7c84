#pragma once
/// A mesh of textured, jittered square tiles covering a polygon (resource patches).

#include "core/geometry/MeshData.hpp"
#include "core/geometry/geos/Geometry.hpp"

namespace QMX::Core {

/// The tile grid of an atlas texture: tile g lies at column g mod Columns, row g div Columns.
struct TileAtlasSize
{
    int Columns = 1;
    int Rows = 1;
};

class Quadrator
{
public:
    /// Seed of the tiling generator, so the same polygon always gets the same tiles.
    static constexpr int RandomSeed = 1234;

    /// Quads of `quadSize` every `quadSize * step` (odd rows shifted by half a quad), jittered, kept where
    /// they meet `borders`; each takes tile `offset + d` with d in [0, numberOfTiles), from the upper half
    /// of the tiles within 4 of the border. UVs on channel 0. Throws std::invalid_argument for sizes that
    /// are not positive or an empty atlas.
    static MeshData GenerateTexturedQuads(GeometryView borders, float quadSize, float step, TileAtlasSize tileAtlas,
                                          int offset, int numberOfTiles);
};

} // namespace QMX::Core

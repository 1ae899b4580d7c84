#pragma once
/// Repeating textures: SDL draws only texture coordinates within 0..1, on its software and its OpenGL renderer
/// alike, so triangles that reach over several repeats are cut where the repeats meet and each piece's
/// coordinates moved into one repeat.

#include <cstdint>
#include <vector>

#include "engine/math/Vector.hpp"

namespace engine {

struct WorldGeometry;

/// One piece of a cut triangle: each corner as weights of the source triangle's three corners, and the whole
/// repeats its coordinates are moved back by.
struct RepeatPiece
{
    Vec3 Corners[3];
    Vec2 Shift;
    bool Whole = false; // the source triangle itself
};

/// Above this many repeats under one triangle it is not cut but drawn with its coordinates held in the
/// texture: float steps stop being exact long before, and the pieces would outnumber what a frame can draw.
inline constexpr int MaxRepeatsPerTriangle = 4096;

/// The pieces of the triangle of these texture coordinates, in its winding, appended to `out`; one piece
/// (the whole triangle) when it lies within one repeat.
void CutAtRepeats(const Vec2 (&uv)[3], std::vector<RepeatPiece>& out);

/// A texture coordinate moved back by `shift` and held within 0..1, which float steps at a cut can overstep.
inline Vec2 InRepeat(Vec2 uv, Vec2 shift)
{
    const auto hold = [](float v) { return v < 0 ? 0.0f : v > 1 ? 1.0f : v; };
    return {hold(uv.x - shift.x), hold(uv.y - shift.y)};
}

/// Cuts every triangle of `g` at its texture's repeats, so its coordinates all lie within 0..1.
void CutAtTextureRepeats(WorldGeometry& g);

} // namespace engine

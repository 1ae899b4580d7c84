/*
 * Checks how triangles whose texture coordinates leave 0..1 are cut at the borders between texture
 * repeats. The first two tests hand single triangles to CutAtRepeats and rebuild each piece from
 * its Corners and Shift, so the result is judged by geometry and not by a fixed list of pieces.
 * The last runs CutAtTextureRepeats on WorldGeometry, which is rewritten in place, and checks that
 * the vertex attributes stay in step with the positions.
 */
#include "engine/render/TextureRepeat.hpp"

#include <cmath>
#include <vector>

#include <gtest/gtest.h>

#include "engine/render/Renderer.hpp"

using namespace engine;

namespace {

// Twice the signed area of abc, with the sign giving the winding: (0,0), (1,0), (0,1) yields 1 and
// the reverse order -1. Nothing is halved, as pieces and whole are measured the same way.
float Cross(Vec2 a, Vec2 b, Vec2 c)
{
    return (b.x - a.x) * (c.y - a.y) - (b.y - a.y) * (c.x - a.x);
}

// Piece corners are weights on the original three corners, so (0.5, 0.5, 0) lands midway between
// uv[0] and uv[1].
Vec2 Blend(const Vec2 (&uv)[3], Vec3 w)
{
    return uv[0] * w.x + uv[1] * w.y + uv[2] * w.z;
}

} // namespace

TEST(TextureRepeat, PiecesCoverTheTriangleOnceEachWithinOneRepeatAndKeepItsWinding)
{
    struct Case
    {
        const char* name;
        Vec2 uv[3];
        // A range, because a strip with four corners may be split in more than one way. Across
        // three along u leaves two such strips and a triangle: 2 + 2 + 1 = 5 at most, one per
        // repeat at least.
        std::size_t minPieces, maxPieces;
    } const cases[] = {
        {"inside one repeat", {{0.1f, 0.1f}, {0.9f, 0.1f}, {0.1f, 0.9f}}, 1, 1},
        {"a later repeat, whole", {{3.2f, -1.8f}, {3.9f, -1.8f}, {3.2f, -1.1f}}, 1, 1},
        {"on the repeat's edges", {{0, 0}, {1, 0}, {0, 1}}, 1, 1},
        {"across three along u", {{0, 0}, {3, 0}, {0, 1}}, 3, 5},
        {"across the corners of nine", {{-0.5f, -0.5f}, {1.5f, -0.5f}, {-0.5f, 1.5f}}, 6, 20},
        {"wound the other way", {{0, 0}, {0, 1}, {2.5f, 0}}, 3, 6},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        std::vector<RepeatPiece> pieces;
        CutAtRepeats(c.uv, pieces);
        EXPECT_GE(pieces.size(), c.minPieces);
        EXPECT_LE(pieces.size(), c.maxPieces);
        const float whole = Cross(c.uv[0], c.uv[1], c.uv[2]);
        float covered = 0;
        for (const RepeatPiece& p : pieces) {
            Vec2 at[3];
            for (int k = 0; k < 3; ++k) {
                at[k] = Blend(c.uv, p.Corners[k]);
                // Taking Shift off must land in 0..1, give or take rounding. The later repeat
                // needs (3, -2): u 3.2..3.9 and v -1.8..-1.1 both become 0.2..0.9.
                const Vec2 moved = at[k] - p.Shift;
                EXPECT_GE(moved.x, -1e-4f);
                EXPECT_LE(moved.x, 1 + 1e-4f);
                EXPECT_GE(moved.y, -1e-4f);
                EXPECT_LE(moved.y, 1 + 1e-4f);
            }
            const float area = Cross(at[0], at[1], at[2]);
            // The product also works for a negative whole, as in the last case (-2.5), and lets a
            // piece without area pass.
            EXPECT_GE(area * whole, 0) << "a piece keeps the triangle's winding";
            covered += area;
        }
        // With no piece flipped, a gap would lower the sum and an overlap would raise it.
        EXPECT_NEAR(covered, whole, 1e-4f);
    }
}

TEST(TextureRepeat, ATriangleOverTooManyRepeatsStaysWholeWithCoordinatesInTheTexture)
{
    std::vector<RepeatPiece> pieces;
    CutAtRepeats({{0, 0}, {1e6f, 0}, {0, 1}}, pieces);
    ASSERT_EQ(pieces.size(), 1u);
    EXPECT_TRUE(pieces[0].Whole);
    // One Shift cannot bring a million repeats into 0..1, so InRepeat has to hold the coordinate
    // there.
    const Vec2 held = InRepeat({1e6f, 0.5f}, pieces[0].Shift);
    EXPECT_LE(held.x, 1);
    EXPECT_GE(held.x, 0);
    pieces.clear();
    // NaN compares false with every border, yet the call must still end and give one piece.
    CutAtRepeats({{0, 0}, {NAN, 0}, {0, 1}}, pieces);
    EXPECT_EQ(pieces.size(), 1u);
}

TEST(TextureRepeat, GeometryIsCutWithItsColoursAndNormalsAndSharesVerticesWithinARepeat)
{
    // Two quads side by side, u 0..1 and 1..2: whole within their repeats, sharing the vertices of each.
    WorldGeometry g;
    g.Positions = {{0, 0, 0}, {1, 0, 0}, {2, 0, 0}, {0, 1, 0}, {1, 1, 0}, {2, 1, 0}};
    g.UVs = {{0, 0}, {1, 0}, {2, 0}, {0, 1}, {1, 1}, {2, 1}};
    g.Colors = {Color::White(), Color::White(), {1, 0, 0, 1}, Color::White(), Color::White(), {1, 0, 0, 1}};
    g.Normals.assign(6, {0, 0, -1});
    g.Indices = {0, 4, 1, 0, 3, 4, 1, 5, 2, 1, 4, 5};
    CutAtTextureRepeats(g);
    EXPECT_EQ(g.Indices.size(), 12u) << "no triangle needed cutting";
    EXPECT_EQ(g.Positions.size(), 8u) << "the middle column is drawn in both repeats: once as u 1, once as u 0";
    ASSERT_EQ(g.Colors.size(), g.Positions.size());
    ASSERT_EQ(g.Normals.size(), g.Positions.size());
    for (const Vec2 uv : g.UVs) {
        EXPECT_GE(uv.x, 0);
        EXPECT_LE(uv.x, 1);
    }

    // One triangle over u 0..4: four repeats at least, the colour blended where it is cut.
    WorldGeometry wide;
    wide.Positions = {{0, 0, 0}, {4, 0, 0}, {0, 1, 0}};
    wide.UVs = {{0, 0}, {4, 0}, {0, 1}};
    // Red is x / 4 at all three corners, so a blend along a cut must keep that: 0.25 at x 1.
    wide.Colors = {{0, 0, 0, 1}, {1, 1, 1, 1}, {0, 0, 0, 1}};
    wide.Indices = {0, 1, 2};
    CutAtTextureRepeats(wide);
    EXPECT_GE(wide.Indices.size() / 3, 4u);
    for (std::size_t i = 0; i < wide.Positions.size(); ++i)
        EXPECT_NEAR(wide.Colors[i].r, wide.Positions[i].x / 4, 1e-4f) << "colours follow the position";
}

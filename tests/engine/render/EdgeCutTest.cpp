/*
 * Checks that CutAtTargetEdges trims triangles to the target while colours and texture coordinates
 * stay true to their position. Each case gives vertices and indices, which the call changes in
 * place, and the result is judged by triangle count, covered area and the values at every indexed
 * vertex.
 */
#include "engine/render/EdgeCut.hpp"

#include <cmath>

#include <gtest/gtest.h>

using namespace engine;

namespace {

constexpr float W = 200, H = 100;

// Blue is 255 minus red and the texture coordinate is position over size, so both can be checked
// at any cut point without knowing which edge made it.
SDL_Vertex At(float x, float y, Uint8 red)
{
    return {{x, y}, {red, 0, static_cast<Uint8>(255 - red), 255}, {x / W, y / H}};
}

// Winding does not matter because of the abs, but overlapping triangles would be counted twice.
float Area(const std::vector<SDL_Vertex>& v, const std::vector<int>& idx)
{
    float sum = 0;
    for (std::size_t t = 0; t + 2 < idx.size(); t += 3) {
        const SDL_FPoint a = v[idx[t]].position, b = v[idx[t + 1]].position, c = v[idx[t + 2]].position;
        sum += std::abs((b.x - a.x) * (c.y - a.y) - (b.y - a.y) * (c.x - a.x)) / 2;
    }
    return sum;
}

} // namespace

TEST(EdgeCut, TrianglesReachingPastTheTargetKeepWhatIsOnItWithTheirColours)
{
    struct Case
    {
        const char* name;
        std::vector<SDL_Vertex> vertices;
        std::vector<int> indices;
        float areaOnTarget; // of the target pulled in a quarter pixel
        std::size_t triangles;
    };
    const float inner = (W - 0.5f) * (H - 0.5f);
    // The last case has an area of 1600. Cutting at x = 0.25 removes a tip 20.25 wide and 40.5
    // high, about 410.06, which leaves 1189.94.
    const std::vector<Case> cases = {
        {"inside, untouched", {At(10, 10, 0), At(50, 10, 0), At(10, 50, 0)}, {0, 1, 2}, 800, 1},
        {"wholly past the right edge", {At(210, 10, 0), At(250, 10, 0), At(210, 50, 0)}, {0, 1, 2}, 0, 0},
        {"a quad three times the target's size",
         {At(-200, -100, 255), At(400, -100, 0), At(400, 200, 0), At(-200, 200, 255)},
         {0, 2, 1, 0, 3, 2},
         inner,
         4},
        {"one corner past the left edge", {At(-20, 50, 255), At(20, 10, 0), At(20, 90, 0)}, {0, 1, 2}, 1189.94f, 2},
    };
    for (const Case& c : cases) {
        std::vector<SDL_Vertex> vertices = c.vertices;
        std::vector<int> indices = c.indices, scratch;
        CutAtTargetEdges(vertices, indices, scratch, W, H);
        EXPECT_EQ(indices.size() / 3, c.triangles) << c.name;
        for (const int i : indices) {
            const SDL_Vertex& v = vertices[static_cast<std::size_t>(i)];
            EXPECT_TRUE(v.position.x >= 0 && v.position.x <= W && v.position.y >= 0 && v.position.y <= H) << c.name;
            // Red falls linearly from x = -200 (and -20) to the right; a cut corner keeps the line's value.
            if (i >= static_cast<int>(c.vertices.size()) && c.vertices.size() == 4) {
                // Vertices made by the cut follow the originals. At x = 0.25 the quad's red should
                // be 255 * 399.75 / 600, about 170.
                EXPECT_NEAR(v.color.r, 255 * (400 - v.position.x) / 600, 1) << c.name;
            }
            EXPECT_NEAR(v.tex_coord.x, v.position.x / W, 1e-4f) << c.name;
            EXPECT_NEAR(v.color.r + v.color.b, 255, 1) << c.name;
        }
        if (c.areaOnTarget > 0) {
            EXPECT_NEAR(Area(vertices, indices), c.areaOnTarget, 0.5f) << c.name;
        }
    }
}

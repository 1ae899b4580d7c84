/*
 * Checks the modifiers that rewrite an image's mesh: mirroring, a colour gradient and a moving
 * shine band. Each test builds a quad, adds a modifier, marks the vertices dirty and reads the
 * mesh again; without that mark a cached mesh could be compared.
 */
#include "engine/ui/effects/MeshEffects.hpp"

#include "UiFixture.hpp"
#include "engine/ui/Image.hpp"

using namespace engine;
using engine::test::UiFixture;

namespace {

struct MeshEffectsTest : UiFixture
{
    // The centred pivot puts local positions around zero, from -100 to 100 and -50 to 50 by
    // default. The tests depend on this for mirroring, for telling bottom from top and for the
    // bounds. The update lays the rectangle out before a mesh is read.
    Image& Quad(Vec2 size = {200, 100})
    {
        RectTransform& rt = Rect(*canvasObject, "Quad", {0.5f, 0.5f}, {0.5f, 0.5f}, {0.5f, 0.5f}, {0, 0}, size);
        auto& image = rt.Object().AddComponent<Image>();
        ui.Update(0);
        return image;
    }
};

TEST_F(MeshEffectsTest, FlipMirrorsPositionsAndKeepsTexturePlaces)
{
    Image& image = Quad();
    // Has to be a copy, since the mesh is rebuilt below and a reference could then show the
    // flipped one.
    const UiMesh plain = image.GetMesh();
    image.Object().AddComponent<FlipMeshModifier>();
    image.SetVerticesDirty();
    const UiMesh& flipped = image.GetMesh();
    ASSERT_EQ(flipped.Vertices.size(), plain.Vertices.size());
    for (size_t i = 0; i < plain.Vertices.size(); ++i) {
        EXPECT_FLOAT_EQ(flipped.Vertices[i].Position.x, -plain.Vertices[i].Position.x);
        EXPECT_FLOAT_EQ(flipped.Vertices[i].Position.y, plain.Vertices[i].Position.y);
        EXPECT_EQ(flipped.Vertices[i].Uv, plain.Vertices[i].Uv);
    }
}

TEST_F(MeshEffectsTest, GradientBlendsFromBottomToTop)
{
    Image& image = Quad();
    auto& gradient = image.Object().AddComponent<GradientMeshModifier>();
    gradient.From = {1, 0, 0, 1};
    gradient.To = {0, 0, 1, 1};
    image.SetVerticesDirty();
    for (const UiVertex& v : image.GetMesh().Vertices) {
        EXPECT_EQ(v.Colour, v.Position.y < 0 ? (Color{1, 0, 0, 1}) : (Color{0, 0, 1, 1}));
    }
}

TEST_F(MeshEffectsTest, ShineBandStaysInsideTheRectangleAndOnlyWhileSweeping)
{
    Image& image = Quad();
    const size_t plain = image.GetMesh().Vertices.size();
    auto& shine = image.Object().AddComponent<ShineMeshModifier>();
    shine.Position = 0;
    image.SetVerticesDirty();
    EXPECT_EQ(image.GetMesh().Vertices.size(), plain);
    shine.Position = 0.5f;
    image.SetVerticesDirty();
    const UiMesh& mesh = image.GetMesh();
    ASSERT_GT(mesh.Vertices.size(), plain);
    // The band's vertices follow the image's own, so checking starts at the old count.
    for (size_t i = plain; i < mesh.Vertices.size(); ++i) {
        EXPECT_GE(mesh.Vertices[i].Position.x, -100.01f);
        EXPECT_LE(mesh.Vertices[i].Position.x, 100.01f);
        EXPECT_GE(mesh.Vertices[i].Position.y, -50.01f);
        EXPECT_LE(mesh.Vertices[i].Position.y, 50.01f);
    }
}

} // namespace

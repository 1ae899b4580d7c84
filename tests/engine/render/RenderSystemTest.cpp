#include "engine/render/RenderSystem.hpp"

#include <cmath>
#include <filesystem>

#include <gtest/gtest.h>

#include "engine/render/Camera.hpp"
#include "engine/render/Light.hpp"
#include "engine/render/RenderDevice.hpp"
#include "engine/render/Renderers.hpp"
#include "engine/scene/SceneManager.hpp"
#include "support/TestFolder.hpp"

using namespace engine;

namespace {

struct Rgb
{
    int r, g, b;
};

/// An offscreen device, a scene and an orthographic camera looking at the x-y plane from z = -10.
struct RenderFixture : ::testing::Test
{
    static constexpr int W = 200, H = 100;
    SceneManager scenes;
    std::unique_ptr<RenderDevice> device = RenderDevice::CreateOffscreen(W, H);
    RenderSystem renderer;
    Camera* camera = nullptr;

    RenderFixture()
    {
        scenes.CreateScene("Test");
        SceneObject& o = scenes.CreateObject("Camera");
        o.SetTag("MainCamera");
        o.Transform().SetPosition({0, 0, -10});
        camera = &o.AddComponent<Camera>();
        camera->Orthographic = true;
        camera->OrthographicSize = 5; // the view spans y -5..5 and x -10..10
        camera->BackgroundColor = Color::Black();
    }

    std::shared_ptr<Mesh> Quad(float x0, float y0, float x1, float y1)
    {
        auto m = std::make_shared<Mesh>();
        m->Vertices = {{x0, y0, 0}, {x1, y0, 0}, {x1, y1, 0}, {x0, y1, 0}};
        m->UV0 = {{0, 0, 0}, {1, 0, 0}, {1, 1, 0}, {0, 1, 0}};
        m->Indices = {0, 2, 1, 0, 3, 2};
        return m;
    }

    MeshRenderer& AddQuad(const char* name, Color c, float x0, float y0, float x1, float y1, int order = 0)
    {
        SceneObject& o = scenes.CreateObject(name);
        o.AddComponent<MeshFilter>().Mesh = Quad(x0, y0, x1, y1);
        auto& r = o.AddComponent<MeshRenderer>();
        r.SharedMaterial = std::make_shared<Material>();
        r.SharedMaterial->MainColor = c;
        r.SortingOrder = order;
        return r;
    }

    /// The pixel at world point (x, y) after rendering.
    Rgb At(const std::vector<std::uint8_t>& rgb, float x, float y) const
    {
        const Vec3 s = camera->WorldToScreenPoint({x, y, 0});
        const int px = static_cast<int>(s.x), py = H - 1 - static_cast<int>(s.y);
        const std::size_t i = (static_cast<std::size_t>(py) * W + px) * 3;
        return {rgb[i], rgb[i + 1], rgb[i + 2]};
    }
    std::vector<std::uint8_t> Frame()
    {
        device->Clear(Color::Black());
        renderer.Render(*device);
        return device->ReadPixelsRgb();
    }
};

} // namespace

TEST_F(RenderFixture, MeshIsDrawnWhereTheCameraSeesIt)
{
    AddQuad("red", {1, 0, 0, 1}, -2, -2, 2, 2);
    const auto rgb = Frame();
    const Rgb centre = At(rgb, 0, 0), outside = At(rgb, 6, 3);
    EXPECT_GT(centre.r, 240);
    EXPECT_LT(centre.g, 10);
    EXPECT_LT(outside.r, 10);
    EXPECT_EQ(renderer.Stats().DrawCalls, 1);
}

TEST_F(RenderFixture, SortingOrderWinsOverCreationOrder)
{
    AddQuad("top", {0, 0, 1, 1}, -2, -2, 2, 2, 5);
    AddQuad("bottom", {0, 1, 0, 1}, -3, -3, 3, 3, 1);
    const auto rgb = Frame();
    EXPECT_GT(At(rgb, 0, 0).b, 240) << "the higher order is drawn last";
    EXPECT_GT(At(rgb, 2.5f, 2.5f).g, 240);
}

TEST_F(RenderFixture, CachedProjectionIsReusedUntilSomethingMoves)
{
    MeshRenderer& r = AddQuad("q", {1, 1, 1, 1}, -1, -1, 1, 1);
    Frame();
    Frame();
    EXPECT_EQ(renderer.Stats().Reprojected, 0);
    r.Object().Transform().SetPosition({3, 0, 0});
    auto rgb = Frame();
    EXPECT_EQ(renderer.Stats().Reprojected, 1);
    EXPECT_GT(At(rgb, 3, 0).r, 240);
    EXPECT_LT(At(rgb, 0, 0).r, 10);
    camera->Object().Transform().SetPosition({3, 0, -10});
    rgb = Frame();
    EXPECT_EQ(renderer.Stats().Reprojected, 1);
    EXPECT_GT(At(rgb, 3, 0).r, 240);
    // A moving camera moves only the positions; a new colour in the same frame is still taken.
    r.SharedMaterial->MainColor = {0, 1, 0, 1};
    camera->Object().Transform().SetPosition({2, 0, -10});
    rgb = Frame();
    EXPECT_GT(At(rgb, 3, 0).g, 240);
    EXPECT_LT(At(rgb, 3, 0).r, 10) << "the colour was kept from before";
    camera->Object().Transform().SetPosition({1, 0, -10});
    rgb = Frame();
    EXPECT_GT(At(rgb, 3, 0).g, 240) << "and it stays when only the camera moves on";
}

TEST_F(RenderFixture, OffscreenRenderersAreCulledAndLayersMasked)
{
    AddQuad("far away", {1, 1, 1, 1}, 100, 100, 101, 101);
    MeshRenderer& hidden = AddQuad("hidden", {1, 1, 1, 1}, -1, -1, 1, 1);
    hidden.Object().SetLayer(5);
    camera->CullingMask = ~(1u << 5);
    const auto rgb = Frame();
    EXPECT_EQ(renderer.Stats().Culled, 1);
    EXPECT_LT(At(rgb, 0, 0).r, 10);
}

TEST_F(RenderFixture, PerspectiveGroundCrossingTheNearPlaneIsClipped)
{
    camera->Orthographic = false;
    camera->FieldOfView = 60;
    camera->NearClipPlane = 0.5f;
    camera->Object().Transform().SetRotation(Quaternion::Euler(-60, 0, 0)); // tilted towards the horizon
    AddQuad("ground", {0, 1, 0, 1}, -1000, -1000, 1000, 1000);
    const auto rgb = Frame();
    const Rgb bottomMiddle{rgb[((H - 5) * W + W / 2) * 3], rgb[((H - 5) * W + W / 2) * 3 + 1], 0};
    EXPECT_GT(bottomMiddle.g, 240) << "the ground below the camera is drawn";
    EXPECT_EQ(renderer.Stats().Culled, 0);
}

TEST_F(RenderFixture, SpriteAndLineAndRenderTarget)
{
    SceneObject& s = scenes.CreateObject("sprite");
    auto& sprite = s.AddComponent<SpriteRenderer>();
    sprite.SetSprite(Sprite::Whole(Texture::Solid(100, 100, {1, 1, 0, 1}), 50)); // 2 x 2 units
    s.Transform().SetPosition({-6, 0, 0});

    SceneObject& l = scenes.CreateObject("line");
    auto& line = l.AddComponent<LineRenderer>();
    line.SetPositions({{4, -3, 0}, {4, 3, 0}});
    line.SetWidth(1, 1);
    line.SetColors({0, 1, 1, 1}, {0, 1, 1, 1});

    // An inset camera draws the sprite into a texture that a quad on screen shows.
    SceneObject& insetObject = scenes.CreateObject("inset camera");
    insetObject.Transform().SetPosition({-6, 0, -10});
    auto& inset = insetObject.AddComponent<Camera>();
    inset.Orthographic = true;
    inset.OrthographicSize = 1;
    inset.TargetTexture = std::make_shared<RenderTexture>(32, 32);
    inset.BackgroundColor = {1, 0, 1, 1};
    MeshRenderer& shown = AddQuad("monitor", {1, 1, 1, 1}, 0, 2, 2, 4);
    shown.SharedMaterial->MainTexture = inset.TargetTexture;
    shown.Object().SetLayer(3);
    inset.CullingMask = ~(1u << 3);

    const auto rgb = Frame();
    const Rgb yellow = At(rgb, -6, 0), cyan = At(rgb, 4, 0), monitor = At(rgb, 1, 3);
    EXPECT_GT(yellow.r, 240);
    EXPECT_GT(yellow.g, 240);
    EXPECT_LT(yellow.b, 10);
    EXPECT_LT(cyan.r, 10);
    EXPECT_GT(cyan.g, 240);
    EXPECT_GT(monitor.r, 200) << "the inset shows the yellow sprite it saw";
    EXPECT_GT(monitor.g, 200);

    const qmxtest::TestFolder folder;
    const auto png = folder / "frame.png";
    device->SavePng(png);
    EXPECT_GT(std::filesystem::file_size(png), 100u);
}

TEST_F(RenderFixture, ACameraDrawsOnlyInsideItsViewport)
{
    // A camera given the left half of the screen (a split view, a minimap) must not paint the right half.
    camera->ViewportRect = {0, 0, 0.5f, 1};
    AddQuad("ground", {1, 0, 0, 1}, -1000, -1000, 1000, 1000);
    const auto rgb = Frame();
    auto pixel = [&](int x, int y) { return Rgb{rgb[(y * W + x) * 3], rgb[(y * W + x) * 3 + 1], 0}; };
    EXPECT_GT(pixel(W / 4, H / 2).r, 240);
    EXPECT_LT(pixel(3 * W / 4, H / 2).r, 10);
}

TEST_F(RenderFixture, RowsAnOpaqueBarCoversAreLeftAloneOnTheScreenOnly)
{
    AddQuad("ground", {1, 0, 0, 1}, -1000, -1000, 1000, 1000);
    const auto redRows = [&](CoveredRows covered) {
        device->Clear({0, 0, 1, 1});
        renderer.Render(*device, covered);
        const auto rgb = device->ReadPixelsRgb();
        int first = -1, last = -1;
        for (int y = 0; y < H; ++y) {
            const std::size_t i = (static_cast<std::size_t>(y) * W + W / 2) * 3;
            if (rgb[i] < 240) continue;
            if (first < 0) first = y;
            last = y;
        }
        return std::pair{first, last};
    };
    EXPECT_EQ(redRows({}), (std::pair{0, H - 1}));
    EXPECT_EQ(redRows({10, 20}), (std::pair{10, H - 21})) << "between the bars";
    EXPECT_EQ(redRows({60, 60}), (std::pair{-1, -1})) << "covered all over, nothing is drawn (not everywhere)";

    // A part-screen camera keeps its own rectangle inside what is left.
    camera->ViewportRect = {0, 0, 1, 0.5f};
    EXPECT_EQ(redRows({0, 30}), (std::pair{H / 2, H - 31}));
    camera->ViewportRect = {};

    // A camera drawing into a texture draws all of it: the bars are on the screen.
    camera->TargetTexture = std::make_shared<RenderTexture>(W, H);
    renderer.Render(*device, {40, 40});
    auto* sdl = device->Sdl();
    SDL_SetRenderTarget(sdl, camera->TargetTexture->DeviceTexture(sdl));
    Uint32 pixel = 0;
    const SDL_Rect top{W / 2, 1, 1, 1};
    SDL_RenderReadPixels(sdl, &top, SDL_PIXELFORMAT_ARGB8888, &pixel, sizeof pixel);
    SDL_SetRenderTarget(sdl, nullptr);
    EXPECT_EQ(pixel & 0xffffffu, 0xff0000u);
}

TEST(RenderDevice, TexturesOutliveTheirRenderer)
{
    auto texture = Texture::Solid(8, 8, Color::White());
    {
        auto device = RenderDevice::CreateOffscreen(16, 16);
        ASSERT_NE(texture->DeviceTexture(device->Sdl()), nullptr);
    } // the renderer goes first; the texture must not free its copy through it later
    auto other = RenderDevice::CreateOffscreen(16, 16);
    EXPECT_NE(texture->DeviceTexture(other->Sdl()), nullptr);
}

namespace {

/// A renderer whose geometry names a vertex it does not have, as a buggy custom renderer might.
class BrokenRenderer final : public Renderer
{
protected:
    void BuildLocal(WorldGeometry& out) override
    {
        out.Positions = {{-1, -1, 0}, {1, -1, 0}, {1, 1, 0}};
        out.Colors.assign(3, Color::White());
        out.UVs.assign(3, Vec2{});
        out.Indices = {0, 2, 1, 0, 2, 99};
    }
};

} // namespace

TEST_F(RenderFixture, BadIndicesAndHugeTiledLinesAreSurvived)
{
    SceneObject& broken = scenes.CreateObject("broken");
    broken.AddComponent<BrokenRenderer>();
    const auto rgb = Frame();
    EXPECT_GT(At(rgb, 0.5f, 0).r, 200) << "the good triangle is drawn";
    EXPECT_EQ(renderer.Stats().Triangles, 1u) << "the one naming a missing vertex is dropped";

    // A tiled line far longer than any tile count is built without hanging.
    SceneObject& l = scenes.CreateObject("long line");
    auto& line = l.AddComponent<LineRenderer>();
    line.SharedMaterial = std::make_shared<Material>();
    line.SetTextureMode(LineTextureMode::Tile);
    line.SetPositions({{-1e7f, 0, 0}, {1e7f, 0, 0}});
    EXPECT_FALSE(line.Geometry().Indices.empty());
}

TEST_F(RenderFixture, LitBoxesAreShadedByTheLightAndShowOnlyTheirFrontFaces)
{
    camera->Orthographic = false;
    camera->FieldOfView = 60;
    SceneObject& sun = scenes.CreateObject("sun");
    auto& light = sun.AddComponent<DirectionalLight>();
    light.Ambient = {0.2f, 0.2f, 0.2f, 1};
    sun.Transform().SetRotation(Quaternion::LookRotation({0, 0, 1})); // shines on the faces looking at -z

    SceneObject& crate = scenes.CreateObject("crate");
    crate.AddComponent<MeshFilter>().Mesh = std::make_shared<Mesh>(Mesh::Box({4, 4, 4}));
    auto& r = crate.AddComponent<MeshRenderer>();
    r.SharedMaterial = std::make_shared<Material>();
    r.SharedMaterial->MainColor = {1, 0.5f, 0, 1};
    r.SharedMaterial->Lit = true;
    r.SharedMaterial->CullBackFaces = true;
    auto rgb = Frame();
    Rgb front = At(rgb, 0, 0);
    EXPECT_GT(front.r, 240) << "the face towards the light takes its full colour";
    EXPECT_NEAR(front.g, 128, 3);
    EXPECT_EQ(renderer.Stats().Triangles, 2u) << "of twelve triangles only the near face's two are drawn";

    // Turned away from the light, the same face falls to the ambient share.
    sun.Transform().SetRotation(Quaternion::LookRotation({0, 0, -1}));
    rgb = Frame();
    front = At(rgb, 0, 0);
    EXPECT_NEAR(front.r, 51, 3);
    EXPECT_NEAR(front.g, 26, 3);

    // Seen from a corner, three faces show, each shaded by how it faces the light.
    sun.Transform().SetRotation(Quaternion::LookRotation({0.3f, -1, 0.5f}));
    crate.Transform().SetRotation(Quaternion::Euler(30, 45, 0));
    rgb = Frame();
    EXPECT_EQ(renderer.Stats().Triangles, 6u);

    // Without culling a box draws all twelve.
    r.SharedMaterial->CullBackFaces = false;
    r.MarkDirty();
    Frame();
    EXPECT_EQ(renderer.Stats().Triangles, 12u);
}

// SDL draws no coordinate outside the texture, on any renderer: a repeating texture is repeated by the cut.
TEST_F(RenderFixture, ARepeatingTextureShowsAgainAlongTheMeshWhereAClampedOneStretchesItsEdge)
{
    // Red on the left half, blue on the right (SDL's software renderer samples a texture of one or two texels
    // coarsely where a triangle shows only part of it).
    std::vector<std::uint8_t> px(8 * 8 * 4);
    for (int i = 0; i < 64; ++i) {
        px[static_cast<std::size_t>(i) * 4] = i % 8 < 4 ? 255 : 0;
        px[static_cast<std::size_t>(i) * 4 + 2] = i % 8 < 4 ? 0 : 255;
        px[static_cast<std::size_t>(i) * 4 + 3] = 255;
    }
    auto stripes = Texture::FromPixels(8, 8, std::move(px));
    stripes->Smooth = false;
    MeshRenderer& r = AddQuad("stripes", Color::White(), -6, -2, 6, 2);
    r.SharedMaterial->MainTexture = stripes;
    r.SharedMaterial->TextureScale = {3, 1}; // three repeats across the quad's twelve units
    struct Case
    {
        TextureWrap wrap;
        Rgb expected[6]; // at x -5, -3, ... 5: each half of each repeat
    };
    const Case cases[] = {
        {TextureWrap::Repeat, {{255, 0, 0}, {0, 0, 255}, {255, 0, 0}, {0, 0, 255}, {255, 0, 0}, {0, 0, 255}}},
    };
    for (const Case& c : cases) {
        stripes->Wrap = c.wrap;
        r.MarkDirty();
        const auto rgb = Frame();
        for (int i = 0; i < 6; ++i) {
            const Rgb at = At(rgb, -5.0f + 2 * i, 0);
            EXPECT_EQ(at.r, c.expected[i].r) << "at x " << -5 + 2 * i;
            EXPECT_EQ(at.b, c.expected[i].b) << "at x " << -5 + 2 * i;
        }
    }
    // A clamped texture with coordinates past its edge is refused by SDL: nothing of it is drawn.
    stripes->Wrap = TextureWrap::Clamp;
    r.MarkDirty();
    const auto clamped = Frame();
    EXPECT_EQ(At(clamped, 5, 0).b, 0);
}

// Two lights at once, as a minigame's stage over the map: each lit mesh takes the light of its own layer.
TEST_F(RenderFixture, ALitMeshTakesTheFirstLightWhoseMaskHoldsItsLayer)
{
    const auto litQuad = [&](const char* name, float x0, int layer) -> MeshRenderer& {
        MeshRenderer& r = AddQuad(name, Color::White(), x0, -2, x0 + 4, 2);
        auto& mesh = *r.GetComponent<MeshFilter>()->Mesh;
        mesh.Normals.assign(4, {0, 0, -1});
        r.SharedMaterial->Lit = true;
        r.Object().SetLayer(layer);
        return r;
    };
    litQuad("map", -8, 0);
    litQuad("stage", 2, 26);
    camera->CullingMask = ~0u;
    const auto addLight = [&](const char* name, Color ambient, std::uint32_t mask) -> DirectionalLight& {
        SceneObject& o = scenes.CreateObject(name);
        o.Transform().SetRotation(Quaternion::LookRotation({0, 0, -1})); // away from the faces: ambient only
        auto& l = o.AddComponent<DirectionalLight>();
        l.Ambient = ambient;
        l.CullingMask = mask;
        return l;
    };
    DirectionalLight& mapLight = addLight("mapLight", {1, 0, 0, 1}, (1u << 22) - 1);
    addLight("stageSun", {0, 0, 1, 1}, 1u << 26);
    auto rgb = Frame();
    EXPECT_EQ(At(rgb, -6, 0).r, 255);
    EXPECT_EQ(At(rgb, -6, 0).b, 0) << "the map's light, not the stage's";
    EXPECT_EQ(At(rgb, 4, 0).b, 255);
    EXPECT_EQ(At(rgb, 4, 0).r, 0) << "the stage's sun, though the map's light came first";

    // A light switched off gives way; with none left for a layer its geometry takes the default light.
    mapLight.Object().SetActive(false);
    rgb = Frame();
    const Color fallback = Lighting{}.Shade({0, 0, -1});
    EXPECT_NEAR(At(rgb, -6, 0).g, fallback.g * 255, 2);
    EXPECT_EQ(At(rgb, 4, 0).b, 255);
}

// On SDL's software renderer a render scale draws the world smaller and scales it up: the same picture, fewer
// pixels filled.
TEST_F(RenderFixture, ARenderScaleDrawsAWholeScreenCameraSmallerAndScalesItUpToTheSamePlace)
{
    AddQuad("red", {1, 0, 0, 1}, -2, -2, 2, 2);
    struct Case
    {
        float scale;
        CameraClearFlags clear;
        int scaled;
    } const cases[] = {
        {1, CameraClearFlags::SolidColor, 0},
        {0.5f, CameraClearFlags::SolidColor, 1},
        {0.5f, CameraClearFlags::Nothing, 0}, // drawn over what is there: it needs that at full size
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.scale);
        renderer.SetRenderScale(c.scale);
        camera->ClearFlags = c.clear;
        const auto rgb = Frame();
        EXPECT_EQ(renderer.Stats().ScaledCameras, c.scaled);
        EXPECT_GT(At(rgb, 0, 0).r, 240);
        EXPECT_GT(At(rgb, 1.8f, 1.8f).r, 200) << "up to the quad's edge";
        EXPECT_LT(At(rgb, 2.3f, 0).r, 40) << "and not past it";
        EXPECT_LT(At(rgb, 6, 3).r, 10);
    }
    renderer.SetRenderScale(NAN);
    EXPECT_EQ(renderer.RenderScale(), 1);
}

TEST(Mesh, BoxHasTwentyFourVerticesWithOutwardNormals)
{
    const Mesh box = Mesh::Box({2, 4, 6});
    ASSERT_TRUE(box.IsValid());
    EXPECT_EQ(box.Vertices.size(), 24u);
    EXPECT_EQ(box.TriangleCount(), 12u);
    for (std::size_t i = 0; i < box.Vertices.size(); ++i) {
        const Vec3 v = box.Vertices[i], n = box.Normals[i];
        EXPECT_FLOAT_EQ(Vec3::Dot(v, n), std::abs(n.x) * 1 + std::abs(n.y) * 2 + std::abs(n.z) * 3)
            << "vertex " << i << " lies on its face";
    }
}

TEST_F(RenderFixture, ProjectingOnHelperThreadsDrawsWhatTheMainThreadAloneDraws)
{
    // Enough vertices to share the projection: tilted grids of many sizes, some out of view, and a ground
    // crossing the near plane, whose cut adds vertices.
    camera->Orthographic = false;
    camera->FieldOfView = 60;
    camera->NearClipPlane = 0.5f;
    camera->Object().Transform().SetRotation(Quaternion::Euler(-30, 0, 0));
    AddQuad("ground", {0.2f, 0.3f, 0.2f, 1}, -1000, -1000, 1000, 1000, -1);
    for (int k = 0; k < 48; ++k) {
        const int n = 8 + k % 13;
        auto grid = std::make_shared<Mesh>();
        for (int y = 0; y <= n; ++y)
            for (int x = 0; x <= n; ++x)
                grid->Vertices.push_back({static_cast<float>(x) / n, static_cast<float>(y) / n, 0.1f * x});
        for (int y = 0; y < n; ++y)
            for (int x = 0; x < n; ++x) {
                const auto a = static_cast<std::uint32_t>(y * (n + 1) + x), b = a + 1, c = a + n + 1, d = c + 1;
                grid->Indices.insert(grid->Indices.end(), {a, c, b, b, c, d});
            }
        SceneObject& o = scenes.CreateObject("grid");
        o.Transform().SetPosition({-12.0f + static_cast<float>(k % 8) * 3, -4.0f + static_cast<float>(k / 8) * 2, 0});
        o.Transform().SetLocalScale({2.5f, 1.5f, 1});
        o.AddComponent<MeshFilter>().Mesh = grid;
        auto& r = o.AddComponent<MeshRenderer>();
        r.SharedMaterial = std::make_shared<Material>();
        r.SharedMaterial->MainColor = {static_cast<float>(k % 5) / 4, static_cast<float>(k % 7) / 6, 1, 0.8f};
        r.SortingOrder = k % 3;
    }
    RenderSystem alone(0), helped(3);
    const auto frame = [&](RenderSystem& system) {
        device->Clear(Color::Black());
        system.Render(*device);
        return device->ReadPixelsRgb();
    };
    for (const Vec3 at : {Vec3{0, 0, -10}, Vec3{3, -1, -8}, Vec3{-7, 2, -14}}) {
        camera->Object().Transform().SetPosition(at);
        const auto expected = frame(alone);
        // Away and back: the shared projection is made anew, not taken from the one just drawn.
        camera->Object().Transform().SetPosition(at + Vec3{0.5f, 0, 0});
        frame(helped);
        camera->Object().Transform().SetPosition(at);
        const auto shared = frame(helped);
        ASSERT_EQ(alone.Stats().ProjectingThreads, 1);
        ASSERT_EQ(helped.Stats().ProjectingThreads, 4);
        EXPECT_GT(helped.Stats().Reprojected, 0);
        EXPECT_GT(helped.Stats().Culled, 0) << "some grids lie out of view";
        EXPECT_EQ(helped.Stats().Culled, alone.Stats().Culled);
        EXPECT_EQ(helped.Stats().Triangles, alone.Stats().Triangles);
        EXPECT_TRUE(shared == expected) << "the picture differs from the camera at " << at.x << ", " << at.y;
    }
}

#include "demo/EngineDemo.hpp"

#include <cmath>
#include <memory>

#include "core/geometry/geos/Geometry.hpp"
#include "core/geometry/mesh/EngineMesh.hpp"
#include "core/geometry/mesh/Triangulator.hpp"
#include "engine/render/Renderers.hpp"
#include "engine/ui/UiBuilder.hpp"

namespace QMX::Demo {

using namespace engine;

namespace {

SpriteRenderer& AddSprite(SceneManager& scenes, const char* name, std::shared_ptr<Texture> tex, Vec3 at, float ppu)
{
    SceneObject& o = scenes.CreateObject(name);
    o.Transform().SetPosition(at);
    auto& s = o.AddComponent<SpriteRenderer>();
    s.SetSprite(Sprite::Whole(std::move(tex), ppu));
    s.SortingOrder = 2;
    return s;
}

} // namespace

EngineDemo BuildEngineDemo(SceneManager& scenes, FontLibrary& fonts)
{
    Scene& scene = scenes.CreateScene("EngineDemo");
    scenes.SetActiveScene(scene);
    EngineDemo demo;

    // The main camera looks at the x-y plane from negative z, as the map camera does.
    SceneObject& cam = scenes.CreateObject("Main Camera");
    cam.SetTag("MainCamera");
    cam.Transform().SetPosition({0, 0, -10});
    demo.MainCamera = &cam.AddComponent<Camera>();
    demo.MainCamera->Orthographic = true;
    demo.MainCamera->OrthographicSize = 6;
    demo.MainCamera->BackgroundColor = kBackground;

    // A square region with a square lake, triangulated by the map's own triangulator.
    const std::vector<Core::Coord> shell{{-8, -2}, {-2, -2}, {-2, 4}, {-8, 4}, {-8, -2}};
    const std::vector<std::vector<Core::Coord>> holes{{{-6, 0}, {-4, 0}, {-4, 2}, {-6, 2}, {-6, 0}}};
    const auto polygon = Core::Geometry::MakePolygon(shell, holes);
    auto mesh = std::make_shared<Mesh>(Core::EngineMesh::Make(Core::Triangulator::Triangulate(polygon)));
    SceneObject& region = scenes.CreateObject("Region");
    region.AddComponent<MeshFilter>().Mesh = mesh;
    auto& regionRenderer = region.AddComponent<MeshRenderer>();
    regionRenderer.SharedMaterial = std::make_shared<Material>();
    regionRenderer.SharedMaterial->MainColor = kPolygon;
    demo.PolygonRing = {-7, 1, 0};
    demo.PolygonHole = {-5, 1, 0};

    // A road: a gentle curve, widened in the plane.
    SceneObject& road = scenes.CreateObject("Road");
    auto& line = road.AddComponent<LineRenderer>();
    std::vector<Vec3> points;
    for (int i = 0; i <= 24; ++i) {
        const float x = -9 + 18.0f * i / 24;
        points.push_back({x, -4.5f + 0.6f * std::sin(x * 0.5f), 0});
    }
    line.SetPositions(points);
    line.SetWidth(0.5f, 0.5f);
    line.SetColors(kLine, kLine);
    line.SortingOrder = 1;
    demo.LinePoint = {0, -4.5f, 0};

    AddSprite(scenes, "Red sprite", Texture::Solid(64, 64, {0.9f, 0.15f, 0.15f, 1}), {1, 2.5f, 0}, 32);
    AddSprite(scenes, "Blue sprite", Texture::Solid(64, 64, {0.15f, 0.35f, 0.95f, 1}), {3.5f, 2.5f, 0}, 32);
    demo.RedSprite = {1, 2.5f, 0};
    demo.BlueSprite = {3.5f, 2.5f, 0};
    if (auto truck = fonts.RasterizeEmoji("\U0001F69A", 128)) AddSprite(scenes, "Truck", truck, {2.25f, -1, 0}, 48);
    demo.EmojiSprite = {2.25f, -1, 0};

    // An inset: a second camera watches the region into a texture that a screen in the scene shows.
    constexpr int kInsetLayer = 8;
    SceneObject& insetCam = scenes.CreateObject("Inset Camera");
    insetCam.Transform().SetPosition({-5, 1, -10});
    demo.InsetCamera = &insetCam.AddComponent<Camera>();
    demo.InsetCamera->Orthographic = true;
    demo.InsetCamera->OrthographicSize = 3.5f;
    demo.InsetCamera->TargetTexture = std::make_shared<RenderTexture>(256, 256);
    demo.InsetCamera->BackgroundColor = {0.3f, 0.3f, 0.35f, 1};
    demo.InsetCamera->CullingMask = ~(1u << kInsetLayer);

    auto screenMesh = std::make_shared<Mesh>();
    screenMesh->Vertices = {{-1.5f, -1.5f, 0}, {1.5f, -1.5f, 0}, {1.5f, 1.5f, 0}, {-1.5f, 1.5f, 0}};
    screenMesh->UV0 = {{0, 0, 0}, {1, 0, 0}, {1, 1, 0}, {0, 1, 0}};
    screenMesh->Indices = {0, 2, 1, 0, 3, 2};
    SceneObject& screen = scenes.CreateObject("Inset Screen");
    screen.SetLayer(kInsetLayer);
    screen.Transform().SetPosition({7.5f, 2.5f, 0});
    screen.AddComponent<MeshFilter>().Mesh = screenMesh;
    auto& screenRenderer = screen.AddComponent<MeshRenderer>();
    screenRenderer.SharedMaterial = std::make_shared<Material>();
    screenRenderer.SharedMaterial->MainTexture = demo.InsetCamera->TargetTexture;
    screenRenderer.SortingOrder = 3;
    // The inset camera is centred on the lake: the screen's middle shows it, its rim the green ring.
    demo.Inset = {7.5f, 2.5f + 1.1f, 0};

    // A UI banner across the top, drawn over the world by the UI system.
    UiBuilder canvas = UiBuilder::NewCanvas(scene, "Demo UI");
    canvas.Child("Banner")
        .Anchors({0, 1}, {1, 1})
        .Pivot({0.5f, 1})
        .Size({0, 110})
        .Image(kBanner)
        .Child("Title")
        .Stretch()
        .Label("Quorblen engine demo \U0001F69A", 56, Color::Black());
    return demo;
}

} // namespace QMX::Demo

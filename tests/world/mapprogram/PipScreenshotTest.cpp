// The inset drawn over the map in a headless frame: the television at the top right, filming another place.

#include <gtest/gtest.h>

#include "engine/assets/AssetStore.hpp"
#include "engine/render/Mesh.hpp"
#include "engine/render/RenderDevice.hpp"
#include "engine/render/RenderSystem.hpp"
#include "engine/render/Renderers.hpp"
#include "support/TestFolder.hpp"
#include "world/camera/CameraRig.hpp"
#include "world/camera/WorldFakes.hpp"
#include "world/pip/PipPrefab.hpp"

namespace QMX::World {
namespace {

/// A coloured square of ground in tiles (the renderer does not clip triangles that reach behind the camera).
void Ground(engine::Scene& scene, const char* name, engine::Vec2 centre, float half, engine::Color colour, int order)
{
    // A side of 12 tiles gives 144 objects a call. With half 600 the step is 2 * 600 / 12 = 100
    // units, and with half 40 it is about 6.7.
    constexpr int tiles = 12;
    const float step = 2 * half / tiles;
    for (int i = 0; i < tiles; ++i)
        for (int j = 0; j < tiles; ++j) {
            engine::SceneObject& o = scene.CreateObject(name);
            const float x = centre.x - half + static_cast<float>(i) * step;
            const float y = centre.y - half + static_cast<float>(j) * step;
            auto mesh = std::make_shared<engine::Mesh>();
            // The corners run round the tile, so both triangles share the diagonal from corner 0
            // to corner 2.
            mesh->Vertices = {{x, y, 0}, {x + step, y, 0}, {x + step, y + step, 0}, {x, y + step, 0}};
            mesh->Colors = {colour, colour, colour, colour};
            mesh->Indices = {0, 1, 2, 0, 2, 3};
            o.AddComponent<engine::MeshFilter>().Mesh = mesh;
            // The fields and the harbour lie in the same plane at z = 0, so the order decides
            // which one shows: the harbour's 1 draws over the fields' 0.
            o.AddComponent<engine::MeshRenderer>().SortingOrder = order;
        }
}

using qmxtest::TestFolder;
using Testing::CameraRig;

struct Rgb
{
    int r, g, b;
};

TEST(PipScreenshot, TheInsetFilmsAnotherPlaceInItsTelevisionOverTheMap)
{
    Testing::CameraRig rig;
    Testing::FakeWorld world{rig.bus};
    // ShowPip refuses an inset on the Global view, so the world must be on Local before the show
    // below.
    world.View = Core::MapViewState::Local;
    engine::AssetStore assets{std::filesystem::path(QMX_SOURCE_DIR) / "assets"};
    Ground(*rig.scene, "Fields", {0, 0}, 600, {0.25f, 0.6f, 0.25f, 1}, 0);
    Ground(*rig.scene, "Harbour", {300, 0}, 40, {0.85f, 0.15f, 0.1f, 1}, 1);
    auto& main = rig.AddCamera({0, -110, -300}, -20, 40);
    main.Object().AddComponent<CameraLibrary>().SetMainCamera(main.GetCamera());
    bool enabled = true;
    PipPrefabServices s;
    // The system gets addresses of these locals, so the flag, the bus, the world and the tweens
    // must outlive the inset.
    s.Pip = {&enabled, &rig.bus, &world, &rig.tweens};
    s.Profiler.Frames = &rig.frames;
    s.Camera = rig.Services();
    s.Quality = [] { return Core::QmxVideoQuality::High; };
    s.MainCamera = main.GetCamera();
    PipSceneObjects pip = PipPrefab::Build(*rig.scene, assets, std::move(s));
    rig.scenes.GetSceneByName("Ui")->Root(0).SetActive(false); // the rig's test panel
    rig.Frame();

    auto device = engine::RenderDevice::CreateOffscreen(CameraRig::Width, CameraRig::Height);
    engine::RenderSystem render;
    // The interface is drawn after the scene and without a clear between them, so the inset lands
    // on top of the map. The pixels are read back last.
    const auto draw = [&] {
        device->Clear(engine::Color::Black());
        render.Render(*device);
        rig.ui.Update(CameraRig::Dt);
        rig.ui.Render(*device);
        return device->ReadPixelsRgb();
    };
    const auto at = [&](const std::vector<std::uint8_t>& rgb, float x, float y) {
        // Screen points count from the bottom; rows of the picture from the top.
        const int px = static_cast<int>(x), py = CameraRig::Height - 1 - static_cast<int>(y);
        // Three bytes a pixel, row after row from the top. Screen y = 0 becomes the last row,
        // Height - 1.
        const std::size_t i = (static_cast<std::size_t>(py) * CameraRig::Width + static_cast<std::size_t>(px)) * 3;
        return Rgb{rgb[i], rgb[i + 1], rgb[i + 2]};
    };

    // The slot is measured on the parent because the content itself waits above it until a show
    // slides it in.
    const engine::Rect slot =
        pip.View->pipContent->Object().Parent()->GetComponent<engine::RectTransform>()->ScreenRect();
    const auto before = draw();
    const Rgb topRight = at(before, slot.X + slot.Width / 2, slot.Y + slot.Height / 2);
    // On a scale of 255 the fields are about 64 red and 153 green, a gap of 89 against the 40
    // asked for.
    EXPECT_GT(topRight.g, topRight.r + 40) << "no inset yet: the fields show there";

    // No timeout is passed, so no automatic hide can remove the inset before the picture is taken.
    ASSERT_TRUE(pip.System->ShowPip({300, 0, 0}, PipPriority::VehicleLeaving, PipAnimation::Short));
    rig.Frame(90); // slid in and cleared
    const auto rgb = draw();
    TestFolder folder("pip-shot");
    if (const char* keep = std::getenv("QMX_KEEP_SHOT")) device->SavePng(keep);
    device->SavePng(folder.Path() / "inset.png");
    EXPECT_TRUE(std::filesystem::file_size(folder.Path() / "inset.png") > 1000);

    const engine::Rect screen = pip.View->TargetImage()->Object().GetComponent<engine::RectTransform>()->ScreenRect();
    EXPECT_GT(screen.Width, 100);
    const Rgb filmed = at(rgb, screen.X + screen.Width / 2, screen.Y + screen.Height / 2);
    EXPECT_GT(filmed.r, filmed.g + 60) << "the inset shows the harbour far from the main view";
    // Five pixels left of the picture and halfway up lies the frame, not the filmed image.
    const Rgb bezel = at(rgb, screen.X - 5, screen.Y + screen.Height / 2);
    EXPECT_NEAR(bezel.r, 80, 35);
    EXPECT_LT(bezel.b, bezel.r) << "the warm television frame around the picture";
    // This point is near the bottom left corner, far from the inset at the top right.
    const Rgb map = at(rgb, 100, 100);
    EXPECT_GT(map.g, map.r + 40) << "the map itself still shows the fields";
    // The harbour covers x from 260 to 340, so red in the middle would mean that the main camera
    // had been moved along with the inset's.
    const Rgb middle = at(rgb, CameraRig::Width / 2.0f, CameraRig::Height / 2.0f);
    EXPECT_GT(middle.g, middle.r) << "the harbour is not in the main view";
}

} // namespace
} // namespace QMX::World

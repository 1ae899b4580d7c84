#include <filesystem>

#include <gtest/gtest.h>

#include "RoadsFixture.hpp"
#include "engine/render/Camera.hpp"
#include "engine/render/RenderDevice.hpp"
#include "engine/render/RenderSystem.hpp"
#include "world/atlas/Atlas.hpp"
#include "world/geodata/StorageConstants.hpp"
#include "world/roads/RoadNetworkTemplate.hpp"

namespace QMX::World {
namespace {

class RoadScreenshot : public Testing::RoadsFixture
{};

} // namespace

TEST_F(RoadScreenshot, BavariaShowsRoadSurfaceOverShoulders)
{
    FolderWorldDataSource source(std::filesystem::path(QMX_SOURCE_DIR) / "assets");
    Atlas atlas(source);
    atlas.Load(StoragePaths::WorldMetaFileAddress);
    const AtlasRegion& bavaria = atlas.GetRegionData(1591);

    engine::SceneObject& region = scene.CreateObject("Region");
    RoadNetwork& network = RoadNetworkTemplate::Instantiate(region, Services());
    EXPECT_EQ(network.Object().Layer(), RoadNetwork::Layer);
    network.Initialize(Core::GeometryView(bavaria.Roads()));
    ASSERT_TRUE(PumpUntil([&] { return network.ShouldersDone(); }));
    ASSERT_TRUE(network.BackgroundMesh());

    // A close view of the densest part (around the region's largest crossroads) so the bands are wide.
    constexpr int W = 640, H = 480;
    const auto bounds = network.Geometry().GetEnvelope();
    const auto centre = network.FindClosestNode(float(bounds.Centre().x), float(bounds.Centre().y));
    engine::SceneObject& eye = scene.CreateObject("Camera");
    eye.Transform().SetPosition({centre.x, centre.y, -10});
    auto& camera = eye.AddComponent<engine::Camera>();
    camera.Orthographic = true;
    camera.OrthographicSize = 30;
    camera.BackgroundColor = engine::Color::Black();
    auto device = engine::RenderDevice::CreateOffscreen(W, H);
    engine::RenderSystem renderer;
    device->Clear(engine::Color::Black());
    renderer.Render(*device);
    const auto rgb = device->ReadPixelsRgb();
    device->SavePng(folder.Path() / "roads-1591.png");
    if (const char* keep = std::getenv("QMX_KEEP_SCREENSHOT")) device->SavePng(keep);
    EXPECT_TRUE(std::filesystem::exists(folder.Path() / "roads-1591.png"));

    int asphalt = 0, edge = 0, shoulder = 0;
    for (std::size_t i = 0; i + 2 < rgb.size(); i += 3) {
        const int r = rgb[i], g = rgb[i + 1], b = rgb[i + 2];
        if (r < 100 && r > 60 && std::abs(r - g) < 4 && b - r < 12 && b >= r)
            ++asphalt;
        else if (r > 220 && g > 220 && b > 220)
            ++edge;
        else if (g > r && g > b && g > 120)
            ++shoulder; // ground green
        else if (r > 180 && g > 170 && b > 130 && r > b)
            ++shoulder; // the verge along the road lines
    }
    EXPECT_GT(asphalt, W * H / 200) << "road surface";
    EXPECT_GT(edge, W * H / 1000) << "edge lines";
    EXPECT_GT(shoulder, W * H / 50) << "shoulders";
    EXPECT_GT(renderer.Stats().Triangles, 100u);
}

} // namespace QMX::World

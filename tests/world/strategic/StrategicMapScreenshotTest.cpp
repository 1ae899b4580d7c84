// The strategic map of the committed world, drawn by the software renderer: every region, neighbours told
// apart, closed regions veiled beside open ones, and the picture bent by the globe curvature.

#include <cmath>
#include <filesystem>

#include <SDL.h>

#include "StrategicFixture.hpp"
#include "core/config/GameConfig.hpp"
#include "core/diagnostics/DeviceInfo.hpp"
#include "core/loading/LoadingScreenSystem.hpp"
#include "core/shared/HudRequestSignals.hpp"
#include "economy/effects/EffectSignals.hpp"
#include "economy/progress/ProgressSystem.hpp"
#include "engine/assets/AssetStore.hpp"
#include "engine/di/Container.hpp"
#include "engine/render/Camera.hpp"
#include "engine/render/PostProcessing.hpp"
#include "engine/render/RenderDevice.hpp"
#include "engine/render/RenderSystem.hpp"
#include "world/strategic/CloudSpawner.hpp"
#include "support/TestFolder.hpp"
#include "world/atlas/AtlasInstaller.hpp"
#include "world/geodata/StorageConstants.hpp"
#include "world/strategic/RegionColors.hpp"
#include "world/strategic/StrategicCurvatureHandler.hpp"
#include "world/strategic/WorldInstaller.hpp"

namespace QMX::World::testing {
namespace {

struct Rgb
{
    int r = 0, g = 0, b = 0;
    // Adds up the channel differences, so the result runs from 0 to 765. A limit of 24 allows 8
    // per channel when the error is spread evenly, or 24 in a single channel.
    int DistanceTo(Rgb o) const { return std::abs(r - o.r) + std::abs(g - o.g) + std::abs(b - o.b); }
};

/// A bare marker: the picture is taken with no mission running.
struct BareMarkers final : IMissionIndicators
{
    engine::SceneObject& Attach(engine::SceneObject& parent, const std::string&, float) override
    {
        engine::SceneObject& marker = parent.AddChild("MissionIndicator");
        marker.SetActive(false);
        return marker;
    }
};

class StrategicMapPicture : public ::testing::Test
{
protected:
    // The size of the offscreen device. PixelOf, At and OnScreen do their row flip, indexing and
    // bounds with the same two numbers, so they must agree with the device.
    static constexpr int W = 1280, H = 720;

    // The regions leave the id registry as they go, so they go before it does.
    void TearDown() override { scenes.UnloadAll(); }

    // The order matters: signals are declared and services bound before WorldInstaller runs and
    // the container is initialized, and the scene has its container before the world is built into
    // it. A failed assertion here keeps the test body from running, while TearDown still unloads
    // the scenes.
    void SetUp() override
    {
        store = std::make_unique<engine::AssetStore>(std::filesystem::path(QMX_SOURCE_DIR) / "assets");
        atlas = std::make_unique<AssetStoreAtlas>(*store);
        atlas->Load(StoragePaths::WorldMetaFileAddress);
        bus.Declare<Persistence::LoadSignal>(true);
        bus.Declare<Persistence::SaveSignal>(true);
        bus.Declare<ExperienceGrantedSignal>(true); // the rewards' and the progress', which the regions hear
        bus.Declare<Economy::ProgressChangedEvent>(true);
        bus.Declare<Economy::OnEffectChangedSignal>(true);
        bus.Declare<Core::StartMapViewSignal>(true); // the HUD's
        bus.Declare<Core::FireTutorialTriggerSignal>(true);
        // This signal and the next are declared only if nobody has done so yet, so the setup works
        // whether or not they are on the bus already.
        if (!bus.IsDeclared<Core::PointableObjectSpawnedSignal>())
            bus.Declare<Core::PointableObjectSpawnedSignal>(true);
        if (!bus.IsDeclared<Core::TutorialUnmaskElementSpawnedSignal>())
            bus.Declare<Core::TutorialUnmaskElementSpawnedSignal>(true);
        container.BindInstance<engine::AssetStore>(*store);
        container.BindInstance<engine::IFrameClock>(frames);
        container.BindInstance<IAtlas>(*atlas);
        container.BindInstance<engine::SignalBus>(bus);
        container.BindInstance<Economy::IProductionChainLibrary>(chains);
        container.BindInstance<Economy::IProductLibrary>(products);
        container.BindInstance<Economy::IProductFactory>(productFactory);
        container.BindInstance<MapObjects::ProductionServices>(production);
        container.BindInstance<IMissionIndicators>(markers);
        container.BindInstance(identifiables);
        container.BindInstance<Economy::IEffectSystem>(effects);
        container.BindInstance<Economy::IEffectFactory>(effectFactory);
        container.BindInstance<Core::ITimeSystem>(gameClock);
        container.BindInstance<Economy::IGameStatsSystem>(stats);
        container.BindInstance<IStrategicRegionLevelProgressionSystem>(levels);
        container.BindInstance(loading);
        container.BindInstance<Core::ICameraConfig>(camera);
        WorldInstaller::Install(container);
        WorldInstaller::InstallRegionUnlockProgress(container);
        container.Initialize();
        scene.SetContainer(&container);
        scenes.SetActiveScene(scene);
        objects = BuildWorldScene(scene, container);
        Frame();
        engine::Task<> visuals = objects.WorldRoot->InitializeVisualizersAsync(50);
        // Pumps frames until the visualizers are ready, but at most 100, so a task that never
        // finishes fails the assertion below instead of hanging the test.
        for (int i = 0; i < 100 && !visuals.IsCompleted(); ++i)
            Frame();
        ASSERT_TRUE(visuals.IsCompletedSuccessfully());
        device = engine::RenderDevice::CreateOffscreen(W, H);
        ASSERT_TRUE(device);
    }

    // Both clocks move by the same 16 ms before anything updates, so the scenes and the scheduler
    // see one common time. The scheduler is pumped last, after the scenes' late update.
    void Frame()
    {
        clock.Advance(std::chrono::milliseconds(16));
        frames.Advance(0.016);
        scenes.Update();
        scenes.LateUpdate();
        scheduler.Pump();
    }

    // Advances no frame, so the camera and the curvature stay as the last Frame left them and two
    // calls in a row show the same view. The clouds stay switched off afterwards. The result holds
    // three bytes per pixel.
    std::vector<uint8_t> Draw()
    {
        // The regions' colours are read without the sky's clouds drifting over them.
        if (auto* clouds = scenes.FindObjectOfType<CloudSpawner>(true)) clouds->Object().SetActive(false);
        renderer.Render(*device);
        return device->ReadPixelsRgb();
    }

    /// Where the picture shows a map point: the camera's screen point, bent like the picture (screen points
    /// count from the bottom; rows from the top).
    std::pair<int, int> PixelOf(Core::Coord p, bool bent = true) const
    {
        const engine::Vec3 s = objects.MainCamera->WorldToScreenPoint({float(p.x), float(p.y), 0});
        engine::Vec2 at{s.x, s.y};
        if (bent) at = objects.Curvature->Project(at);
        // The row flip turns screen height 0 into row 719 and height 100 into row 619. The result
        // may lie outside the picture, so callers check it with OnScreen before they read a pixel.
        return {static_cast<int>(std::lround(at.x)), H - 1 - static_cast<int>(std::lround(at.y))};
    }

    static Rgb At(const std::vector<uint8_t>& px, std::pair<int, int> xy)
    {
        // Rows are stored one after another, three bytes to a pixel: for (10, 2) the index is (2 *
        // 1280 + 10) * 3 = 7710. Nothing checks the bounds, so the point must be on the picture.
        const size_t i = (static_cast<size_t>(xy.second) * W + static_cast<size_t>(xy.first)) * 3;
        return {px[i], px[i + 1], px[i + 2]};
    }

    static bool OnScreen(std::pair<int, int> xy)
    {
        // Keeps a margin of two pixels, so columns 2 to 1277 and rows 2 to 717 pass.
        return xy.first >= 2 && xy.first < W - 2 && xy.second >= 2 && xy.second < H - 2;
    }

    /// The point of an 8 km grid inside the region farthest from its border and its pin.
    static Core::Coord Inside(const IRegionInformation& info)
    {
        const Core::Envelope e = info.Border().GetEnvelope();
        std::vector<Core::Geometry> rings;
        // The rings become lines because the distance is wanted to the border itself; measured to
        // the filled area, a point inside would be at distance 0.
        for (const auto& r : info.Border().Rings())
            rings.push_back(Core::Geometry::MakeLineString(r));
        // The fallback for a region so small or narrow that no grid point is accepted.
        Core::Coord best = info.Border().PointOnSurface().Coordinates().front();
        double bestDistance = -1;
        for (double y = e.minY; y < e.maxY; y += 8)
            for (double x = e.minX; x < e.maxX; x += 8) {
                const Core::Geometry p = Core::Geometry::MakePoint({x, y});
                if (!info.Border().Contains(p)) continue;
                const Core::Coord city = info.BiggestCityPosition();
                // The pin counts as a disc of radius 6: a point 20 away from the city has 14 to
                // spare. A point 4 away gets -2, which does not beat the starting value of -1, so
                // it is never picked.
                double d = std::hypot(x - city.x, y - city.y) - 6;
                for (const Core::Geometry& ring : rings)
                    d = std::min(d, ring.Distance(p));
                // The comparison is strict, so among equal points the first one wins, the one with
                // the lower y and then the lower x. The probes are therefore the same in every
                // run.
                if (d > bestDistance) {
                    bestDistance = d;
                    best = {x, y};
                }
            }
        return best;
    }

    // Members are built in this order and destroyed in reverse, and several take earlier ones by
    // reference: the scheduler needs the frame clock and the manual clock, the scene comes out of
    // the scene manager, and the effect factory needs the effects and the game clock. Keep that
    // order when adding members.
    engine::FrameClock frames;
    engine::ManualClock clock;
    engine::MainThreadScheduler scheduler{frames, clock};
    engine::SchedulerScope scope{scheduler};
    engine::SignalBus bus;
    engine::Container container;
    engine::SceneManager scenes;
    engine::Scene& scene = scenes.CreateScene("MainScene");
    std::unique_ptr<engine::AssetStore> store;
    std::unique_ptr<AssetStoreAtlas> atlas;
    FakeChains chains{6};
    FakeProducts products{chains};
    Economy::ProductFactory productFactory{products};
    qmxtest::FakeClock gameClock{1000};
    motest::ScriptedEffects effects;
    motest::ScriptedEffectFactory effectFactory{effects, gameClock};
    // Filled by a lambda run at once, which takes the addresses of members declared above it;
    // moving this field above them would hand out pointers to objects not yet built.
    MapObjects::ProductionServices production = [this] {
        MapObjects::ProductionServices p;
        p.Clock = &gameClock;
        p.Effects = &effects;
        p.EffectFactory = &effectFactory;
        return p;
    }();
    BareMarkers markers;
    Core::IdentifiableSystem identifiables;
    FakeStats stats;
    FakeLevels levels;
    Core::DeviceInfo deviceInfo;
    // The callback answers max - 1 whatever the lower bound is, so nothing that is picked through
    // it varies between runs.
    Core::LoadingScreenSystem loading{frames, deviceInfo, [](int, int max) { return max - 1; }};
    Core::CameraConfig camera;
    WorldSceneObjects objects;
    std::unique_ptr<engine::RenderDevice> device;
    engine::RenderSystem renderer;
    qmxtest::TestFolder folder{"strategic-map"};
};

TEST_F(StrategicMapPicture, TheWorldsRegionsOpenAndClosedOnTheBentMap)
{
    World& world = *objects.WorldRoot;
    ASSERT_EQ(world.Map->StrategicRegions().size(), 114u);
    // The order of the two commands decides the states checked below: the second region becomes
    // the current one and stays playable, and the first is left frozen. Both then count as open.
    world.RegionCommand(1591);
    world.RegionCommand(1572);
    world.TransitionToView(MapViewState::Global);
    Frame(); // the curvature follows the camera
    ASSERT_EQ(world.Map->GetStrategicRegionById(1591)->State(), RegionState::Frozen);
    ASSERT_EQ(world.Map->GetStrategicRegionById(1572)->State(), RegionState::Playable);
    ASSERT_TRUE(objects.Curvature->Distortion()->IsActive()) << "the camera is high enough to bend the picture";

    const std::vector<uint8_t> px = Draw();
    device->SavePng(folder.Path() / "strategic-map.png");
    const engine::Color bg = objects.MainCamera->BackgroundColor;
    // Adding 0.5 rounds to the nearest value, so 0.5 becomes 128. The expected colours below are
    // cut off instead, giving 127; the difference of one per channel is well within the limit.
    const Rgb background{int(bg.r * 255 + 0.5f), int(bg.g * 255 + 0.5f), int(bg.b * 255 + 0.5f)};

    // Every region is drawn where the bent picture puts it, in its own colour, veiled when closed.
    int checked = 0;
    std::map<int32_t, Rgb> shown;
    std::map<int32_t, Core::Coord> probes;
    for (const IStrategicRegion* region : world.Map->StrategicRegions()) {
        // Small regions are mostly border at this height.
        if (region->Info().Border().Area() < 1500) continue;
        const Core::Coord probe = Inside(region->Info());
        const auto xy = PixelOf(probe);
        if (!OnScreen(xy)) continue;
        probes[region->Info().RegionId()] = probe;
        const Rgb got = At(px, xy);
        // How strongly the region's colour covers the background. With a background channel of 0.2
        // and a region channel of 0.8, a closed region gives 0.56, or 142, and an open one 0.29,
        // or 73. Frozen regions take the open value, since only Inactive counts as closed.
        const float alpha = region->State() == RegionState::Inactive ? 0.6f : 0.15f;
        const engine::Color c = RegionColors::PastelColor(region->Info().RegionId());
        const Rgb expected{int((bg.r + (c.r - bg.r) * alpha) * 255), int((bg.g + (c.g - bg.g) * alpha) * 255),
                           int((bg.b + (c.b - bg.b) * alpha) * 255)};
        EXPECT_LE(got.DistanceTo(expected), 24) << region->Info().RegionId() << " at " << xy.first << "," << xy.second;
        shown[region->Info().RegionId()] = got;
        ++checked;
    }
    // Guards against an empty success: the loop skips small and off-screen regions, and without
    // this count a picture showing hardly any region would pass.
    EXPECT_GE(checked, 80) << "nearly all regions are on screen";

    // Neighbours differ in colour.
    int pairs = 0;
    // Only closed pairs are compared, because open regions are so faint that two of them may look
    // alike. Two neighbours that list each other are counted once from each side. The contains
    // checks come first because indexing the map with an unmeasured region would add a black
    // entry.
    for (const IStrategicRegion* region : world.Map->StrategicRegions())
        for (int32_t n : region->Info().ConnectedRegions())
            if (shown.contains(region->Info().RegionId()) && shown.contains(n) &&
                region->State() == RegionState::Inactive &&
                world.Map->GetStrategicRegionById(n)->State() == RegionState::Inactive) {
                EXPECT_GT(shown[region->Info().RegionId()].DistanceTo(shown[n]), 6)
                    << region->Info().RegionId() << " / " << n;
                ++pairs;
            }
    EXPECT_GT(pairs, 80);

    // Open regions are see-through next to veiled closed ones.
    for (int32_t open : {1591, 1572}) {
        ASSERT_TRUE(shown.contains(open));
        // The same limit of 40 divides the two groups: open regions must stay below it, and the
        // veiled ones counted next must lie above it.
        EXPECT_LT(shown[open].DistanceTo(background), 40) << open << " shows the map under it";
    }
    int veiled = 0;
    for (const auto& [id, rgb] : shown)
        veiled +=
            world.Map->GetStrategicRegionById(id)->State() == RegionState::Inactive && rgb.DistanceTo(background) > 40;
    EXPECT_GT(veiled, checked / 2);

    // Without post-processing the same point sits elsewhere: the picture is bent.
    std::map<int32_t, std::pair<int, int>> bent;
    // The bent places are worked out before post-processing is switched off, so they belong to the
    // first picture.
    for (const auto& [id, probe] : probes)
        bent[id] = PixelOf(probe);
    objects.MainCamera->RenderPostProcessing = false;
    const std::vector<uint8_t> flat = Draw();
    device->SavePng(folder.Path() / "strategic-map-flat.png");
    int moved = 0;
    for (const auto& [id, probe] : probes) {
        const auto flatAt = PixelOf(probe, false);
        if (!OnScreen(flatAt)) continue;
        // The sum is compared before it is added, so each region adds 0 or 1. A shift of 7 and 4
        // pixels makes 11 and counts; one of 5 and 5 does not.
        moved += std::abs(bent[id].first - flatAt.first) + std::abs(bent[id].second - flatAt.second) > 10;
        // The colour at the unbent place must match the one read from the bent picture: the
        // bending may move a region, but not recolour it.
        EXPECT_LE(At(flat, flatAt).DistanceTo(shown[id]), 24) << id;
    }
    EXPECT_GT(moved, 40) << "most regions sit elsewhere in the bent picture";
}

} // namespace
} // namespace QMX::World::testing

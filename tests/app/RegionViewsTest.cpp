// Bavaria built in the real composition, headless: the headquarters and the cities show on the map with their
// plates, and a tap on the headquarters opens its details with the region's storage; the program's screenshot
// shows the plates around the headquarters.

#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <filesystem>
#include <fstream>
#include <functional>

#include "ProgramRunner.hpp"
#include "SessionSteps.hpp"
#include "app/quorblen/QuorblenApp.hpp"
#include "core/contracts/HudSignals.hpp"
#include "core/crash/ExceptionHandler.hpp"
#include "core/loading/LoadingScreenSystem.hpp"
#include "core/settings/DeviceBenchmark.hpp"
#include "core/shared/SharedSignals.hpp"
#include "economy/products/IProductDefinitions.hpp"
#include "engine/console/ConsoleRegistry.hpp"
#include "engine/di/Container.hpp"
#include "engine/input/InputInjector.hpp"
#include "engine/physics2d/Collider2D.hpp"
#include "engine/render/Camera.hpp"
#include "engine/render/Png.hpp"
#include "engine/render/Screen.hpp"
#include "engine/scene/Scene.hpp"
#include "engine/scene/SceneManager.hpp"
#include "engine/scene/SceneObject.hpp"
#include "engine/signals/SignalBus.hpp"
#include "engine/ui/Text.hpp"
#include "hud/construction/ConstructionPlacementView.hpp"
#include "hud/construction/ConstructionShadow.hpp"
#include "hud/modes/HUDViewController.hpp"
#include "hud/planning/TargetSelectionMode.hpp"
#include "hud/worldviews/WorldViews.hpp"
#include "mapobjects/buildings/Building.hpp"
#include "mapobjects/buildings/BuildingLibrary.hpp"
#include "mapobjects/buildings/BuildingSystem.hpp"
#include "mapobjects/buildings/TargetableVisualizer.hpp"
#include "mapobjects/cities/City.hpp"
#include "mapobjects/components/Targetable.hpp"
#include "mapobjects/definitions/BuildingDefinitions.hpp"
#include "mapobjects/production/MapObjectDecorSystem.hpp"
#include "world/region/ResourcePatch.hpp"
#include "world/region/ResourceSystem.hpp"

using apptest::TempDir;

using apptest::RunUntil;

namespace {

// Each test starts on a fresh temporary directory, so the acceptance has to be written there
// before the session or the program starts on that directory.
void AcceptPrivacy(const std::filesystem::path& dataDir)
{
    apptest::AcceptTerms(dataDir);
}

// Goes by the tag and not by the object's name. The first match wins; with no tagged camera the
// result is null, which callers assert on before projecting any position.
engine::Camera* MainCamera(QMX::App::GameSession& game)
{
    for (engine::Camera* camera : game.Scenes().FindObjectsOfType<engine::Camera>(false))
        if (camera->Object().Tag() == "MainCamera") return camera;
    return nullptr;
}

// The walk begins at the object itself, so an object that bears the name counts as under it. Names
// must match exactly, and the ancestor may be any number of levels up.
bool Under(const engine::SceneObject& object, const std::string& ancestor)
{
    for (const engine::SceneObject* o = &object; o; o = o->Parent())
        if (o->Name() == ancestor) return true;
    return false;
}

/// Starts the game and asks for Bavaria's map once the main scene is up; false when the scene never came.
bool EnterBavaria(QMX::App::GameSession& game)
{
    game.Start();
    auto& loading = game.Project().Get<QMX::Core::LoadingScreenSystem>();
    // Both conditions matter: the scene lookup gives null until the main scene exists, and the
    // loading screen must no longer be wanted when the command goes in.
    if (!RunUntil(game,
                  [&] { return !loading.ShouldShowLoadingScreen() && game.Scenes().GetSceneByName("MainScene"); }))
        return false;
    // This only asks for the region. True therefore means that the command was given, not that the
    // map stands; callers still wait for the headquarters or the resource patches.
    game.Project().Get<engine::ConsoleRegistry>().Execute("region 1591");
    return true;
}

/// The region's main headquarters once it stands and the screen takes taps: the loading screen lingers a
/// moment after its work, and a first start's device check covers the screen for a few seconds after that;
/// none when it never came.
QMX::MapObjects::Building* WaitForHeadquarters(QMX::App::GameSession& game, QMX::Core::LoadingScreenSystem& loading)
{
    bool screenGone = false;
    // The handler writes to a local by reference, so the subscription is a local too, declared
    // after the flag and thus destroyed before it. Call this function before the screen
    // disappears: a disappearance that came earlier is not seen, and the wait would run out.
    const engine::Subscription onGone = loading.Disappeared.Subscribe([&] { screenGone = true; });
    QMX::MapObjects::Building* hq = nullptr;
    const bool ready = RunUntil(game, [&] {
        auto* system = game.Scenes().FindObjectOfType<QMX::MapObjects::BuildingSystem>();
        hq = system ? system->MainRegionAccessBuilding() : nullptr;
        // Loading a region can bring the screen back after an earlier disappearance. Clearing the
        // flag while the screen is wanted makes only a disappearance after the last showing count.
        if (loading.ShouldShowLoadingScreen()) screenGone = false;
        auto* check = game.Scenes().FindObjectOfType<QMX::Core::DeviceBenchmark>();
        // A missing device check counts as no cover, since only a check that is present and
        // showing can block taps.
        return hq && screenGone && (!check || !check->IsCoverShown());
    });
    // The headquarters may have been found although the screen never cleared, so the pointer is
    // handed out only when all the conditions held in the same pass.
    return ready ? hq : nullptr;
}

// Dereferences the scene without a check, so it may be called only once the main scene is loaded.
engine::Container& SceneContext(QMX::App::GameSession& game)
{
    return *game.Scenes().GetSceneByName("MainScene")->GetContainer();
}

} // namespace

TEST(RegionViews, TheHeadquartersAndCitiesShowAndATapOpensTheHeadquartersStorage)
{
    TempDir data;
    AcceptPrivacy(data.Path());
    QMX::App::GameSession game({.DataDir = data.Path()});
    game.Start();
    bool ready = false;
    // Subscribed after the start, so the test relies on the signal firing during the frames that
    // the wait below runs.
    engine::Subscription onReady = game.Project().Get<engine::SignalBus>().Subscribe<QMX::Core::GameReadySignal>(
        [&](const QMX::Core::GameReadySignal&) { ready = true; });
    auto& loading = game.Project().Get<QMX::Core::LoadingScreenSystem>();
    ASSERT_TRUE(RunUntil(game, [&] { return ready && !loading.ShouldShowLoadingScreen(); }));

    game.Project().Get<engine::ConsoleRegistry>().Execute("region 1591");
    // Follows the command with no frame between them, so the loading screen's disappearance for
    // this region cannot slip by before the function listens for it.
    QMX::MapObjects::Building* hq = WaitForHeadquarters(game, loading);
    ASSERT_NE(hq, nullptr);
    // The tap position is worked out once further down; a camera still moving would leave that
    // point beside the headquarters.
    for (int i = 0; i < 120; ++i) // the camera settles on the region
        game.RunFrame();
    ASSERT_FALSE(QMX::Core::ExceptionHandler::HasCrashed());

    // Every city and the headquarters have a model and a plate.
    const auto cities = game.Scenes().FindObjectsOfType<QMX::MapObjects::City>(true);
    // Guards the loop below, which would pass without checking anything if no city had been found.
    ASSERT_GT(cities.size(), 10u);
    for (QMX::MapObjects::City* city : cities)
        EXPECT_NE(city->Object().FindChild("CityModel"), nullptr) << city->Name();
    EXPECT_NE(hq->Object().FindChild("GameModel"), nullptr);
    // One plate for each city and one for the headquarters: 11 cities need at least 12. It is a
    // lower bound, so plates on other objects do no harm.
    EXPECT_GE(game.Scenes().FindObjectsOfType<QMX::Hud::WorldObjectPlate>(true).size(), cities.size() + 1);

    engine::Camera* camera = MainCamera(game);
    ASSERT_NE(camera, nullptr);
    const engine::Vec3 screen = camera->WorldToScreenPoint(hq->Object().Transform().Position());
    engine::InputInjector pointer(game.Project().Get<engine::Input>());
    pointer.Tap({screen.x, screen.y});
    auto* hud = game.Scenes().FindObjectOfType<QMX::Hud::HUDViewController>();
    ASSERT_NE(hud, nullptr);
    ASSERT_TRUE(RunUntil(game, [&] { return hud->CurrentHUDViewState() == QMX::Hud::HUDViewState::ObjectDetailsView; }))
        << "tapped at " << screen.x << ", " << screen.y;
    // The HUD state can change before the view has filled in its texts, so a few more frames run
    // before the title is read.
    for (int i = 0; i < 5; ++i)
        game.RunFrame();
    bool storageShown = false;
    for (engine::Text* text : game.Scenes().FindObjectsOfType<engine::Text>(false))
        if (Under(text->Object(), "RegionAccessBuildingDetailsView") && text->Object().Name() == "StorageTitle")
            storageShown = !text->GetText().empty();
    EXPECT_TRUE(storageShown) << "the headquarters' details show their storage";
    game.Quit();
}

TEST(RegionViews, TheScreenshotShowsThePlatesAroundTheHeadquarters)
{
    TempDir data;
    AcceptPrivacy(data.Path());
    const auto shot = data.Path() / "shot.png";
    // No quit command is sent: the limit of 900 frames ends the run, and the picture must show the
    // region by then. The deadline of three minutes is for a run that hangs.
    const auto run =
        apptest::RunProgram(QUORBLEN_EXE, {.args = {"--headless", "--console", "--data-dir", data.Path().string(),
                                                    "--frames", "900", "--screenshot", shot.string()},
                                           .input = "region 1591\n",
                                           .inputWhen = "Loading complete @ ",
                                           .deadline = std::chrono::milliseconds(180000)});
    ASSERT_EQ(run.exitCode, 0) << run.output;
    const engine::PngImage picture = engine::ReadPng(shot);
    ASSERT_GT(picture.Width, 0);
    // The plates' dark blue, in the middle of the picture where the camera looks at the headquarters.
    int plate = 0;
    // The middle half of each side, a quarter of the area: in a picture of 1600 by 900, x runs
    // from 400 to 1199 and y from 225 to 674. This leaves out whatever the HUD draws along the
    // edges.
    for (int y = picture.Height / 4; y < picture.Height * 3 / 4; ++y)
        for (int x = picture.Width / 4; x < picture.Width * 3 / 4; ++x) {
            const std::uint32_t p = picture.At(x, y);
            // Red sits in the top byte and the lowest byte is ignored: 0x1A2133FF gives 26, 33 and
            // 51, exactly the colour looked for.
            const int r = int(p >> 24), g = int((p >> 16) & 0xFF), b = int((p >> 8) & 0xFF);
            // The tolerance is seven steps either way, so red may be 19 to 33, green 26 to 40 and
            // blue 44 to 58.
            if (std::abs(r - 26) < 8 && std::abs(g - 33) < 8 && std::abs(b - 51) < 8) ++plate;
        }
    EXPECT_GT(plate, 1500) << "the headquarters' and the nearest city's plates";
}

/// Whether the extractor's shadow is valid anywhere on a grid over the patch.
static bool ValidSomewhereOver(QMX::Hud::ConstructionShadow& shadow, const QMX::World::ResourcePatch& patch)
{
    const auto* collider = patch.Object().GetComponent<engine::PolygonCollider2D>();
    if (!collider) return false;
    const engine::Vec3 at = patch.Object().Transform().Position();
    // The bounds start inside out, so the first point of the outline replaces both corners.
    engine::Vec2 lo{1e9f, 1e9f}, hi{-1e9f, -1e9f};
    // The outline's points are relative to the patch, whose position is added at each probe. Only
    // the position is applied, so the grid fits a patch without rotation or scale.
    for (const engine::Vec2 p : collider->GetPath(0)) {
        lo = {std::min(lo.x, p.x), std::min(lo.y, p.y)};
        hi = {std::max(hi.x, p.x), std::max(hi.y, p.y)};
    }
    // Both ends are included, which makes 21 by 21, or up to 441 probes; a box 100 wide is probed
    // every 5 units. Probes may fall outside the outline, since the shadow itself judges each
    // place.
    for (int i = 0; i <= 20; ++i)
        for (int j = 0; j <= 20; ++j) {
            const float x = lo.x + (hi.x - lo.x) * float(i) / 20, y = lo.y + (hi.y - lo.y) * float(j) / 20;
            // Validity is read straight after the move, with no frame between, and the shadow
            // stays at the last place tried.
            shadow.UpdateBuildingShadow({at.x + x, at.y + y, 0});
            if (shadow.IsInValidPosition()) return true;
        }
    return false;
}

TEST(RegionViews, AnExtractorShadowFindsAValidPlaceOnAPatchOfItsProduct)
{
    TempDir data;
    AcceptPrivacy(data.Path());
    QMX::App::GameSession game({.DataDir = data.Path()});
    ASSERT_TRUE(EnterBavaria(game));
    auto& loading = game.Project().Get<QMX::Core::LoadingScreenSystem>();
    QMX::World::ResourceSystem* resources = nullptr;
    ASSERT_TRUE(RunUntil(game, [&] {
        // Looked up again on every pass, because the system may appear only once the region is
        // being built.
        resources = game.Scenes().FindObjectOfType<QMX::World::ResourceSystem>();
        return resources && !resources->ResourcePatches().empty() && !loading.ShouldShowLoadingScreen();
    }));
    auto& library = SceneContext(game).Get<QMX::MapObjects::BuildingLibrary>();
    auto& bus = game.Project().Get<engine::SignalBus>();
    // The map's decor is placed with the region, and the headquarters' entrance is a tap target.
    EXPECT_NE(game.Scenes().FindObjectOfType<QMX::MapObjects::MapObjectDecorSystem>(), nullptr);
    auto* buildings = game.Scenes().FindObjectOfType<QMX::MapObjects::BuildingSystem>();
    ASSERT_NE(buildings, nullptr);
    ASSERT_NE(buildings->MainRegionAccessBuilding(), nullptr);
    const auto* entrance = buildings->MainRegionAccessBuilding()->GetComponent<QMX::MapObjects::TargetableVisualizer>();
    ASSERT_NE(entrance, nullptr);
    EXPECT_NE(entrance->EntranceTapTarget(), nullptr);
    // Every product the first chain needs gets its nearest patch where a road reaches it, so the first
    // extractor of each can be built (the nearest beetroot plot lay kilometres from any road).
    std::vector<std::string> products;
    for (QMX::World::ResourcePatch* patch : resources->ResourcePatches()) {
        ASSERT_NE(patch->ExtractableProduct(), nullptr);
        const std::string id = patch->ExtractableProduct()->ProductId();
        // Only the first patch listed for each product is tried, so the order of the patch list
        // decides which one must be buildable.
        if (std::find(products.begin(), products.end(), id) != products.end()) continue;
        products.push_back(id);
        const QMX::MapObjects::BuildingDefinition* extractor = nullptr;
        for (const auto* e : library.ExtractorBuildings())
            if (e->ProducedProduct() && e->ProducedProduct()->ProductId() == id) extractor = e;
        ASSERT_NE(extractor, nullptr) << id;
        // The placement view opens over the next frames, so its mode and shadow are looked up only
        // after those, and afresh for each product.
        bus.Fire(QMX::Core::StartConstructionPlacementViewSignal{extractor});
        for (int i = 0; i < 3; ++i)
            game.RunFrame();
        auto* mode = game.Scenes().FindObjectOfType<QMX::Hud::ConstructionPlacementMode>();
        ASSERT_NE(mode, nullptr);
        QMX::Hud::ConstructionShadow* shadow = mode->Pointer() ? mode->Pointer()->Shadow() : nullptr;
        ASSERT_NE(shadow, nullptr);
        EXPECT_TRUE(ValidSomewhereOver(*shadow, *patch)) << id << " at " << patch->ReservationId();
        // Leaves the placement view again, so that the next product's placement starts from the
        // map and not from this one's shadow.
        bus.Fire(QMX::Core::StartMapViewSignal{});
        for (int i = 0; i < 3; ++i)
            game.RunFrame();
    }
    // Compares the order of first appearance as well as the names, so a reordered patch list or an
    // additional product fails here too.
    EXPECT_EQ(products, (std::vector<std::string>{"Beetroot", "Salt", "Wheat"}));
    game.Quit();
}

// Planning a mission from the headquarters, a tap on a city over the map (not under the panel) makes it the other
// end; the world's own tap input opens no details meanwhile.
TEST(RegionViews, ATapOnACityChoosesItAsTheOtherEndOfAPlannedMission)
{
    TempDir data;
    AcceptPrivacy(data.Path());
    QMX::App::GameSession game({.DataDir = data.Path()});
    ASSERT_TRUE(EnterBavaria(game));
    auto& loading = game.Project().Get<QMX::Core::LoadingScreenSystem>();
    QMX::MapObjects::Building* hq = WaitForHeadquarters(game, loading);
    ASSERT_NE(hq, nullptr);
    for (int i = 0; i < 120; ++i) // the camera settles on the region
        game.RunFrame();
    auto* hqEnd = hq->Object().GetComponent<QMX::MapObjects::RegionalTargetable>();
    ASSERT_NE(hqEnd, nullptr);
    // With the push direction the headquarters becomes the sender, which leaves the receiver open
    // for the tap on the city.
    game.Project().Get<engine::SignalBus>().Fire(
        QMX::MapObjects::TargetSelectionStartedSignal{hqEnd, QMX::MapObjects::MissionDirection::Push});
    for (int i = 0; i < 30; ++i) // the view fades in
        game.RunFrame();
    auto* hud = game.Scenes().FindObjectOfType<QMX::Hud::HUDViewController>();
    auto* mode = game.Scenes().FindObjectOfType<QMX::Hud::TargetSelectionMode>();
    ASSERT_NE(hud, nullptr);
    ASSERT_NE(mode, nullptr);
    ASSERT_EQ(hud->CurrentHUDViewState(), QMX::Hud::HUDViewState::TargetSelectionView);

    // A city in the upper part of the screen, above the planning panel.
    engine::Camera* camera = MainCamera(game);
    ASSERT_NE(camera, nullptr);
    QMX::MapObjects::City* city = nullptr;
    engine::Vec3 screen;
    for (QMX::MapObjects::City* candidate : game.Scenes().FindObjectsOfType<QMX::MapObjects::City>(false)) {
        const engine::Vec3 at = camera->WorldToScreenPoint(candidate->Object().Transform().Position());
        // Screen y grows upwards here, so the upper part has the larger values: at a height of
        // 1080, y must lie between about 734 and 1020. The margin of 60 pixels keeps the tap off
        // the screen's edges.
        if (at.x > 60 && at.x < engine::Screen::Width() - 60 && at.y > engine::Screen::Height() * 0.68f &&
            at.y < engine::Screen::Height() - 60) {
            city = candidate;
            screen = at;
            break;
        }
    }
    ASSERT_NE(city, nullptr) << "a city above the panel";
    auto* cityEnd = city->Object().GetComponent<QMX::MapObjects::RegionalTargetable>();
    ASSERT_NE(cityEnd, nullptr);
    EXPECT_TRUE(cityEnd->CanBeSelected()) << "the mode opens the region's ends for a tap";
    engine::InputInjector pointer(game.Project().Get<engine::Input>());
    pointer.Tap({screen.x, screen.y});
    EXPECT_TRUE(RunUntil(game, [&] { return mode->Receiver() == cityEnd; }))
        << city->Name() << " tapped at " << screen.x << ", " << screen.y;
    // Checked after the frames that handled the tap: had the world's own input taken it as well,
    // the details view would have replaced this state.
    EXPECT_EQ(hud->CurrentHUDViewState(), QMX::Hud::HUDViewState::TargetSelectionView);
    EXPECT_EQ(mode->Sender(), hqEnd);
    mode->Cancel();
    // Cancelling may take some frames to leave the view, so the city's selectable state is checked
    // only once the HUD has moved on.
    EXPECT_TRUE(
        RunUntil(game, [&] { return hud->CurrentHUDViewState() != QMX::Hud::HUDViewState::TargetSelectionView; }));
    EXPECT_FALSE(cityEnd->CanBeSelected()) << "back on the map, nothing is open for a tap";
    game.Quit();
}

// Developer test scenes in the real program, as `--test-scene` starts them: the product rows, the in-text icon
// sheet, the debug shapes and the free camera; the rounded images and their buttons; and, over the game, the
// sample dialogs, the self-driving test car, the resource-patch preview and the building spawner.

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <fstream>
#include <set>
#include <string>

#include "MousePlayer.hpp"
#include "ProgramRunner.hpp"
#include "SessionSteps.hpp"
#include "core/loading/LoadingScreenSystem.hpp"
#include "devtools/testscenes/DebugBuildingSpawn.hpp"
#include "devtools/testscenes/DebugCamera.hpp"
#include "devtools/testscenes/DebugDrawing.hpp"
#include "devtools/testscenes/DebugRadomResourceGenerator.hpp"
#include "devtools/testscenes/PersistenceTestScene.hpp"
#include "devtools/testscenes/ProductListing.hpp"
#include "devtools/testscenes/RoundedImageScenePerformanceTest.hpp"
#include "devtools/testscenes/TestCar.hpp"
#include "economy/currencies/CurrencyDefinitions.hpp"
#include "economy/currencies/CurrencySystem.hpp"
#include "economy/products/ProductLibrary.hpp"
#include "economy/progress/IProgressSystem.hpp"
#include "engine/console/ConsoleRegistry.hpp"
#include "engine/di/Container.hpp"
#include "engine/input/Input.hpp"
#include "engine/input/InputInjector.hpp"
#include "engine/pathfinding/NavAgent.hpp"
#include "engine/render/Camera.hpp"
#include "engine/render/Png.hpp"
#include "engine/render/Renderers.hpp"
#include "engine/render/Screen.hpp"
#include "engine/scene/SceneManager.hpp"
#include "engine/scene/SceneObject.hpp"
#include "engine/settings/SettingsStore.hpp"
#include "engine/time/Clocks.hpp"
#include "engine/ui/RoundedImage.hpp"
#include "engine/ui/Text.hpp"
#include "mapobjects/buildings/Building.hpp"
#include "mapobjects/buildings/BuildingLibrary.hpp"
#include "mapobjects/cities/City.hpp"
#include "persistence/records/RootRecords.hpp"
#include "persistence/store/IPersistenceSystem.hpp"
#include "persistence/store/SqlitePersistenceSystem.hpp"
#include "ui/dialogs/ToastSystem.hpp"
#include "ui/widgets/ProxyCanvas.hpp"
#include "ui/widgets/UiAnimations.hpp"
#include "world/atlas/AtlasRegion.hpp"
#include "world/region/Region.hpp"
#include "world/strategic/IWorld.hpp"
#include "world/strategic/StrategicRegion.hpp"
#include "world/strategic/StrategicRegionVisualizer.hpp"

using apptest::RunProgram;
using apptest::TempDir;

namespace {

// Only the first test starts the program as a process of its own. The others run a GameSession
// inside the test, where objects can be looked up.
const std::filesystem::path kProgram = QUORBLEN_EXE;

/// The one component of that type in the running game, or null.
template <class T> T* Only(QMX::App::GameSession& game)
{
    const auto all = game.Scenes().FindObjectsOfType<T>(true);
    // Several matches give null just as none does, so an unexpected duplicate fails the caller's
    // check instead of one being picked by chance.
    return all.size() == 1 ? all.front() : nullptr;
}

/// The game with an in-game test scene, in the region with the most cities the first regions offer.
QMX::World::Region* EnterWithTestScene(QMX::App::GameSession& game)
{
    // Null when the region cannot be entered, and also when the scenes hold more than one Region
    // afterwards.
    if (!apptest::EnterRegion(game, 1591)) return nullptr;
    return Only<QMX::World::Region>(game);
}

} // namespace

TEST(TestSceneProgram, TheProductListingSceneDrawsItsRowsItsIconSheetAndItsShapes)
{
    // The picture goes to a folder of its own, apart from the program's data.
    TempDir data, pictures;
    // A chosen picture quality: no device check covers the scene on this first start.
    std::ofstream(data.Path() / "settings.json")
        << R"({"values":{"video_quality":{"type":"int","value":3}},"version":1})";
    const auto shot = pictures.Path() / "scene.png";
    // Long enough for the loading screen to fade out.
    const auto run = RunProgram(kProgram, {.args = {"--headless", "--frames", "300", "--data-dir", data.Path().string(),
                                                    "--test-scene", "ProductListing", "--screenshot", shot.string()},
                                           .deadline = std::chrono::milliseconds(90000)});
    ASSERT_EQ(run.exitCode, 0) << run.output;
    const engine::PngImage image = engine::ReadPng(shot);
    // Not a blank picture: the rows' panel, the icons, the edges and the sphere in many colours, and white text.
    std::set<std::uint32_t> colours;
    int text = 0;
    for (int y = 0; y < image.Height; ++y)
        for (int x = 0; x < image.Width; ++x) {
            const std::uint32_t p = image.At(x, y);
            // Keeps the upper four bits of the three high bytes and drops the lowest byte:
            // 0x12345678 becomes 0x10305000. Near shades fall together, so smooth shading cannot
            // make up the 40 colours by itself.
            colours.insert(p & 0xF0F0F000u);
            // Adds one for a pixel whose three high bytes are all above 220: 0xDDDDDDFF (221 each)
            // counts, 0xDCDCDCFF (220 each) does not.
            text += (p >> 24) > 220 && ((p >> 16) & 0xFF) > 220 && ((p >> 8) & 0xFF) > 220;
        }
    EXPECT_GT(colours.size(), 40u);
    EXPECT_GT(text, 1000) << "the rows' and the sheet's white text";

    // A name the program does not know is refused with the names it does.
    const auto wrong = RunProgram(kProgram, {.args = {"--headless", "--test-scene", "Nope"}});
    // No frame count is passed, so the program has to end by itself on the unknown name, with 2
    // and not with a normal exit.
    EXPECT_EQ(wrong.exitCode, 2);
    EXPECT_NE(wrong.output.find("ProductListing"), std::string::npos) << wrong.output;
}

TEST(TestSceneProgram, TheSheetHoldsEveryIconAtThreeSizesAndTheFreeCameraFliesDiagonally)
{
    TempDir data;
    QMX::App::GameSession game({.DataDir = data.Path(), .TestScene = std::string("ProductListing")});
    game.Start();
    // A few frames let the scene's objects start and build their labels before these are counted.
    for (int i = 0; i < 3; ++i)
        game.RunFrame();
    const auto labels = game.Scenes().FindObjectsOfType<engine::Text>(true);
    std::size_t sheet = 0;
    for (engine::Text* label : labels)
        for (const char* size : {"_Small", "_Medium", "_High"})
            if (label->Object().Name().ends_with(size)) ++sheet;
    // Each icon has one label per size. With 10 currencies this would be 3 * (10 + 2 + 48) = 180,
    // so a new currency raises the expected count without a change here.
    EXPECT_EQ(sheet, 3 * (QMX::Economy::CurrencyDescriptors::Index.size() + 2 + 6 * 8));

    engine::Camera* camera = nullptr;
    for (engine::Camera* c : game.Scenes().FindObjectsOfType<engine::Camera>())
        if (c->Object().Tag() == "MainCamera") camera = c;
    ASSERT_NE(camera, nullptr);
    auto* free = camera->Object().GetComponent<QMX::DevTools::DebugCamera>();
    ASSERT_NE(free, nullptr);
    auto& input = game.Project().Get<engine::Input>();
    const engine::Vec3 from = camera->Object().Transform().Position();
    // W and D held together for ten frames.
    for (const engine::KeyCode key : {engine::KeyCode::W, engine::KeyCode::D}) {
        // Only key-down events are queued and no release follows, so both keys stay held through
        // the frames below.
        engine::InputEvent down;
        down.Type = engine::InputEvent::Kind::KeyDown;
        down.Key = key;
        input.Queue(down, 0);
    }
    // The way is summed frame by frame from each frame's own length: at a speed of 10, ten frames
    // of 0.02 s make 2. The check below then allows 15 percent, here 0.3, either way.
    float travelled = 0;
    for (int i = 0; i < 10; ++i) {
        game.RunFrame();
        travelled += free->camSpeed * game.Project().Get<engine::IFrameClock>().DeltaTime();
    }
    const engine::Vec3 to = camera->Object().Transform().Position();
    EXPECT_GT(to.x - from.x, 0);
    EXPECT_NEAR(to.x - from.x, to.z - from.z, 1e-3) << "as far along x as along z";
    // The way along x alone is compared with the full speed: each key moves the camera at camSpeed
    // along its own axis. With 2 along x and 2 along z the diagonal is about 2.83 long, and it is
    // not shortened to 2.
    EXPECT_NEAR(to.x - from.x, travelled, travelled * 0.15f);
}

TEST(TestSceneProgram, TheSandboxConfirmDialogCanOnlyBeLeftByCancellingAndItsAccountCommandsAreThere)
{
    TempDir data;
    apptest::AcceptTerms(data.Path());
    QMX::App::GameSession game({.DataDir = data.Path(), .Pictures = true, .TestScene = std::string("GameSandbox")});
    ASSERT_TRUE(apptest::StartAndWaitUntilPlayable(game));
    apptest::MousePlayer player(game);
    // The dialog counts as open while its Cancel button is active, which is also the button needed
    // to leave it.
    auto dialogOpen = [&] { return apptest::FindActiveUnder(game, "Cancel", "ConfirmDialog") != nullptr; };
    // The loading screen fades out over the map first, and a first start checks the device under a cover.
    ASSERT_TRUE(apptest::RunUntil(game, [&] { return apptest::CoversGone(game); }));
    ASSERT_TRUE(player.Tap("OpenTestConfirm", "GameSandbox"));
    ASSERT_TRUE(apptest::RunUntil(game, dialogOpen, 10)) << "the terms are asked";
    ASSERT_TRUE(player.Tap("Confirm", "ConfirmDialog"));
    // The result is kept and checked without stopping, so the dialog is still examined when no
    // toast is seen. The toasts are searched by their exact text, as others may be up at the same
    // time.
    const bool toast = apptest::RunUntil(
        game,
        [&] {
            for (auto* t : game.Scenes().FindObjectsOfType<QMX::UI::DorVaneToastUI>())
                if (t->Label().GetText() == "Oh noes!") return true;
            return false;
        },
        10);
    EXPECT_TRUE(toast) << "confirming is refused with a toast";
    EXPECT_TRUE(dialogOpen()) << "and the dialog stays";
    ASSERT_TRUE(player.Tap("Cancel", "ConfirmDialog"));
    EXPECT_TRUE(apptest::RunUntil(
        game, [&] { return !dialogOpen(); }, 10))
        << "cancelling leaves it";
    // The account commands are there once the sandbox's object started.
    auto& console = game.Project().Get<engine::ConsoleRegistry>();
    for (const char* command : {"ladd", "lget", "ldel", "reboot", "reset"})
        EXPECT_TRUE(console.Has(command)) << command;
    // Only this command is run; the other four are just looked up by name.
    EXPECT_TRUE(console.Execute("lget").Ok);
}

TEST(TestSceneProgram, TheRoundedImagesSwingTheirCornersAndTheButtonsReshapeAndPunch)
{
    TempDir data, pictures;
    apptest::AcceptTermsAtHighQuality(data.Path());
    QMX::App::GameSession game({.DataDir = data.Path(), .Pictures = true, .TestScene = std::string("RoundedImages")});
    game.Start();
    apptest::MousePlayer player(game);
    player.Frames(3);
    // The loading screen fades out over the scene first and takes the pointer until then.
    ASSERT_TRUE(apptest::RunUntil(game, [&] { return apptest::CoversGone(game); }));
    auto* test = Only<QMX::DevTools::RoundedImageScenePerformanceTest>(game);
    ASSERT_NE(test, nullptr);
    ASSERT_TRUE(test->cornerConstant && test->cornerClick && test->standardPunchAnim);

    // The constant one swings towards (65, 5, 65, 5) and back, for good.
    auto constant = [&] { return test->cornerConstant->CornerRadii(); };
    // Past 40, below 20 and past 40 again: the gap between the limits makes each wait stand for a
    // real swing, and the third shows that the motion repeats instead of ending after one round.
    ASSERT_TRUE(apptest::RunUntil(
        game, [&] { return constant().x > 40; }, 10))
        << "out";
    EXPECT_GT(constant().y, 0);
    EXPECT_LE(constant().y, 5);
    ASSERT_TRUE(apptest::RunUntil(
        game, [&] { return constant().x < 20; }, 10))
        << "and back";
    ASSERT_TRUE(apptest::RunUntil(
        game, [&] { return constant().x > 40; }, 10))
        << "and out again";
    EXPECT_TRUE(test->ConstantTween().IsPlaying());

    // The primary button bounces the other one's corners to (0, 0, 0, 5), then eases them to (0, 0, 0, 55).
    auto click = [&] { return test->cornerClick->CornerRadii(); };
    ASSERT_TRUE(player.Tap("ButtonPrimary", "RoundedImages"));
    bool passedFive = false;
    ASSERT_TRUE(apptest::RunUntil(
        game,
        [&] {
            // The corner passes 5 on the way and has left it by the time the wait ends, so a flag
            // remembers any frame with a value between 4 and 6.
            passedFive = passedFive || std::abs(click().w - 5) < 1;
            return click().w >= 55;
        },
        10));
    EXPECT_TRUE(passedFive) << "by way of 5";
    EXPECT_FLOAT_EQ(click().x, 0);
    EXPECT_FLOAT_EQ(click().w, 55);

    // Drawn so: its bottom-left corner is cut round, its top-left one square.
    const auto shot = pictures.Path() / "rounded.png";
    game.SaveScreenshot(shot);
    const engine::PngImage image = engine::ReadPng(shot);
    const engine::Rect r = QMX::UI::SeenRect(*test->cornerClick->Object().GetComponent<engine::RectTransform>());
    // Screen points count from the bottom, the picture's rows from the top.
    auto pixel = [&](float x, float y) {
        // Turns a screen point into a picture row: in a picture 720 rows high, y = 0 is row 719
        // and y = 719 is row 0.
        return image.At(static_cast<int>(x), image.Height - 1 - static_cast<int>(y));
    };
    // The middle of the image gives the fill colour the corners are compared with, so the test
    // names no colour itself.
    const std::uint32_t fill = pixel(r.X + r.Width / 2, r.Y + r.Height / 2);
    EXPECT_EQ(pixel(r.X + 4, r.Y + r.Height - 4), fill) << "the square corner";
    // With a radius of 55 the arc's centre lies 55 in from both edges. A point 4 in from both is
    // 51 * 1.414, about 72, away from it, which is outside the curve and shows what lies behind.
    EXPECT_NE(pixel(r.X + 4, r.Y + 4), fill) << "the round corner shows the background";

    // The accent button punches its scale.
    ASSERT_TRUE(player.Tap("ButtonAccent", "RoundedImages"));
    // Takes a punch under way, a scale already changed or a punch that starts within 0.1. Further
    // frames run only if the first two are not seen, so a short punch is not waited past.
    EXPECT_TRUE(test->standardPunchAnim->IsPunching() ||
                test->standardPunchAnim->Object().Transform().LocalScale().x != 1.0f ||
                apptest::RunUntil(
                    game, [&] { return test->standardPunchAnim->IsPunching(); }, 0.1))
        << "punching";
}

TEST(TestSceneProgram, TheTestCarStartsAtACityAndDrivesItselfFromCityToCity)
{
    TempDir data;
    apptest::AcceptTerms(data.Path());
    QMX::App::GameSession game({.DataDir = data.Path(), .TestScene = std::string("TestCar")});
    game.Start();
    auto& loading = game.Project().Get<QMX::Core::LoadingScreenSystem>();
    ASSERT_TRUE(apptest::RunUntil(
        game, [&] { return !loading.ShouldShowLoadingScreen() && game.Scenes().GetSceneByName("MainScene"); }));
    // The command's own result is not looked at; the wait below decides whether the region came
    // up.
    game.Project().Get<engine::ConsoleRegistry>().Execute("region 1591");
    QMX::World::Region* region = nullptr;
    QMX::DevTools::TestCar* car = nullptr;
    // Reads through the `car` variable, which the wait below sets, so it must not be called before
    // that wait has succeeded.
    auto at = [&] { return car->Object().Transform().Position(); };
    // Compares positions in the plane only and leaves the height out, with a tolerance of 0.001.
    // Entries without a spawned object are skipped, and null means that no city is there.
    auto cityAt = [&](engine::Vec3 p) -> const QMX::MapObjects::City* {
        for (const QMX::World::SpawnedCity& city : region->Cities())
            if (city.Object &&
                engine::Vec2::Distance(city.Object->Object().Transform().Position().xy(), p.xy()) < 1e-3f)
                return city.Object;
        return nullptr;
    };

    // On the region's 30th frame the car is put at a city and sent to one farther than 50: seen on that frame.
    ASSERT_TRUE(apptest::RunUntil(game, [&] {
        // Both pointers are found anew in each frame, since the region's objects appear while the
        // wait runs and an earlier result could be out of date.
        region = nullptr;
        for (auto* r : game.Scenes().FindObjectsOfType<QMX::World::Region>(true))
            if (r->IsBuilt() && r->RegionId() == 1591) region = r;
        car = Only<QMX::DevTools::TestCar>(game);
        if (!region || !car || !car->DestinationCity()) return false;
        // The destination must be one of this region's cities; a car that was sent off in another
        // region does not end the wait.
        for (const QMX::World::SpawnedCity& city : region->Cities())
            if (city.Object == car->DestinationCity()) return true;
        return false;
    }));
    auto* agent = car->Object().GetComponent<engine::NavAgent>();
    ASSERT_NE(agent, nullptr);
    // Taken before another frame runs, while the car still stands where it was put. One frame
    // later it could have left, and cityAt would find nothing.
    const engine::Vec3 start = at();
    const QMX::MapObjects::City* from = cityAt(start);
    ASSERT_NE(from, nullptr) << "the car starts at a city";
    const QMX::MapObjects::City* first = car->DestinationCity();
    EXPECT_GT(engine::Vec2::Distance(first->Object().Transform().Position().xy(), start.xy()),
              QMX::DevTools::TestCar::FirstTripMinDistance);

    // It drives along the roads there, then on to a city farther than 100.
    ASSERT_TRUE(apptest::RunUntil(
        game, [&] { return agent->HasPath(); }, 10))
        << "the search finds a way";
    // Measured once and compared two frames later, so the test sees progress along the path and
    // not just a changed position.
    const float whole = agent->RemainingDistance();
    game.RunFrame();
    game.RunFrame();
    EXPECT_LT(agent->RemainingDistance(), whole) << "it moves";
    EXPECT_NE(at(), start);
    // The car changes its destination on arrival, so this frame finds it still at the first city,
    // which the next check allows a distance of 1.
    ASSERT_TRUE(apptest::RunUntil(
        game, [&] { return car->DestinationCity() != first; }, 60))
        << "it arrives and sets off again";
    EXPECT_LT(engine::Vec2::Distance(first->Object().Transform().Position().xy(), at().xy()), 1.0f)
        << "from the first destination";
    EXPECT_GT(engine::Vec2::Distance(car->DestinationCity()->Object().Transform().Position().xy(), at().xy()),
              QMX::DevTools::TestCar::NextTripMinDistance);
    game.Quit();
}

TEST(TestSceneProgram, TheResourcePreviewDrawsItsPolesInsideTheRegionAndDrawsThemAfresh)
{
    TempDir data;
    apptest::AcceptTerms(data.Path());
    QMX::App::GameSession game({.DataDir = data.Path(), .TestScene = std::string("ResourcePatches")});
    QMX::World::Region* region = EnterWithTestScene(game);
    ASSERT_NE(region, nullptr);
    auto* preview = Only<QMX::DevTools::DebugRadomResourceGenerator>(game);
    ASSERT_NE(preview, nullptr);
    // Poles already being destroyed are left out, so an old set and the set that follows it are
    // not counted together.
    auto poles = [&] {
        std::vector<engine::LineRenderer*> lines;
        for (auto* line : game.Scenes().FindObjectsOfType<QMX::DevTools::DebugLine>(false))
            if (!line->Object().IsDestroying()) lines.push_back(line->Object().GetComponent<engine::LineRenderer>());
        return lines;
    };
    ASSERT_TRUE(apptest::RunUntil(
        game, [&] { return poles().size() >= std::size_t(preview->PatchCount); }, 10));
    const auto drawn = poles();
    const QMX::Core::Envelope bounds = region->Bounds();
    std::set<std::pair<int, int>> places;
    for (engine::LineRenderer* pole : drawn) {
        ASSERT_NE(pole, nullptr);
        ASSERT_EQ(pole->Positions().size(), 2U);
        const engine::Vec3 top = pole->Positions()[0], foot = pole->Positions()[1];
        EXPECT_EQ(top.xy(), foot.xy()) << "upright";
        EXPECT_FLOAT_EQ(top.z, -100);
        EXPECT_FLOAT_EQ(foot.z, 0);
        EXPECT_TRUE(foot.x >= bounds.minX && foot.x <= bounds.maxX && foot.y >= bounds.minY && foot.y <= bounds.maxY)
            << "inside the region";
        // Cuts the place down to whole units, so (10.2, 7.9) and (10.8, 7.1) both become (10, 7)
        // and count as one.
        places.insert({static_cast<int>(foot.x), static_cast<int>(foot.y)});
    }
    // One shared place is allowed, since chance may put two poles close together: 10 poles need at
    // least 9 places.
    EXPECT_GE(places.size(), drawn.size() - 1) << "spread apart";

    // Half a second later the poles are new ones.
    std::set<engine::LineRenderer*> before(drawn.begin(), drawn.end());
    ASSERT_TRUE(apptest::RunUntil(
        game,
        [&] {
            const auto now = poles();
            // None of an empty list is an old pole either, so this alone would pass between two
            // drawings. The count that follows demands a full new set.
            return std::none_of(now.begin(), now.end(), [&](engine::LineRenderer* p) { return before.count(p); }) &&
                   now.size() >= std::size_t(preview->PatchCount);
        },
        10));
    game.Quit();
}

TEST(TestSceneProgram, TheBuildingSpawnPutsUpAProcessorWithoutAClaimOrACost)
{
    TempDir data;
    apptest::AcceptTerms(data.Path());
    QMX::App::GameSession game({.DataDir = data.Path(), .TestScene = std::string("BuildingSpawn")});
    QMX::World::Region* region = EnterWithTestScene(game);
    ASSERT_NE(region, nullptr);
    auto& money = game.Scenes().GetSceneByName("MainScene")->GetContainer()->Get<QMX::Economy::ICurrencyManipulation>();
    QMX::DevTools::DebugBuildingSpawn* spawn = nullptr;
    // The assignment sits in the condition: a null result stops it before Spawned() is asked, and
    // `spawn` stays set for the code after the wait.
    ASSERT_TRUE(apptest::RunUntil(
        game, [&] { return (spawn = Only<QMX::DevTools::DebugBuildingSpawn>(game)) && spawn->Spawned(); }, 10));
    // Read once the building exists, so the comparison at the end covers what follows: its leaving
    // Init and one frame more.
    const double balance = money.GetAbsoluteValue(QMX::Core::CurrencyType::Money, -1);
    QMX::MapObjects::Building& building = *spawn->Spawned();
    const auto& library =
        game.Scenes().GetSceneByName("MainScene")->GetContainer()->Get<QMX::MapObjects::BuildingLibrary>();
    // Compared by address: the building must use the library's own definition object, not just one
    // that looks the same.
    EXPECT_EQ(&building.BuildingDefinitionData(), library.ProcessorBuildings().front()) << "the first processor";
    EXPECT_EQ(building.Object().Transform().Parent(), &region->BuildingParent().Transform()) << "in the region";
    ASSERT_TRUE(apptest::RunUntil(
        game, [&] { return building.CurrentState() != QMX::Core::BuildingState::Init; }, 10))
        << "its construction starts";
    // One more frame, so that a charge made just after the change of state would show in the
    // balance.
    game.RunFrame();
    EXPECT_DOUBLE_EQ(money.GetAbsoluteValue(QMX::Core::CurrencyType::Money, -1), balance) << "at no cost";
    game.Quit();
}

TEST(TestSceneProgram, TheMapTestSceneDrawsTheStrategicMapFromTheWorldsInstallerAloneAndADragMovesItsCamera)
{
    TempDir data, pictures;
    apptest::AcceptTermsAtHighQuality(data.Path());
    QMX::App::GameSession game({.DataDir = data.Path(), .Pictures = true, .TestScene = std::string("MapTest")});
    game.Start();
    apptest::MousePlayer player(game);
    player.Frames(3);
    engine::Scene* scene = game.Scenes().GetSceneByName("MapTestScene");
    ASSERT_NE(scene, nullptr);
    ASSERT_NE(scene->GetContainer(), nullptr);
    // The scene holds the world's bindings and none of the game scene's other ones.
    engine::Container& container = *scene->GetContainer();
    // The container is asked what it can provide without anything being created, so the check does
    // not itself bring a system to life.
    EXPECT_TRUE(container.IsBound<QMX::World::IWorld>());
    EXPECT_FALSE(container.IsBound<QMX::Economy::IProductLibrary>());
    EXPECT_FALSE(container.IsBound<QMX::Economy::IProgressSystem>());

    // Every region's picture is made, as the game's loading makes them, and the loading screen goes.
    auto& loading = game.Project().Get<QMX::Core::LoadingScreenSystem>();
    const auto pictured = [&] {
        const auto regions = game.Scenes().FindObjectsOfType<QMX::World::StrategicRegion>(false);
        // Before the regions exist both counts are zero and therefore equal, so an empty list has
        // to be ruled out first.
        return !regions.empty() &&
               game.Scenes().FindObjectsOfType<QMX::World::StrategicRegionVisualizer>(false).size() == regions.size();
    };
    ASSERT_TRUE(apptest::RunUntil(
        game, [&] { return pictured() && !loading.ShouldShowLoadingScreen() && apptest::CoversGone(game); }));
    const auto shot = pictures.Path() / "map.png";
    game.SaveScreenshot(shot);
    const engine::PngImage image = engine::ReadPng(shot);
    std::set<std::uint32_t> colours;
    // Looks at every second pixel both ways, a quarter of the picture. The mask keeps five bits of
    // each of the three high bytes, so 0x0B and 0x0F both become 0x08 and slight shading adds no
    // colours.
    for (int y = 0; y < image.Height; y += 2)
        for (int x = 0; x < image.Width; x += 2)
            colours.insert(image.At(x, y) & 0xF8F8F800u);
    EXPECT_GT(colours.size(), 20u) << "the regions in their colours, their borders and pins: not one background";

    // A drag across the middle of the map moves the camera the other way, as a hand moves a map.
    engine::Camera* camera = player.Camera();
    ASSERT_NE(camera, nullptr);
    const engine::Vec3 before = camera->Object().Transform().Position();
    const engine::Vec2 middle{static_cast<float>(engine::Screen::Width()) / 2,
                              static_cast<float>(engine::Screen::Height()) / 2};
    engine::InputInjector pointer(game.Project().Get<engine::Input>());
    // Goes 300 points to the right through the middle: from 490 to 790 on a screen 1280 wide.
    // Working from the screen's size keeps it on the map at other sizes too.
    pointer.Drag(middle - engine::Vec2{150, 0}, middle + engine::Vec2{150, 0}, 20);
    // Leaves time for the drag to be handled and for the camera to follow before its place is read
    // again.
    player.Frames(60);
    const engine::Vec3 after = camera->Object().Transform().Position();
    EXPECT_LT(after.x, before.x - 1) << "dragged to the right, the camera went left";
    game.Quit();
}

TEST(TestSceneProgram, ThePersistenceSceneKeepsASaveOfItsOwnAndLeavesThePlayersSaveAsItWas)
{
    TempDir data;
    apptest::AcceptTermsAtHighQuality(data.Path());
    // Reads the whole file in binary mode, so no line ending is translated and two results are
    // equal only if the files are.
    const auto bytes = [](const std::filesystem::path& file) {
        std::ifstream in(file, std::ios::binary);
        return std::string(std::istreambuf_iterator<char>(in), {});
    };
    // The player's game, started and saved as it quits.
    {
        // The block closes the player's game before its save is read, so the bytes taken below are
        // those of a finished file.
        QMX::App::GameSession game({.DataDir = data.Path()});
        ASSERT_TRUE(apptest::StartAndWaitUntilPlayable(game));
        game.Quit();
    }
    // The player asked for a fresh game on the next start: that request is the player's store's, not the scene's.
    const auto deleteOnStart = QMX::Persistence::SqlitePersistenceSystem::DeleteSaveOnStartupKey;
    {
        engine::FileSettingsStore settings(engine::FileSettingsStore::DefaultFile(data.Path()));
        // Written to the settings file in the data folder, which the scene's sessions below are
        // started on as well. The store goes out of scope before the first of them opens.
        settings.SetInt(deleteOnStart, 1);
        settings.Save();
    }
    const auto playersSave = data.Path() / QMX::Persistence::SqlitePersistenceSystem::SaveFileName;
    ASSERT_TRUE(std::filesystem::exists(playersSave));
    const std::string playersBytes = bytes(playersSave);
    // The file name is the same as the player's and only the folder differs, so the two saves are
    // kept apart by that folder alone.
    const auto ownSave = data.Path() / QMX::DevTools::TestInstaller::SaveFolderName /
                         QMX::Persistence::SqlitePersistenceSystem::SaveFileName;

    // The first start makes the scene's own save; the second loads it. Each time the button saves it again.
    std::int64_t saved = 0;
    QMX::Persistence::NullableString gameId;
    // Both rounds use the same data folder: the first finds no save of the scene's, the second
    // finds what the first left there.
    for (int start = 0; start < 2; ++start) {
        QMX::App::GameSession game({.DataDir = data.Path(), .Pictures = true, .TestScene = std::string("Persistence")});
        game.Start();
        apptest::MousePlayer player(game);
        player.Frames(3);
        auto* test = Only<QMX::DevTools::PersistenceTestScene>(game);
        ASSERT_NE(test, nullptr);
        ASSERT_TRUE(apptest::RunUntil(game, [&] { return test->IsReady() && apptest::CoversGone(game); }));
        auto& store = game.Scenes()
                          .GetSceneByName("PersistenceScene")
                          ->GetContainer()
                          ->Get<QMX::Persistence::IPersistenceSystem>();
        // The scene's container and the project's must give two different objects. Were they one,
        // the button would write into the player's save.
        EXPECT_NE(&store, &game.Project().Get<QMX::Persistence::IPersistenceSystem>()) << "a store of its own";
        const QMX::Persistence::SaveMetaData& meta = *store.SaveData()->MetaData;
        if (start == 0) {
            EXPECT_EQ(meta.Revision, 1) << "a new save, written at once";
            gameId = meta.GameId;
        } else {
            // The numbers run on: the first start begins at 1 and the button makes it 2, so the
            // second start must load 2 and then reach 3.
            EXPECT_EQ(meta.Revision, saved) << "the save the last start wrote, loaded";
            EXPECT_EQ(meta.GameId, gameId);
        }
        EXPECT_TRUE(std::filesystem::exists(ownSave));
        // A copy, because `meta` refers to the live save data, whose revision the button raises.
        const std::int64_t before = meta.Revision;
        ASSERT_TRUE(player.Tap("SaveNow", "PersistenceTest"));
        ASSERT_TRUE(apptest::RunUntil(
            game, [&] { return store.SaveData()->MetaData->Revision == before + 1; }, 20))
            << "the button saves";
        // Noted before Quit, so the second start's check also demands that quitting adds no
        // revision of its own.
        saved = store.SaveData()->MetaData->Revision;
        game.Quit();
    }
    EXPECT_EQ(bytes(playersSave), playersBytes) << "the player's save, byte for byte as it was";
    // Opens the settings anew from disk, so a request that a scene's store had used up and written
    // back would be seen here.
    EXPECT_EQ(engine::FileSettingsStore(engine::FileSettingsStore::DefaultFile(data.Path())).GetInt(deleteOnStart), 1)
        << "the player's request still waits for the player's game";
}

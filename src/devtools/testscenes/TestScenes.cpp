/*
 * Finds a test scene by name in the kScenes table and either builds it as a scene of its own or
 * adds its objects to the game scene. Build makes the scene active, runs the entry's installer on
 * a child container, initializes that container and hands it to a TestSceneContext, and only then
 * calls the entry's build function. AddToGameScene creates no scene or container and passes on
 * those it is given. Both refuse an entry of the other kind before they change anything.
 */
#include "devtools/testscenes/TestScenes.hpp"

#include <functional>
#include <memory>
#include <stdexcept>
#include <utility>

#include "devtools/testscenes/DebugBuildingSpawn.hpp"
#include "devtools/testscenes/DebugCamera.hpp"
#include "devtools/testscenes/DebugDrawing.hpp"
#include "devtools/testscenes/DebugRadomResourceGenerator.hpp"
#include "devtools/testscenes/GameSandbox.hpp"
#include "devtools/testscenes/MapTestScene.hpp"
#include "devtools/testscenes/PersistenceTestScene.hpp"
#include "devtools/testscenes/ProductListing.hpp"
#include "devtools/testscenes/RegionMap.hpp"
#include "devtools/testscenes/RoundedImageScenePerformanceTest.hpp"
#include "devtools/testscenes/TestCar.hpp"
#include "economy/products/IProductDefinitions.hpp"
#include "engine/di/Container.hpp"
#include "engine/input/Input.hpp"
#include "engine/loop/FrameLoop.hpp"
#include "engine/pathfinding/NavAgent.hpp"
#include "engine/pathfinding/Pathfinder.hpp"
#include "engine/render/Camera.hpp"
#include "engine/render/Material.hpp"
#include "engine/render/Renderers.hpp"
#include "engine/scene/Scene.hpp"
#include "engine/scene/SceneManager.hpp"
#include "engine/scene/SceneObject.hpp"
#include "engine/time/Clocks.hpp"
#include "engine/tween/TweenManager.hpp"
#include "engine/ui/RoundedImage.hpp"
#include "engine/ui/UiBuilder.hpp"
#include "engine/ui/text/UiResources.hpp"
#include "mapobjects/buildings/BuildingLibrary.hpp"
#include "mapobjects/buildings/IBuildingFactory.hpp"
#include "ui/widgets/SpriteAssets.hpp"
#include "ui/widgets/UiAnimations.hpp"
#include "world/region/Region.hpp"
#include "world/strategic/IWorld.hpp"

namespace QMX::DevTools {

namespace {

/// Owns the test scene's container for as long as the scene lives, ticked with the frame.
class TestSceneContext final : public engine::Component
{
public:
    TestSceneContext(std::unique_ptr<engine::Container> container, engine::FrameLoop& loop)
        : container_(std::move(container)), loop_(loop)
    {
        // Uses the member, because the constructor's parameter is null once it has been moved
        // from.
        loop_.AddContainer(*container_);
    }
    void OnDestroy() override
    {
        // Taken off the loop before it is disposed, so that the loop is not left with a disposed
        // container to tick.
        loop_.RemoveContainer(*container_);
        container_->Dispose();
    }

private:
    std::unique_ptr<engine::Container> container_;
    engine::FrameLoop& loop_;
};

constexpr engine::Color kBackground{0.12f, 0.14f, 0.2f, 1};

} // namespace

// Adds the camera and its DebugCamera control to one new object tagged MainCamera, placed at z -10
// and so in front of shapes drawn around z 0. The container must be able to supply Input and
// IFrameClock.
engine::Camera& TestSceneCamera(engine::Scene& scene, engine::Container& c)
{
    engine::SceneObject& object = scene.CreateObject("Main Camera");
    object.SetTag("MainCamera");
    object.Transform().SetPosition({0, 0, -10});
    auto& camera = object.AddComponent<engine::Camera>();
    camera.Orthographic = true;
    camera.OrthographicSize = 6;
    camera.BackgroundColor = kBackground;
    object.AddComponent<DebugCamera>(c.Get<engine::Input>(), c.Get<engine::IFrameClock>());
    return camera;
}

namespace {

/// Every product in a row, the in-text icon sheet in three columns, a box's edges and a marker sphere.
BuiltTestScene BuildProductListing(engine::Scene& scene, engine::Container& c)
{
    BuiltTestScene built;
    built.MainCamera = &TestSceneCamera(scene, c);
    const auto& clock = c.Get<engine::IFrameClock>();
    // The two boxes mirror each other about x = 0, from -7 to -3 and from 3 to 7, and each goes
    // through a different Draw overload: this one takes a colour, the next a number.
    DebugBounds::Draw(scene, clock, {{-7, -4, -1}, {-3, 0, 1}}, engine::Color{1, 0.92f, 0.016f, 1});
    DebugBounds::Draw(scene, clock, {{3, -4, -1}, {7, 0, 1}}, 3600.0f);
    DebugSphere::Spawn(scene, clock, {0, -2, 0}, 2.5f, 3600.0f);

    const auto& products = c.Get<Economy::IProductDefinitionSource>();
    // Without current UI resources no product sheets are built, but the rest of the scene still
    // is. The sheets come before the two components whose rows and text show the products.
    if (engine::UiResources* ui = engine::UiResources::Current())
        UI::SpriteAssets::BuildProductSheets(products, ui->Fonts(), ui->Sheets());
    engine::UiBuilder canvas = engine::UiBuilder::NewCanvas(scene, "ProductListing");
    // The rows take the left quarter of the canvas and the icon sheet starts at 0.27, which leaves
    // a gap of 2 percent of the width. Both begin at 45 percent of the height, so neither covers
    // the part below.
    engine::UiBuilder rows = canvas.Child("ProductRows")
                                 .Anchors({0, 0.45f}, {0.25f, 1})
                                 .Image({0, 0, 0, 0.45f})
                                 .Vertical(4, {20, 20, 20, 20}, engine::TextAnchor::UpperLeft, false, false)
                                 .Mask();
    rows.Add<DebugProductsSpawner>(products);
    engine::UiBuilder sheet = canvas.Child("InlineText")
                                  .Anchors({0.27f, 0.45f}, {1, 1})
                                  .Horizontal(20, {10, 10, 10, 10}, engine::TextAnchor::UpperLeft, true, true)
                                  .Mask();
    // Children of the sheet, so its horizontal layout sets the three columns side by side in the
    // order they are made: left, mid, right.
    auto column = [&sheet](const char* name) -> engine::SceneObject& {
        return sheet.Child(name).Vertical(2, {}, engine::TextAnchor::UpperLeft, true, false).Object();
    };
    engine::SceneObject& left = column("LeftColumn");
    engine::SceneObject& mid = column("MidColumn");
    engine::SceneObject& right = column("RightColumn");
    // The component keeps references to the three columns, so they have to exist before it is
    // added and stay for as long as it uses them.
    sheet.Add<InlineTextDebugScene>(left, mid, right);
    return built;
}

/// Two rounded images, one swinging its corners for good, one a button reshapes, and the two buttons.
BuiltTestScene BuildRoundedImages(engine::Scene& scene, engine::Container& c)
{
    BuiltTestScene built;
    built.MainCamera = &TestSceneCamera(scene, c);
    engine::UiBuilder canvas = engine::UiBuilder::NewCanvas(scene, "RoundedImages");
    auto rounded = [&canvas](const char* name, engine::Vec2 anchor, engine::Color colour) -> engine::RoundedImage& {
        // The same anchor for both corners pins the image to a point, so its size stays 420 by 260
        // instead of following the canvas.
        engine::UiBuilder b = canvas.Child(name).Anchors(anchor, anchor).Size({420, 260});
        auto& image = b.Add<engine::RoundedImage>();
        image.SetColor(colour);
        return image;
    };
    auto& test = canvas.Add<RoundedImageScenePerformanceTest>(c.Get<engine::TweenManager>());
    // Must be set before the component's Start runs, since Start makes no swing for a null
    // cornerConstant.
    test.cornerConstant = &rounded("CornerConstant", {0.3f, 0.6f}, {0.95f, 0.55f, 0.2f, 1});
    test.cornerClick = &rounded("CornerClick", {0.7f, 0.6f}, {0.3f, 0.75f, 0.95f, 1});
    engine::UiBuilder buttons = canvas.Child("Buttons")
                                    .Anchors({0.5f, 0.2f}, {0.5f, 0.2f})
                                    .Size({600, 140})
                                    .Horizontal(40, {}, engine::TextAnchor::MiddleCenter, true, true);
    // The buttons hold a ref and not a plain reference, so a click that comes after the component
    // is gone does nothing.
    engine::Ref<RoundedImageScenePerformanceTest> model(&test);
    buttons.AddButton("ButtonPrimary", "\U0001F535", [model] {
        if (model) model->ButtonPrimary();
    });
    engine::UiBuilder accent = buttons.AddButton("ButtonAccent", "\u2728", [model] {
        if (model) model->ButtonAccent();
    });
    // Sits on the accent button itself, so the button that is clicked is also the one that gets
    // punched.
    auto& punch = accent.Add<UI::StandardDoPunchScaleAnimation>();
    punch.SetTweens(&c.Get<engine::TweenManager>());
    test.standardPunchAnim = &punch;
    return built;
}

/// Calls its work once, on the first frame a region's map is shown.
class OnRegionMap final : public engine::Component
{
public:
    OnRegionMap(const World::IWorld& world, std::function<void(World::Region&)> work)
        : world_(world), work_(std::move(work))
    {}

protected:
    void Update() override
    {
        // Once the work has been handed out the map is no longer looked up, and the component
        // idles.
        World::Region* region = work_ ? CurrentRegionMap(world_) : nullptr;
        if (!region) return;
        // Empties the member before the call, so the work can't run a second time even if it
        // throws. The region is passed by reference and is known to be built at this moment.
        std::exchange(work_, nullptr)(*region);
    }

private:
    const World::IWorld& world_;
    std::function<void(World::Region&)> work_;
};

/// A self-driving car on the region's roads, shown as a marker sphere.
void BuildTestCar(engine::Scene& scene, engine::Container& context)
{
    engine::SceneObject& car = scene.CreateObject("TestCar");
    const auto& clock = context.Get<engine::IFrameClock>();
    // The agent goes on before TestCar, whose Awake looks for it on this object and throws when it
    // finds none.
    car.AddComponent<engine::NavAgent>(context.Get<engine::Pathfinder>(), clock);
    car.AddComponent<TestCar>(context.Get<World::IWorld>(), clock);
    DebugSphere::AddLook(car, 2.5f, {1, 0.3f, 0.2f, 1});
}

/// Where resource patches could go on the region shown, drawn afresh every half second.
void BuildResourcePatches(engine::Scene& scene, engine::Container& context)
{
    scene.CreateObject("DebugRadomResourceGenerator")
        .AddComponent<DebugRadomResourceGenerator>(context.Get<World::IWorld>(), context.Get<engine::IFrameClock>());
}

/// A processor building put up at the region's centre, once the region is shown.
void BuildBuildingSpawn(engine::Scene& scene, engine::Container& context)
{
    auto& library = context.Get<MapObjects::BuildingLibrary>();
    auto& factory = context.Get<MapObjects::IBuildingFactory>();
    // The map may still be loading when this is added, so the spawning waits in OnRegionMap. The
    // library and the factory are captured by reference and must live until then.
    scene.CreateObject("DebugBuildingSpawnStarter")
        .AddComponent<OnRegionMap>(context.Get<World::IWorld>(), [&library, &factory](World::Region& region) {
            engine::SceneObject& host = region.BuildingParent();
            // Created in the scene that holds the region's building parent, which need not be the
            // one the starter was added to.
            auto& spawn =
                host.Scene().CreateObject("DebugBuildingSpawn").AddComponent<DebugBuildingSpawn>(library, factory);
            spawn.mapObjectsHost = &host;
            // A region without a centroid leaves spawnPosition at its default.
            if (region.CentroidTransform) spawn.spawnPosition = region.CentroidTransform->Position();
        });
}

void InstallProductListing(engine::Container& container, const TestSceneEnvironment&)
{
    ProductListingSceneInstaller::Install(container);
}

void InstallMapTest(engine::Container& container, const TestSceneEnvironment&)
{
    MapTestSceneInstaller::Install(container);
}

// The one installer in the table that uses the environment: it passes the player's data directory
// on to the persistence scene.
void InstallPersistence(engine::Container& container, const TestSceneEnvironment& environment)
{
    container.Install(TestInstaller{.DataDir = environment.DataDir});
}

// One row of the scene table. Kind decides which pointers are used: a Standalone row needs Build
// and may leave Install null, an InGame row needs AddToGame. Build and AddToGame are called
// without a null check, so a row that lacks the one for its kind would crash.
struct Entry
{
    const char* Name;
    TestSceneKind Kind;
    /// A standalone scene's installer and build; an in-game scene's objects over the game scene.
    void (*Install)(engine::Container&, const TestSceneEnvironment&);
    BuiltTestScene (*Build)(engine::Scene&, engine::Container&);
    void (*AddToGame)(engine::Scene&, engine::Container&);
};

// The order here is the order Names() returns. A new scene needs just a row here, as each lookup
// walks this table.
constexpr Entry kScenes[] = {
    {"ProductListing", TestSceneKind::Standalone, &InstallProductListing, &BuildProductListing, nullptr},
    {"RoundedImages", TestSceneKind::Standalone, nullptr, &BuildRoundedImages, nullptr},
    {"MapTest", TestSceneKind::Standalone, &InstallMapTest, &BuildMapTest, nullptr},
    {"Persistence", TestSceneKind::Standalone, &InstallPersistence, &BuildPersistenceTest, nullptr},
    {"GameSandbox", TestSceneKind::InGame, nullptr, nullptr, &BuildGameSandbox},
    {"TestCar", TestSceneKind::InGame, nullptr, nullptr, &BuildTestCar},
    {"ResourcePatches", TestSceneKind::InGame, nullptr, nullptr, &BuildResourcePatches},
    {"BuildingSpawn", TestSceneKind::InGame, nullptr, nullptr, &BuildBuildingSpawn},
};

// Compares whole names with case, so "TestCar" is found while "testcar" throws. The returned
// reference stays valid, because the table is constant and lives as long as the program.
const Entry& Find(std::string_view name)
{
    for (const Entry& entry : kScenes)
        if (name == entry.Name) return entry;
    throw std::invalid_argument("There is no test scene named '" + std::string(name) + "'.");
}

} // namespace

std::vector<std::string> TestScenes::Names()
{
    std::vector<std::string> names;
    for (const Entry& entry : kScenes)
        names.emplace_back(entry.Name);
    return names;
}

// Answers without throwing, so a name typed by a developer can be checked here before KindOf or
// Build is called with it.
bool TestScenes::Exists(std::string_view name)
{
    for (const Entry& entry : kScenes)
        if (name == entry.Name) return true;
    return false;
}

TestSceneKind TestScenes::KindOf(std::string_view name)
{
    return Find(name).Kind;
}

BuiltTestScene TestScenes::Build(std::string_view name, engine::Container& project, engine::SceneManager& scenes,
                                 const TestSceneEnvironment& environment)
{
    // An unknown name or an in-game scene throws here, before a scene is created or the active one
    // changes.
    const Entry& entry = Find(name);
    if (entry.Kind != TestSceneKind::Standalone)
        throw std::invalid_argument("The test scene '" + std::string(name) + "' is built over the game scene.");
    engine::Scene& scene = scenes.CreateScene(std::string(entry.Name) + "Scene");
    scenes.SetActiveScene(scene);
    std::unique_ptr<engine::Container> owned = project.CreateChild();
    // The owning pointer is moved into the scene context below, while the entry's build function
    // still needs the container; this reference stays good because the container itself doesn't
    // move.
    engine::Container& container = *owned;
    // The scene's own bindings go in before the container is initialized. RoundedImages has no
    // installer and uses what the child container can already supply.
    if (entry.Install) entry.Install(container, environment);
    container.Initialize();
    scene.SetContainer(&container);
    // From here the scene owns the container, so destroying this object also takes the container
    // off the loop and disposes it.
    scene.CreateObject("SceneContext")
        .AddComponent<TestSceneContext>(std::move(owned), project.Get<engine::FrameLoop>());
    return entry.Build(scene, container);
}

// Throws std::invalid_argument for an unknown name and also for a standalone one such as
// "MapTest", whose AddToGame pointer is null. The context is used as it stands, with no installer
// run on it.
void TestScenes::AddToGameScene(std::string_view name, engine::Scene& scene, engine::Container& context)
{
    const Entry& entry = Find(name);
    if (entry.Kind != TestSceneKind::InGame)
        throw std::invalid_argument("The test scene '" + std::string(name) + "' is a scene of its own.");
    entry.AddToGame(scene, context);
}

} // namespace QMX::DevTools

#include "devtools/testscenes/TestScenes.hpp"

#include <memory>
#include <stdexcept>
#include <utility>

#include "devtools/testscenes/DebugCamera.hpp"
#include "devtools/testscenes/DebugDrawing.hpp"
#include "devtools/testscenes/GameSandbox.hpp"
#include "devtools/testscenes/ProductListing.hpp"
#include "economy/products/IProductDefinitions.hpp"
#include "engine/di/Container.hpp"
#include "engine/input/Input.hpp"
#include "engine/render/Camera.hpp"
#include "engine/scene/Scene.hpp"
#include "engine/scene/SceneManager.hpp"
#include "engine/scene/SceneObject.hpp"
#include "engine/time/Clocks.hpp"
#include "engine/ui/UiBuilder.hpp"
#include "engine/ui/text/UiResources.hpp"
#include "ui/widgets/SpriteAssets.hpp"

namespace QMX::DevTools {

namespace {

/// Owns the test scene's container for as long as the scene lives.
class TestSceneContext final : public engine::Component
{
public:
    explicit TestSceneContext(std::unique_ptr<engine::Container> container) : container_(std::move(container)) {}
    void OnDestroy() override { container_->Dispose(); }

private:
    std::unique_ptr<engine::Container> container_;
};

constexpr engine::Color kBackground{0.12f, 0.14f, 0.2f, 1};

engine::Camera& MainCamera(engine::Scene& scene, engine::Container& c)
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

/// Every product in a row, the in-text icon sheet in three columns, a box's edges and a marker sphere.
BuiltTestScene BuildProductListing(engine::Scene& scene, engine::Container& c)
{
    BuiltTestScene built;
    built.MainCamera = &MainCamera(scene, c);
    const auto& clock = c.Get<engine::IFrameClock>();
    DebugBounds::Draw(scene, clock, {{-7, -4, -1}, {-3, 0, 1}}, engine::Color{1, 0.92f, 0.016f, 1});
    DebugBounds::Draw(scene, clock, {{3, -4, -1}, {7, 0, 1}}, 3600.0f);
    DebugSphere::Spawn(scene, clock, {0, -2, 0}, 2.5f, 3600.0f);

    const auto& products = c.Get<Economy::IProductDefinitionSource>();
    if (engine::UiResources* ui = engine::UiResources::Current())
        UI::SpriteAssets::BuildProductSheets(products, ui->Fonts(), ui->Sheets());
    engine::UiBuilder canvas = engine::UiBuilder::NewCanvas(scene, "ProductListing");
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
    auto column = [&sheet](const char* name) -> engine::SceneObject& {
        return sheet.Child(name).Vertical(2, {}, engine::TextAnchor::UpperLeft, true, false).Object();
    };
    engine::SceneObject& left = column("LeftColumn");
    engine::SceneObject& mid = column("MidColumn");
    engine::SceneObject& right = column("RightColumn");
    sheet.Add<InlineTextDebugScene>(left, mid, right);
    return built;
}

struct Entry
{
    const char* Name;
    TestSceneKind Kind;
    /// A standalone scene's installer and build; an in-game scene's objects over the game scene.
    void (*Install)(engine::Container&);
    BuiltTestScene (*Build)(engine::Scene&, engine::Container&);
    void (*AddToGame)(engine::Scene&, engine::Container&);
};

constexpr Entry kScenes[] = {
    {"ProductListing", TestSceneKind::Standalone, &ProductListingSceneInstaller::Install, &BuildProductListing,
     nullptr},
    {"GameSandbox", TestSceneKind::InGame, nullptr, nullptr, &BuildGameSandbox},
};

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

BuiltTestScene TestScenes::Build(std::string_view name, engine::Container& project, engine::SceneManager& scenes)
{
    const Entry& entry = Find(name);
    if (entry.Kind != TestSceneKind::Standalone)
        throw std::invalid_argument("The test scene '" + std::string(name) + "' is built over the game scene.");
    engine::Scene& scene = scenes.CreateScene(std::string(entry.Name) + "Scene");
    scenes.SetActiveScene(scene);
    std::unique_ptr<engine::Container> owned = project.CreateChild();
    engine::Container& container = *owned;
    entry.Install(container);
    container.Initialize();
    scene.SetContainer(&container);
    scene.CreateObject("SceneContext").AddComponent<TestSceneContext>(std::move(owned));
    return entry.Build(scene, container);
}

void TestScenes::AddToGameScene(std::string_view name, engine::Scene& scene, engine::Container& context)
{
    const Entry& entry = Find(name);
    if (entry.Kind != TestSceneKind::InGame)
        throw std::invalid_argument("The test scene '" + std::string(name) + "' is a scene of its own.");
    entry.AddToGame(scene, context);
}

} // namespace QMX::DevTools

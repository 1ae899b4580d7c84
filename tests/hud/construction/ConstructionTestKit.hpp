/*
 * Composes a complete HUD for each test out of real building code and fakes. The fixture's
 * constructor declares signals, builds the factory and the building system, fills the container,
 * initialises it and then builds the HUD, and that order matters because later steps use what
 * earlier ones set. The bus, balances and region belong to one fixture, whereas the definitions
 * are shared by the whole test binary, so a test that edits a definition has to restore it.
 * Dialogs and camera moves are written to string logs that tests compare. Once composed, the tick
 * hook moves the kit's world on along with the UI.
 */
#pragma once

/// The committed building definitions, a real building system and factory over a region with one road along the
/// x axis, and the HUD built over them, driven by injected input.

#include <filesystem>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "core/contracts/Premium.hpp"
#include "core/contracts/Tutorial.hpp"
#include "core/resources/SharedResources.hpp"
#include "core/shared/SharedSignals.hpp"
#include "core/shared/UserMode.hpp"
#include "economy/currencies/CurrencyDefinitions.hpp"
#include "economy/effects/EffectDefinitions.hpp"
#include "economy/effects/EffectSignals.hpp"
#include "economy/progress/ProgressSystem.hpp"
#include "engine/assets/AssetStore.hpp"
#include "engine/l10n/Localization.hpp"
#include "engine/render/Camera.hpp"
#include "engine/render/Screen.hpp"
#include "engine/scene/SceneManager.hpp"
#include "engine/settings/SettingsStore.hpp"
#include "engine/ui/text/UiResources.hpp"
#include "hud/buildingviews/BuildingViews.hpp"
#include "hud/construction/BuildingSelectionCard.hpp"
#include "hud/construction/ConstructionRegion.hpp"
#include "hud/modes/HUDInstaller.hpp"
#include "hud/modes/HudScene.hpp"
#include "hud/templates/HudFeatureLists.hpp"
#include "hud/templates/HudStandIns.hpp"
#include "hud/templates/HudTemplates.hpp"
#include "hud/vehicles/VehicleCardBindings.hpp"
#include "mapobjects/buildings/BuildingFactory.hpp"
#include "mapobjects/buildings/BuildingSystem.hpp"
#include "mapobjects/buildings/MapPropsLibrary.hpp"
#include "mapobjects/buildings/BuildingsTestKit.hpp"
#include "mapobjects/components/Storage.hpp"
#include "mapobjects/components/StorageBuffer.hpp"
#include "mapobjects/definitions/ProductionDefinitions.hpp"
#include "mapobjects/production/MapObjectDecorSystem.hpp"
#include "mapobjects/production/ProductionTestKit.hpp"
#include "support/fakes/FakeClock.hpp"
#include "support/fakes/FakeProgress.hpp"
#include "support/fakes/FakeTutorial.hpp"
#include "support/fakes/FakePremiumShop.hpp"
#include "ui/dialogs/DialogSystem.hpp"
#include "ui/localisation/Translator.hpp"
#include "ui/support/UiTest.hpp"
#include "ui/widgets/SpriteAssets.hpp"
#include "world/camera/IMapCameraController.hpp"
#include "world/camera/WorldFakes.hpp"
#include "world/strategic/StrategicSignals.hpp"
#include "world/strategic/WorldInstaller.hpp"

namespace hudtest {

using namespace QMX::MapObjects;

/// One road along the x axis at y = 0.
struct RoadRegion final : IBuildingRegionContext
{
    // Not owned, and null until the fixture sets it. BuildingParent dereferences it, so it has to
    // be set before the building system that receives this region is created.
    engine::SceneObject* Parent = nullptr;
    // The same 7 is used by both region fakes, the parent region and the fake world's entered
    // region. Change it in all of them together.
    int32_t RegionId() const override { return 7; }
    int32_t ChainTier() const override { return 0; }
    engine::SceneObject& BuildingParent() override { return *Parent; }
    // Keeps x and drops y, so {30, 10} gives {30, 0}. It always has an answer, which makes the
    // road endless in both directions.
    std::optional<engine::Vec2> ClosestRoadPoint(engine::Vec2 p) const override { return engine::Vec2{p.x, 0}; }
    // Five units off the road at x = 0, so keep test buildings away from there.
    std::optional<engine::Vec2> HqReservationCentroid() const override { return engine::Vec2{0, 5}; }
};

// The region as the construction views see it. It owns nothing and only passes on pointers which
// the fixture fills once the building system and the region object exist; until then they are
// null.
struct FakeRegion final : QMX::Hud::IConstructionRegion
{
    QMX::MapObjects::BuildingSystem* System = nullptr;
    const QMX::Economy::IProductionChainDefinition* Chain = nullptr;
    engine::SceneObject* Root = nullptr;
    QMX::MapObjects::BuildingSystem* BuildingSystem() const override { return System; }
    const QMX::Economy::IProductionChainDefinition* ProductionChain() const override { return Chain; }
    std::optional<int32_t> RegionId() const override { return 7; }
    /// One road along the x axis.
    std::optional<engine::Vec2> ClosestRoadPoint(engine::Vec2 p) const override { return engine::Vec2{p.x, 0}; }
    engine::SceneObject* RegionObject() const override { return Root; }
};

// Shows nothing and never runs a callback by itself; each request becomes one log line that starts
// with the kind of dialog. Tests compare these lines literally, so a changed wording here breaks
// them.
struct Dialogs final : QMX::UI::IDialogSystem
{
    std::vector<std::string> Log;
    void ShowMessageDialog(const std::string& title, const std::string&, QMX::UI::DialogAction,
                           QMX::UI::DialogValidation) override
    {
        Log.push_back("message " + title);
    }
    // Kept so that a test can play the player's answer by calling one of them. Only the latest
    // confirm dialog is held, and its two validations are dropped.
    QMX::UI::DialogAction LastConfirm, LastDecline;
    void ShowConfirmDialog(const std::string& title, const std::string&, QMX::UI::DialogAction confirm,
                           QMX::UI::DialogAction decline, QMX::UI::DialogValidation, QMX::UI::DialogValidation) override
    {
        Log.push_back("confirm " + title);
        LastConfirm = std::move(confirm);
        LastDecline = std::move(decline);
    }
    void ShowPremiumPurchaseConfirmDialog(const std::string& title, const std::string&,
                                          QMX::Core::IPremiumBoostable&) override
    {
        Log.push_back("premium " + title);
    }
    // Writes the same line as the overload above, so the log does not tell the two apart. The
    // amount, the reason and the action are dropped.
    void ShowPremiumPurchaseConfirmDialog(const std::string& title, const std::string&, int32_t,
                                          QMX::Core::DiamondSpendReason, QMX::UI::DialogAction) override
    {
        Log.push_back("premium " + title);
    }
    // A price of 250 in the currency type numbered 0 with hide off gives "topup 250 0 store".
    void ShowTopUpDialog(int32_t itemPrice, QMX::Core::CurrencyType currencyType, bool hide) override
    {
        Log.push_back("topup " + std::to_string(itemPrice) + " " + std::to_string(static_cast<int>(currencyType)) +
                      (hide ? " hidden" : " store"));
    }
    void ShowPremiumPackageSelectionDialog(const QMX::Core::IPremiumProduct& product) override
    {
        Log.push_back("packages " + product.ProductId());
    }
};

/// Records where the camera was asked to look.
struct Camera final : QMX::World::IMapCameraController
{
    std::vector<std::string> Log;
    // The movable flag and the zoom are the only state that setters change and getters give back.
    // The position and the limits stay at zero whatever is asked.
    bool Movable = true;
    double Zoom = 1;
    bool IsMovable() const override { return Movable; }
    void SetIsMovable(bool movable) override { Movable = movable; }
    bool TutorialCameraLock() const override { return false; }
    void SetTutorialCameraLock(bool) override {}
    engine::Vec2 CameraPanLimitsLeftCorner() const override { return {}; }
    engine::Vec2 CameraPanLimitsRightCorner() const override { return {}; }
    engine::Vec3 CameraPosition() const override { return {}; }
    double CurrentZoomFactor() const override { return Zoom; }
    void ChangeCameraPanLimits(engine::Vec2, engine::Vec2) override {}
    // Whole numbers are cut, not rounded, and the zoom keeps its first four characters. A target
    // of {12.9, -3.5}, animated, with zoom 0.5 and speed 2.7 gives "centre 12 -3 animated zoom
    // 0.50 speed 2". The requested zoom is logged but does not change the current zoom factor.
    void CenterCameraOn(engine::Vec2 t, bool animate, std::optional<float> zoom, float speed) override
    {
        Log.push_back("centre " + std::to_string(static_cast<int>(t.x)) + " " + std::to_string(static_cast<int>(t.y)) +
                      (animate ? " animated" : "") + (zoom ? " zoom " + std::to_string(*zoom).substr(0, 4) : "") +
                      " speed " + std::to_string(static_cast<int>(speed)));
    }
    void TrackTransform(engine::Transform*) override {}
    void SetCameraZoom(double z) override { Zoom = z; }
    void CancelCenteringAnimation() override {}
};

/// The committed definitions, loaded once per test binary.
struct Definitions
{
    // The store and the texts are declared before the definitions built from them, so they are
    // created first and destroyed last.
    engine::AssetStore store{std::filesystem::path(QMX_SOURCE_DIR) / "assets"};
    engine::Localization l10n;
    std::unique_ptr<ProductionDefinitions> production;
    std::unique_ptr<BuildingLibrary> library;
    Definitions()
    {
        // The texts are loaded before the production definitions receive them, and the building
        // library in turn is made from those definitions.
        l10n.LoadFromAssets(store);
        production = std::make_unique<ProductionDefinitions>(store, l10n);
        library = std::make_unique<BuildingLibrary>(production->Buildings());
    }
    // Created at the first call and kept until the process ends, so references into it outlive
    // each fixture.
    static Definitions& Get()
    {
        static Definitions d;
        return d;
    }
    // Skips chains without an extractor, as the production cards need buildings to offer. Null
    // when no chain qualifies.
    const QMX::Economy::IProductionChainDefinition* FirstChain() const
    {
        for (const auto* chain : production->ProductionChains())
            if (!chain->ExtractorBuildingsList().empty()) return chain;
        return nullptr;
    }
};

/// The region's storage as the headquarters' details read it.
struct ViewRegion final : QMX::Hud::IBuildingViewRegion
{
    // Null until the fixture has created the region's storage. It has to be set before the HUD is
    // built.
    QMX::MapObjects::Storage* Storage = nullptr;
    QMX::MapObjects::Storage* RegionStorage() const override { return Storage; }
    QMX::MapObjects::StorageBuffer* RegionBuffer() const override { return nullptr; }
};

/// Every product is worth 25 money to the player.
struct FixedValuation final : QMX::MapObjects::IProductMoneyValuation
{
    float GetMoneyValuationForPlayer(const std::string&) const override { return 25; }
};

// Members are created in the order written and the base class first, so whatever takes the kit's
// bus, the clock or the definitions' store in its initialiser has to stay below them.
struct HudWithBuildings : QMX::UI::test::UiTest
{
    FixedValuation valuation;
    engine::UiResources fonts; // so that screenshots show the texts
    ViewRegion viewRegion;
    Camera mapCamera;
    std::unique_ptr<QMX::World::Testing::FakeWorld> world;
    QMX::MapObjects::Storage* regionStorage = nullptr;
    // A reference to the shared definitions, not a copy of its own.
    Definitions& defs = Definitions::Get();
    prodtest::Kit kit{true};
    qmxtest::FakeRegion buildingRegion{7};
    RoadRegion roads;
    std::unique_ptr<BuildingFactory> factory;
    // Not owned: the building system is a component of the region's scene object.
    BuildingSystem* system = nullptr;
    FakeRegion region;
    Dialogs dialogs;
    engine::MemorySettingsStore settings;
    /// Everything open, the building cards and the upgrades alike: these tests play a region whose level and
    /// tutorials have opened what they show; a test that needs a lock takes the flag away.
    qmxtest::FakeProgress progress;
    QMX::Hud::HudSceneObjects hud;
    engine::Camera* camera = nullptr;
    std::vector<int> tutorial;
    /// As in the game: bound before the HUD, its system placed in the scene when a regional map is composed.
    QMX::MapObjects::MapObjectDecorSlot decorSlot{{}, &kit.bus, nullptr, &clock};
    /// The game's world slot, left empty: the map here is a fake world.
    QMX::World::WorldSlot worldSlot;
    QMX::Core::SharedResources shared{defs.store};
    qmxtest::FakeClock gameClock{1000};
    QMX::Economy::CurrencyDefinitions currencyDefinitions{defs.store};
    QMX::Hud::Testing::VehicleCardBindings cardBindings{kit.bus};
    QMX::Hud::Testing::HudStandIns standIns{kit.bus, clock};
    QMX::World::WorldRegions regions{worldSlot, nullptr}; // a fake world: no region events
    QMX::Economy::EffectLevelScalingLibrary scaling;

    QMX::MapObjects::MapPropsLibrary props;

    HudWithBuildings()
    {
        // The translator is set globally and points into the shared definitions, which stay alive
        // between tests. It is set before any HUD text is made, and the tests' expected texts come
        // through the same translator.
        QMX::UI::Translator::SetStringDatabase(&defs.l10n);
        QMX::UI::SpriteAssets::LoadTextIcons(defs.store, fonts.Fonts(), fonts.Sheets());
        // The committed products, for the buildings' storages and buffers.
        for (const auto& [id, product] : defs.production->AvailableProducts().Definitions())
            if (!kit.world.products.ById.count(id)) kit.world.products.Add(id, product->Tier());
        // All signals are declared before the building system, the fake world and the HUD are
        // created, as these receive the bus and may use it at once.
        BuildingSignals::Declare(kit.bus);
        // The world's transfer signal, the levels' and the progress', which the HUD hears.
        kit.bus.Declare<QMX::World::InterRegionProductTransferTargetSelectionStartedSignal>(true);
        kit.bus.Declare<QMX::Core::PlayerLevelChangedSignal>(true);
        kit.bus.Declare<QMX::Economy::ProgressChangedEvent>(true);
        // The functional components' signals, which the buffers and unloaders fire.
        kit.bus.Declare<QMX::MapObjects::StorageBufferDepositSignal>(true);
        kit.bus.Declare<QMX::MapObjects::StorageBufferTransferSignal>(true);
        // Asked first because the kit may have declared this signal already; the map view signal
        // further down is treated alike.
        if (!kit.bus.IsDeclared<QMX::Core::FireTutorialBackTriggerSignal>())
            kit.bus.Declare<QMX::Core::FireTutorialBackTriggerSignal>(true);
        BuildingFactoryServices services;
        services.Production = kit.Services();
        services.Production.Valuation = &valuation;
        services.Products = &kit.world.products;
        services.ProductFactory = &kit.world.factory;
        services.Buffers.Factory = &kit.world.factory;
        services.Buffers.Bus = &kit.bus;
        // Captures the fixture, not the pointers, so each call reads their current values. Both
        // the system and the region's storage are still null here; a building made before they are
        // set would get null parts.
        services.RegionOf = [this](engine::SceneObject&) {
            BuildingRegionParts parts;
            parts.System = system;
            parts.ParentRegion = &buildingRegion;
            parts.RegionStorage = regionStorage;
            return parts;
        };
        factory = std::make_unique<BuildingFactory>(services, *defs.library);
        engine::SceneObject& regionObject = kit.world.Object("Region");
        // Set before the building system is added, because that system asks this region for the
        // parent of its buildings.
        roads.Parent = &regionObject.AddChild("Buildings");
        BuildingSystemServices systemServices;
        systemServices.Factory = factory.get();
        systemServices.Bus = &kit.bus;
        systemServices.Currencies = &kit.currencies;
        systemServices.Region = &roads;
        // The access building's definition is looked up in the same library the factory uses, so
        // both work with one object.
        system = &regionObject.AddComponent<BuildingSystem>(
            systemServices, defs.library->GetBuildingDefinitionOfTypeId("MainRegionAccessBuilding"));
        // A frame of zero length gives the new component its turn while no construction or
        // production time passes.
        kit.Frame(0);
        region.System = system;
        region.Chain = defs.FirstChain();
        region.Root = &regionObject;

        container.BindInstance<engine::SignalBus>(kit.bus);
        container.BindInstance<engine::IFrameClock>(clock);
        container.BindInstance<engine::Input>(input);
        container.BindInstance<engine::ISettingsStore>(settings);
        // Set before the container hands the progress to any view, so no card is first built as
        // locked.
        progress.AllUnlocked = true;
        container.BindInstance<QMX::Economy::IProgressSystem>(progress);
        container.BindInstance<QMX::Hud::IConstructionRegion>(region);
        container.BindInstance<BuildingLibrary>(*defs.library);
        container.BindInstance<QMX::UI::IDialogSystem>(dialogs);
        container.BindInstance<engine::AssetStore>(defs.store);
        container.BindInstance<QMX::World::IMapCameraController>(mapCamera);
        container.BindInstance<QMX::MapObjects::MapObjectDecorSlot>(decorSlot);
        // The two callbacks let the map props be checked against the committed buildings and
        // vehicles by id.
        props = QMX::MapObjects::MapPropsLibrary::FromJson(
            defs.store.ReadText(QMX::MapObjects::MapPropsLibrary::Path), QMX::MapObjects::MapPropsLibrary::Path,
            [this](const std::string& id) { return defs.production->Buildings().Find(id) != nullptr; },
            [this](const std::string& id) { return defs.production->Vehicles().Find(id) != nullptr; });
        container.BindInstance<QMX::MapObjects::MapPropsLibrary>(props);
        container.BindInstance<QMX::World::WorldSlot>(worldSlot);
        container.BindInstance<engine::Localization>(defs.l10n);
        container.BindInstance<engine::SceneManager>(scenes);
        container.BindInstance<engine::EventSystem>(events);
        container.BindInstance<QMX::Core::ISharedResources>(shared);
        container.BindInstance<QMX::Core::ITimeSystem>(gameClock);
        container.BindInstance<QMX::Economy::CurrencyDefinitions>(currencyDefinitions);
        // The same object is bound again below as the read-only currency information, so spending
        // and display share one balance, and a test that writes the kit's balance changes both.
        container.BindInstance<QMX::Economy::ICurrencyManipulation>(kit.currencies);
        container.BindInstance<QMX::Economy::IWorldRegions>(regions);
        container.BindInstance<QMX::Economy::EffectLevelScalingLibrary>(scaling);
        // The game's stand-in until the premium shop exists.
        container.BindSingle<QMX::Core::IPremiumShopSystem, qmxtest::FakePremiumShop>();
        container.BindInstance<QMX::Economy::ICurrencyInformation>(kit.currencies);
        container.BindInstance<QMX::Economy::IProductFactory>(kit.world.factory);
        // A component rather than a member, so it belongs to the active scene and goes when the
        // scenes are unloaded.
        container.BindInstance<QMX::Core::IUserModeSystem>(
            scenes.ActiveScene().CreateObject("UserMode").AddComponent<QMX::Core::DummyUserModeSystem>());
        if (!kit.bus.IsDeclared<QMX::Core::MapViewChanged>()) kit.bus.Declare<QMX::Core::MapViewChanged>(true);
        // Created only after the map view signal is sure to be declared, as it takes the bus.
        world = std::make_unique<QMX::World::Testing::FakeWorld>(kit.bus);
        world->AddRegion(7, {}, {});
        world->Enter(7);
        // The map camera looks down on the ground from above its centre, 100 km to each side vertically.
        engine::Screen::SetSize(2560, 1440);
        engine::SceneObject& cameraObject = scenes.ActiveScene().CreateObject("MainCamera");
        cameraObject.SetTag("MainCamera");
        cameraObject.Transform().SetPosition({0, 0, -100});
        camera = &cameraObject.AddComponent<engine::Camera>();
        camera->Orthographic = true;
        // This is half the visible height: 200 units over 1440 pixels make 7.2 pixels per unit. At
        // 2560 pixels wide, about 177.8 units are visible to each side, so a building at x = 300
        // lies outside the picture.
        camera->OrthographicSize = 100;
        engine::SceneObject& storageObject = kit.world.Object("RegionStorage");
        regionStorage =
            &storageObject.AddComponent<QMX::MapObjects::Storage>(kit.world.products, kit.world.factory, kit.world.ids);
        // Initialised before the pointer is given to the headquarters' view region, so no view
        // sees a storage without its setup.
        regionStorage->Initialize("region");
        viewRegion.Storage = regionStorage;
        container.BindInstance<QMX::Hud::IBuildingViewRegion>(viewRegion);
        container.BindInstance<QMX::Economy::IEffectFactory>(kit.world.effectFactory);
        // No tutorial runs in these compositions.
        container.BindSingle<QMX::Core::ITutorialState, qmxtest::FakeTutorial>();
        // The installers come after the services above, and both before the container is
        // initialised.
        QMX::Hud::HUDInstaller::InstallBindings(container);
        QMX::Hud::ConstructionSelectionInstaller::InstallBindings(kit.bus);
        container.BindInstance<QMX::Economy::IProductLibrary>(kit.world.products);
        container.BindInstance<QMX::Economy::IEffectSystem>(kit.world.effects);
        // These two come after the explicit bindings and the installers. Moved up, they would
        // judge what is missing from a half-filled container.
        cardBindings.BindMissing(container);
        standIns.BindMissing(container);
        container.Initialize();
        // The HUD of the tests, without the strategic region views: the fake world has no strategic map.
        hud = QMX::Hud::HudTemplates::Build(scenes.ActiveScene(), container, world.get(), camera,
                                            QMX::Hud::test::TestHudFeatures(/*strategic=*/false));
        // Set only after the HUD is built, so composing it costs the kit no time. From here each
        // tick adds a sixtieth of a second, and a Step(12) moves construction on by 0.2 seconds.
        onTick = [this] { kit.Frame(1.0 / 60); };
        // Two frames run before the test body starts, so tests meet a HUD that has already been
        // updated.
        Step(2);
    }
    // The body of a derived destructor runs before its members are destroyed, so the scene objects
    // go while the kit, the bus and the fakes they refer to still exist. Without it they would
    // outlive them.
    ~HudWithBuildings() override { scenes.UnloadAll(); }

    engine::SceneObject& Root() { return *hud.Canvas; }
    // Paths start below the mode views: "ConstructionSelectionView/SelectionPanel" is looked up as
    // "ModeViews/ConstructionSelectionView/SelectionPanel". The result is null when nothing has
    // that path, so check it where absence is possible.
    engine::SceneObject* At(const std::string& path) { return Find(Root(), "ModeViews/" + path); }
    // The id has to be a committed one, since the lookup's result is dereferenced at once. It
    // returns the library's own object, which is why tests can compare definitions by address.
    const BuildingDefinition& Def(const std::string& id) { return *defs.library->GetBuildingDefinitionOfTypeId(id); }
};

} // namespace hudtest

/*
 * Gives a test a complete strategic world with the HUD on top, built in the fixture's constructor.
 * The constructor declares the signals, fills the container and initializes it, creates the world
 * through MakeWorld, and then builds the HUD over both. The container, the world and the HUD keep
 * working on the fixture's own members, so a test can change a fake and see the views react. Tests
 * act through helpers such as ToLevel and TapRegion, and read the result from the region, its
 * plate, the details panel or a popup. The destructor unloads the scenes while those members still
 * exist.
 */
#pragma once
// The real HUD over a small strategic map of real regions (the world's test atlas of squares), with the
// strategic views and the HUD's dialogs, driven by frames and taps.

#include <filesystem>
#include <map>
#include <optional>
#include <string>
#include <vector>

#include "core/config/GameConfig.hpp"
#include "core/contracts/Premium.hpp"
#include "core/contracts/Tutorial.hpp"
#include "core/resources/SharedResources.hpp"
#include "core/shared/SharedSignals.hpp"
#include "core/shared/UserMode.hpp"
#include "economy/currencies/CurrencyDefinitions.hpp"
#include "economy/effects/EffectDefinitions.hpp"
#include "economy/effects/EffectSignals.hpp"
#include "economy/levels/StrategicRegionLevelProgressionSystem.hpp"
#include "economy/progress/ProgressSystem.hpp"
#include "engine/assets/AssetStore.hpp"
#include "engine/l10n/Localization.hpp"
#include "engine/render/Camera.hpp"
#include "engine/scene/SceneObject.hpp"
#include "engine/settings/SettingsStore.hpp"
#include "engine/ui/text/UiResources.hpp"
#include "hud/modes/HUDInstaller.hpp"
#include "hud/modes/HudScene.hpp"
#include "hud/strategic/StrategicRegionMapView.hpp"
#include "hud/strategic/StrategicRegionViews.hpp"
#include "hud/templates/HudFeatureLists.hpp"
#include "hud/templates/HudStandIns.hpp"
#include "hud/templates/HudTemplates.hpp"
#include "hud/vehicles/VehicleCardBindings.hpp"
#include "mapobjects/components/MapObjectsTestKit.hpp"
#include "mapobjects/production/ProductionServices.hpp"
#include "support/fakes/FakeMapCamera.hpp"
#include "support/fakes/FakeProgress.hpp"
#include "support/fakes/FakeTutorial.hpp"
#include "support/fakes/FakeWallet.hpp"
#include "support/fakes/FakePremiumShop.hpp"
#include "transport/vehicles/VehicleLibrary.hpp"
#include "ui/localisation/Translator.hpp"
#include "ui/support/UiTest.hpp"
#include "world/camera/IMapCameraController.hpp"
#include "world/strategic/StrategicFixture.hpp"
#include "world/strategic/WorldInstaller.hpp"

namespace QMX::Hud::testing {

using namespace QMX::World::testing;

/// The level table as the views read it: one unlock level, a given building per level.
class FakeLevelTable final : public Economy::IStrategicRegionLevelProgressionSystem, Economy::IEffectScalingApplicator
{
public:
    // The level reported for the tier-1 buildings, the one unlock type that has a level in this
    // table.
    int32_t T1BuildingsLevel = 3;
    // Keyed by level. A level without an entry unlocks nothing.
    std::map<int32_t, std::vector<Economy::Unlock>> Unlocks;
    // Shared by all chains and levels. What picks a building out is its UnlockedWith type.
    std::vector<Economy::UnlockableBuilding> Buildings;

    /// The region effects' applicator when a test gives one; none of its own.
    Economy::IEffectScalingApplicator* Applicator = nullptr;
    // Without a given applicator the table answers for itself, and its ApplyEffects does nothing,
    // so levels rise without region effects.
    Economy::IEffectScalingApplicator& EffectScalingModelApplicator() override
    {
        return Applicator ? *Applicator : *this;
    }
    void ApplyEffects(int, const std::string&, const std::string&) override {}
    // Belongs to the table in its role as applicator. An applicator handed in by a test brings its
    // own threshold.
    int32_t EffectModelApplicationThreshold() const override { return 10; }
    std::vector<Economy::Unlock> GetUnlocksForLevel(int32_t level) const override
    {
        // Uses find because the method is const and operator[] would insert. An unknown level
        // gives an empty list, not an error.
        const auto it = Unlocks.find(level);
        return it == Unlocks.end() ? std::vector<Economy::Unlock>{} : it->second;
    }
    void OnStrategicRegionLevelUp(int32_t, int32_t) override {}
    int32_t GetRequiredLevelForUnlock(Core::ProgressUnlockType type) const override
    {
        // Types other than T1Buildings get -1, which cannot be mistaken for a real level.
        return type == Core::ProgressUnlockType::T1Buildings ? T1BuildingsLevel : -1;
    }
    std::vector<Economy::UnlockableBuilding>
    GetBuildingDefinitionsForUnlockType(Core::ProgressUnlockType type,
                                        const Economy::IProductionChainDefinition*) const override
    {
        // Keeps the order in which the test listed the buildings and ignores the production chain,
        // so regions with different chains get the same answer.
        std::vector<Economy::UnlockableBuilding> out;
        for (const auto& b : Buildings)
            if (b.UnlockedWith == type) out.push_back(b);
        return out;
    }
};

using FakeMapCamera = qmxtest::FakeMapCamera;

struct StrategicViewsTest : UI::test::UiTest
{
    engine::UiResources resources; // fonts, so that the screenshots show the texts
    // Reads the project's real assets from the source tree, so texts, shared colours and sprites
    // are the shipped ones and not fakes.
    engine::AssetStore assets{std::filesystem::path(QMX_SOURCE_DIR) / "assets"};
    engine::Localization texts;
    engine::ManualClock monotonic;
    engine::MainThreadScheduler scheduler{clock, monotonic};
    engine::SchedulerScope scope{scheduler};
    engine::SignalBus bus;
    engine::ConsoleRegistry console;
    FakeAtlas atlas;
    FakeChains chains{6};
    FakeProducts products{chains};
    Economy::ProductFactory productFactory{products};
    // The lambda looks at world when it is called, not when it is made. That lets this object be
    // constructed before there is a world; while world is null the list is empty.
    World::RegionUnlockProgressSystem unlock{&chains, &bus, [this] {
                                                 std::vector<const World::IStrategicRegion*> out;
                                                 if (world)
                                                     for (auto* r : world->Map->StrategicRegions())
                                                         out.push_back(r);
                                                 return out;
                                             }};
    Core::IdentifiableSystem identifiables;
    // What the regions' extractors work with: a game clock a test moves, and effects that change nothing.
    qmxtest::FakeClock gameClock{1000};
    motest::ScriptedEffects effects;
    motest::ScriptedEffectFactory effectFactory{effects, gameClock};
    // Filled by a lambda that is called on the spot. It holds plain pointers to members of this
    // fixture, so it must not be used after the fixture is gone.
    MapObjects::ProductionServices production = [this] {
        MapObjects::ProductionServices p;
        p.Bus = &bus;
        p.Clock = &gameClock;
        p.Ids = &identifiables;
        p.Effects = &effects;
        p.EffectFactory = &effectFactory;
        return p;
    }();
    FakeStats stats;
    FakeAnalytics analytics;
    FakeLevels levels;
    FakeRegionFactory regions;
    Core::UIConfig uiConfig;
    // Not owned here: the component belongs to the "UserMode" scene object that the constructor
    // creates, and goes with it.
    Core::DummyUserModeSystem* userMode = nullptr;
    FakeLevelTable levelTable;
    qmxtest::FakeTutorial tutorialState;
    FakeMapCamera mapCamera;
    Core::SharedResources shared{assets};
    Economy::CurrencyDefinitions currencyDefinitions{assets};
    Economy::EffectLevelScalingLibrary scaling;
    /// Two transporters a level can unlock: a car with the tier-1 cars, a plane with the tier-1 buildings.
    Core::DefinitionLibrary<MapObjects::VehicleDefinition> vehicleKinds;
    // A pointer, because the library can be built only after the constructor has put the
    // definitions into vehicleKinds.
    std::unique_ptr<Transport::VehicleLibrary> vehicles;
    // Stays empty until the constructor has made the world. The container and worldRegions refer
    // to the slot, so they can be set up earlier and still find the world later.
    World::WorldSlot worldSlot;
    World::WorldRegions worldRegions{worldSlot, nullptr}; // the tests read the regions, not their events
    // Owned by the "World" scene object. Null until MakeWorld runs.
    World::World* world = nullptr;
    engine::MemorySettingsStore settings;
    qmxtest::FakeProgress progress;
    qmxtest::FakeWallet wallet;
    HudSceneObjects hud;
    StrategicRegionViews* views = nullptr;
    // The tutorial triggers fired since construction, oldest first, as integers. Nothing clears it
    // between steps, so tests look at the last entry.
    std::vector<int> tutorial;
    // Declared after the bus, so the subscriptions are destroyed before it.
    std::vector<engine::Subscription> subs;
    Testing::VehicleCardBindings cardBindings{bus};
    Testing::HudStandIns standIns{bus, clock};

    StrategicViewsTest()
    {
        // The texts are loaded first, then handed to the translator, which is global: it serves
        // any view that asks for a string, not just those of this fixture.
        texts.LoadFromAssets(assets);
        UI::Translator::SetStringDatabase(&texts);
        // Work queued on the scheduler moves on with the test's ticks, so asynchronous transitions
        // need a few steps before their result can be checked.
        onTick = [this] { scheduler.Pump(); };
        // The declarations come before the subscription below and before the world and the HUD,
        // which use these signals, are built.
        bus.Declare<Core::MapViewChanged>(true);
        bus.Declare<World::InterRegionProductTransferTargetSelectionStartedSignal>(true);
        bus.Declare<World::OnStrategicRegionStateChangedSignal>(true);
        bus.Declare<World::OnRegionLevelChanged>(true);
        bus.Declare<World::ExperienceGrantedSignal>(true);
        bus.Declare<Economy::ProgressChangedEvent>(true); // the progress and effect systems', faked here
        bus.Declare<Economy::OnEffectChangedSignal>(true);
        bus.Declare<Core::PlayerLevelChangedSignal>(true); // the levels'
        bus.Declare<Core::FireTutorialTriggerSignal>(true);
        if (!bus.IsDeclared<Core::PointableObjectSpawnedSignal>())
            bus.Declare<Core::PointableObjectSpawnedSignal>(true);
        if (!bus.IsDeclared<Core::TutorialUnmaskElementSpawnedSignal>())
            bus.Declare<Core::TutorialUnmaskElementSpawnedSignal>(true);
        bus.Declare<Core::FireTutorialBackTriggerSignal>(true);
        bus.Declare<Persistence::LoadSignal>(true);
        bus.Declare<Persistence::SaveSignal>(true);
        subs.push_back(bus.Subscribe<Core::FireTutorialTriggerSignal>(
            [this](const Core::FireTutorialTriggerSignal& s) { tutorial.push_back(static_cast<int>(s.Trigger)); }));
        // Regions 1, 2 and 3 stand in a row and name each other as neighbours: 1 with 2, and 2
        // with 3. Region 4 lies far off at 100 and has no neighbours, which gives tests a region
        // outside the chain.
        atlas.Add(1, 0, 0, {2});
        atlas.Add(2, 10, 0, {1, 3});
        atlas.Add(3, 20, 0, {2});
        atlas.Add(4, 100, 0, {});

        // The map key repeats the definition's own name, so a lookup by key and the definition's
        // id agree.
        vehicleKinds.SetDefinitions(
            {{"T1Car", Transporter("T1Car", "🚐", Core::ProgressUnlockType::T1Cars)},
             {"T1Plane", Transporter("T1Plane", "🛩️", Core::ProgressUnlockType::T1Buildings)}});
        vehicles = std::make_unique<Transport::VehicleLibrary>(vehicleKinds);

        engine::SceneObject& modeObject = scenes.ActiveScene().CreateObject("UserMode");
        userMode = &modeObject.AddComponent<Core::DummyUserModeSystem>();
        container.BindInstance<engine::SignalBus>(bus);
        container.BindInstance<engine::IFrameClock>(clock);
        container.BindInstance<engine::Input>(input);
        container.BindInstance<engine::ISettingsStore>(settings);
        container.BindInstance<Economy::IProgressSystem>(progress);
        container.BindInstance<engine::SceneManager>(scenes);
        container.BindInstance<engine::Localization>(texts);
        container.BindInstance<engine::AssetStore>(assets);
        container.BindInstance<engine::EventSystem>(events);
        container.BindInstance<Core::ISharedResources>(shared);
        container.BindInstance<Core::ITimeSystem>(gameClock);
        container.BindInstance<Economy::CurrencyDefinitions>(currencyDefinitions);
        container.BindInstance<Economy::ICurrencyInformation>(wallet);
        container.BindInstance<Economy::ICurrencyManipulation>(wallet);
        container.BindInstance<Economy::IWorldRegions>(worldRegions);
        container.BindInstance<Economy::EffectLevelScalingLibrary>(scaling);
        // The game's stand-in until the premium shop exists.
        container.BindSingle<Core::IPremiumShopSystem, qmxtest::FakePremiumShop>();
        container.BindInstance<World::IRegionUnlockProgress>(unlock);
        container.BindInstance<Core::IUserModeSystem>(*userMode);
        container.BindInstance<Economy::IProductFactory>(productFactory);
        container.BindInstance<Core::IMapViewUIConfig>(uiConfig);
        container.BindInstance<Economy::IStrategicRegionLevelProgressionSystem>(levelTable);
        container.BindInstance<Core::ITutorialState>(tutorialState);
        container.BindInstance<World::WorldSlot>(worldSlot);
        container.BindInstance<Transport::VehicleLibrary>(*vehicles);
        container.BindInstance<World::IMapCameraController>(mapCamera);
        container.BindInstance<Economy::IEffectFactory>(effectFactory);
        container.BindInstance<Economy::IGameStatsSystem>(stats);
        HUDInstaller::InstallBindings(container);
        container.BindInstance<Economy::IProductLibrary>(products);
        container.BindInstance<Economy::IEffectSystem>(effects);
        // The fillers run after the explicit bindings and the HUD installer, so that they can see
        // what is already bound, and before Initialize, which needs the container complete.
        cardBindings.BindMissing(container);
        standIns.BindMissing(container);
        container.Initialize();
        MakeWorld();
        // From here on whatever holds the slot sees the world. The HUD is built afterwards and
        // also gets the world directly.
        worldSlot.Value = world;
        // The HUD of the tests: without the timed statuses, the shell and the smart notifications.
        // The map buttons' camera draws nothing.
        auto& mainCamera = scenes.ActiveScene().CreateObject("MainCamera").AddComponent<engine::Camera>();
        mainCamera.SetEnabled(false);
        hud =
            HudTemplates::Build(scenes.ActiveScene(), container, world, &mainCamera, QMX::Hud::test::TestHudFeatures());
        views = hud.StrategicViews;
        // Lets the new views live through two frames, so a test body starts with the plates
        // already spawned.
        Step(2);
    }
    ~StrategicViewsTest() override
    {
        // The scenes belong to the base class and would otherwise outlive this class's members,
        // while their components still refer to the bus, the shared resources and the other fakes.
        scenes.UnloadAll();
        // The translator holds a pointer to texts, which is about to be destroyed. Clearing it
        // keeps a later test from reading a dead object.
        UI::Translator::SetStringDatabase(nullptr);
    }

    std::shared_ptr<MapObjects::VehicleDefinition> Transporter(const std::string& id, const std::string& icon,
                                                               Core::ProgressUnlockType unlockedWith)
    {
        // The displayed name is not the id: it is looked up in the "Vehicles" table. T1Car reads
        // "Delivery Van" and T1Plane reads "Twin Prop", which the browser tests rely on.
        auto d = std::make_shared<MapObjects::TransporterDefinition>();
        d->SetName(id);
        d->IconEmoji = icon;
        d->NameString = {"Vehicles", id};
        d->Localization = &texts;
        d->PlayerVehicle = true;
        d->UnlockedWithFlag = unlockedWith;
        return d;
    }

    World::StrategicServices Services()
    {
        // Built afresh for each region the map creates. The copies share the same fakes, because
        // apart from the clock function they hold pointers.
        World::StrategicServices s;
        s.Bus = &bus;
        s.World = world;
        s.UnlockProgress = &unlock;
        s.Identifiables = &identifiables;
        s.Stats = &stats;
        s.Analytics = &analytics;
        s.LevelProgression = &levels;
        s.Regions = &regions;
        s.Chains = &chains;
        s.Products = &products;
        s.ProductFactory = &productFactory;
        s.Production = &production;
        // Server time stands still at this instant. It is separate from gameClock, which starts at
        // 1000 and which a test can move.
        s.ServerNow = [] { return Persistence::DateTimeOffset::FromUnixSeconds(1'700'000'000); };
        return s;
    }

    void MakeWorld()
    {
        World::WorldServices ws;
        ws.Bus = &bus;
        ws.Atlas = &atlas;
        ws.Console = &console;
        // Both random sources return their lower bound, so a run repeats exactly. RandomInt(3, 9),
        // for example, gives 3.
        ws.RandomInt = [](int min, int) { return min; };
        ws.RandomFloat = [](float min, float) { return min; };
        engine::Scene& scene = scenes.ActiveScene();
        engine::SceneObject& root = scene.CreateObject("World");
        world = &root.AddComponent<World::World>(std::move(ws));
        engine::SceneObject& mapObject = root.AddChild("StrategicMap");
        // The map calls the function for a region it needs and gets back a real StrategicRegion
        // placed in the scene. Since it captures this, the map must not outlive the fixture, which
        // the destructor's unloading ensures.
        world->Map = &mapObject.AddComponent<World::StrategicMap>(
            atlas, *world,
            [this, &scene](const World::IRegionInformation& info) -> World::StrategicRegion& {
                return World::StrategicRegionTemplate::Create(scene, info, Services(), TestMaterials(), {});
            },
            &bus, nullptr);
        // Comes last because the unlock progress asks for the regions through world->Map, which
        // must be set by then.
        unlock.Initialize();
    }

    World::StrategicRegion& Region(int32_t id)
    {
        // The cast to a reference throws std::bad_cast if the map ever holds another kind of
        // region, so a wrong setup stops the test at once.
        return dynamic_cast<World::StrategicRegion&>(*world->Map->GetStrategicRegionById(id));
    }
    StrategicRegionMapView& Plate(int32_t id)
    {
        // Matches by the watched region and not by position, so tests do not depend on the order
        // in which plates were spawned. A region without a plate throws instead of returning null.
        for (StrategicRegionMapView* p : views->Nameplates())
            if (p->WatchedRegion() == &Region(id)) return *p;
        throw std::logic_error("no plate");
    }
    /// Raises the region to a level by experience, as orders do.
    void ToLevel(int32_t id, int32_t level)
    {
        // Adds just the missing experience, so calls can follow one another: ToLevel(1, 7) and
        // then ToLevel(1, 10) adds the difference between the two. The target must not lie below
        // the current level, or the amount would be negative.
        auto& data = Region(id).LevelInformation();
        data.AddExperience(World::RegionLevelingData::GetRequiredAccumulatedExperienceForLevel(level) -
                           data.CurrentExperience());
    }
    /// What the world's tap input fires for a tapped region.
    void TapRegion(int32_t id)
    {
        auto* details = Region(id).Object().GetComponent<StrategicRegionObjectDetails>();
        // A failed ASSERT leaves this helper but not the test that called it, so the test carries
        // on and fails at its next lookup.
        ASSERT_NE(details, nullptr);
        bus.Fire(World::StartObjectDetailsViewSignal{{engine::Ref<engine::SceneObject>(&details->Object()), {}}});
        // Lets the details view open before returning, so callers can search it right away.
        Seconds(0.3);
    }
    engine::SceneObject* Details()
    {
        // Searched anew on each call. The panel's content changes with the region's state, so
        // tests call this again after a change instead of keeping the pointer. The result can be
        // null.
        return Find(*hud.Canvas, "ModeViews/ObjectDetailsView/DetailsPanel/ExtendedDetailsPanel/TabContent/"
                                 "StrategicRegionDetailsView");
    }
    engine::SceneObject* Popup(const char* name)
    {
        // Skips objects that are being destroyed, as these can still hang under their parent for a
        // while. A dialog that was just closed therefore counts as gone.
        engine::SceneObject* popups = Find(*hud.Canvas, "PopupElements");
        for (engine::SceneObject& c : popups->Children())
            if (c.Name() == name && !c.IsDestroying()) return &c;
        return nullptr;
    }
};

} // namespace QMX::Hud::testing

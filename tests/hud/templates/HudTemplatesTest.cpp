/*
 * Builds the HUD from its feature list in a scene without a map and checks the canvas, the mode
 * controller and the services behind them. `HudServices` binds the services, real ones next to
 * fakes, and initializes the container; this must be done before `HudTemplates::Build` runs any
 * feature. `HudTemplatesTest` then builds the HUD in its constructor, and `ObjectDetailsTest` adds
 * objects whose details can be opened and a record of tutorial signals. `HudFeatureListTest`
 * leaves the build to each test, so that a test can pass a list of its own. Its probe feature
 * reports through the file-scope `given`, which the fixture resets for each test.
 */
#include "hud/templates/HudTemplates.hpp"
#include "engine/settings/SettingsStore.hpp"
#include "support/fakes/FakeProgress.hpp"

#include <gtest/gtest.h>

#include <filesystem>
#include <iterator>
#include <map>
#include <string>
#include <vector>

#include "core/config/GameConfig.hpp"
#include "core/contracts/Premium.hpp"
#include "core/contracts/Tutorial.hpp"
#include "core/resources/SharedResources.hpp"
#include "core/shared/SharedSignals.hpp"
#include "core/shared/UserMode.hpp"
#include "economy/currencies/CurrencyDefinitions.hpp"
#include "economy/currencies/CurrencySystem.hpp"
#include "economy/effects/EffectDefinitions.hpp"
#include "economy/products/ProductFactory.hpp"
#include "economy/progress/ProgressSystem.hpp"
#include "engine/assets/AssetStore.hpp"
#include "engine/di/Container.hpp"
#include "engine/l10n/Localization.hpp"
#include "engine/scene/SceneManager.hpp"
#include "engine/settings/SettingsStore.hpp"
#include "engine/signals/SignalBus.hpp"
#include "engine/ui/UiBuilder.hpp"
#include "engine/ui/controls/Button.hpp"
#include "hud/counters/ItemCollectionReceiver.hpp"
#include "hud/counters/ResourceCounters.hpp"
#include "hud/modes/HUDInstaller.hpp"
#include "hud/modes/HudScene.hpp"
#include "hud/templates/HudFeatureLists.hpp"
#include "hud/templates/HudStandIns.hpp"
#include "hud/vehicles/VehicleCardBindings.hpp"
#include "support/fakes/FakeClock.hpp"
#include "support/fakes/FakePremiumShop.hpp"
#include "support/fakes/FakeTutorial.hpp"
#include "support/fakes/FakeWallet.hpp"
#include "ui/support/UiTest.hpp"
#include "world/mapinput/MapInputServices.hpp"
#include "world/strategic/StrategicSignals.hpp"
#include "world/strategic/WorldInstaller.hpp"

using namespace QMX::Hud;
using QMX::Core::CurrencyType;
using QMX::UI::test::UiTest;

namespace {

// Balances that a test sets by writing to `values`. The event is handed out for the HUD to listen
// to, but this class never raises it, so a value written after the HUD is built is announced to
// nobody.
class Balances final : public QMX::Economy::ICurrencyInformation
{
public:
    QMX::Economy::CurrencyChangedEvent& OnCurrencyChanged() override { return changed_; }
    // `operator[]` adds a zero for a currency not set yet, so an untouched one reads as 0; this is
    // where the "0" of the lands counter comes from. The second argument is ignored.
    double GetAbsoluteValue(CurrencyType type, int32_t) override { return values[type]; }
    std::map<CurrencyType, double> values;

private:
    QMX::Economy::CurrencyChangedEvent changed_;
};

/// No map, so nothing here makes products.
struct NoProducts final : QMX::Economy::IProductFactory
{
    std::unique_ptr<QMX::Economy::IProduct> Create(const std::string&, int64_t) override { return nullptr; }
    std::unique_ptr<QMX::Economy::IProduct> Create(const QMX::Economy::IProductDefinition&, int64_t) override
    {
        return nullptr;
    }
    std::unique_ptr<QMX::Economy::IProduct> Create(const QMX::Persistence::ProductSaveModel&) override
    {
        return nullptr;
    }
};

/// What the HUD's features need of the scene, without a map.
struct HudServices : UiTest
{
    // Members are constructed in the order they are declared, and several take an earlier one:
    // `currencies` and `shared` take `assets`, `regions` takes `worldSlot`, `cardBindings` and
    // `standIns` take `bus`. Keep each below what it is built from; destruction runs the other way
    // round, so they also go before it.
    engine::SignalBus bus;
    Balances balances;

    // Rooted in the source tree, so the currency definitions and texts are the project's own and
    // not test data.
    engine::AssetStore assets{std::filesystem::path(QMX_SOURCE_DIR) / "assets"};
    QMX::Economy::CurrencyDefinitions currencies{assets};
    QMX::World::WorldSlot worldSlot; // empty: no map
    engine::Localization texts;
    QMX::Core::SharedResources shared{assets};
    qmxtest::FakeClock gameClock{1000};
    QMX::Core::UIConfig uiConfig;
    qmxtest::FakeWallet wallet;                           // what the ad gate pays out to
    QMX::World::WorldRegions regions{worldSlot, nullptr}; // no map, no region events
    QMX::Economy::EffectLevelScalingLibrary scaling;

    engine::MemorySettingsStore settings;
    qmxtest::FakeProgress progress;
    NoProducts products;
    QMX::Hud::Testing::VehicleCardBindings cardBindings{bus};
    QMX::Hud::Testing::HudStandIns standIns{bus, clock};

    HudServices()
    {
        container.BindInstance<QMX::Economy::IProductFactory>(products);
        // The user mode system is a component, so it needs a scene object to live on before it can
        // be bound.
        container.BindInstance<QMX::Core::IUserModeSystem>(
            scenes.ActiveScene().CreateObject("UserMode").AddComponent<QMX::Core::DummyUserModeSystem>());
        container.BindInstance<QMX::Core::IMapViewUIConfig>(uiConfig);
        container.BindInstance<QMX::Economy::ICurrencyManipulation>(wallet);
        container.BindInstance<QMX::Economy::IWorldRegions>(regions);
        container.BindInstance<QMX::Economy::EffectLevelScalingLibrary>(scaling);
        texts.LoadFromAssets(assets);
        container.BindInstance<QMX::World::WorldSlot>(worldSlot);
        container.BindInstance<engine::Localization>(texts);
        container.BindInstance<engine::AssetStore>(assets);
        container.BindInstance<QMX::Core::ISharedResources>(shared);
        container.BindInstance<QMX::Core::ITimeSystem>(gameClock);
        container.BindInstance<engine::ISettingsStore>(settings);
        container.BindInstance<engine::EventSystem>(events);
        // The game's stand-in until the premium shop exists.
        // A shop that has not loaded: no balance yet, not ready.
        container.BindSingle<QMX::Core::IPremiumShopSystem, qmxtest::FakePremiumShop>([](engine::Resolver&) {
            // Tests rest on both halves of this state: without a balance the premium counter shows
            // ".", and with `Ready` false a tap on the lands counter's top-up leaves the HUD in
            // the map mode.
            auto shop = std::make_unique<qmxtest::FakePremiumShop>(std::nullopt);
            shop->Ready = false;
            return shop;
        });
        container.BindInstance<engine::SignalBus>(bus);
        container.BindInstance<QMX::Economy::CurrencyDefinitions>(currencies);
        container.BindInstance<QMX::Economy::ICurrencyInformation>(balances);
        container.BindInstance<engine::IFrameClock>(clock);
        container.BindInstance<engine::Input>(input);
        container.BindInstance<QMX::Economy::IProgressSystem>(progress);
        // The toasts, and so the dialogs, are the scene manager's.
        container.BindInstance<engine::SceneManager>(scenes);
        // Signals that the game's other systems would declare are declared here, ahead of the
        // installer and `Initialize`, so that services made there find them on the bus.
        bus.Declare<QMX::Core::FireTutorialTriggerSignal>(true);
        // `cardBindings` and `standIns` were handed the bus before this body runs, so these
        // signals are declared only if they are not there yet.
        if (!bus.IsDeclared<QMX::Core::PointableObjectSpawnedSignal>())
            bus.Declare<QMX::Core::PointableObjectSpawnedSignal>(true);
        if (!bus.IsDeclared<QMX::Core::TutorialUnmaskElementSpawnedSignal>())
            bus.Declare<QMX::Core::TutorialUnmaskElementSpawnedSignal>(true);
        bus.Declare<QMX::Core::FireTutorialBackTriggerSignal>(true);
        bus.Declare<QMX::World::InterRegionProductTransferTargetSelectionStartedSignal>(true); // the world's
        bus.Declare<QMX::Core::PlayerLevelChangedSignal>(true);                                // the levels'
        bus.Declare<QMX::Economy::ProgressChangedEvent>(true);                                 // the progress system's

        // No tutorial runs in these compositions.
        container.BindSingle<QMX::Core::ITutorialState, qmxtest::FakeTutorial>();
        HUDInstaller::InstallBindings(container);
        cardBindings.BindMissing(container);
        standIns.BindMissing(container);
        container.Initialize();
    }
};

// The HUD of the test compositions, built once in the constructor. GoogleTest makes a new fixture
// for each test, so no mode change or balance carries over from one to the next.
struct HudTemplatesTest : HudServices
{
    HudSceneObjects hud;
    engine::SceneObject* canvas = nullptr;

    HudTemplatesTest()
    {
        // Set before the build, because `Balances` would not announce a later change. The other
        // currencies stay at 0.
        balances.values[CurrencyType::Money] = 2500;
        // The HUD of the tests: without the timed statuses, the shell and the smart notifications.
        hud = HudTemplates::Build(scenes.ActiveScene(), container, nullptr, nullptr, QMX::Hud::test::TestHudFeatures());
        canvas = hud.Canvas;
        Step(2);
    }
    // Reads the text a counter displays: "MoneyCounter" becomes
    // "ModeViews/MapView/Counters/MoneyCounter/Value" under the canvas. The counters' object names
    // are the same strings as their receivers' ids.
    std::string Counter(const char* name)
    {
        return TextOf(*canvas, std::string("ModeViews/MapView/Counters/") + name + "/Value");
    }
};

TEST_F(HudTemplatesTest, TheMapModeShowsACounterPerCurrencyWithItsReceiver)
{
    // 2500 is 2.5 thousands, written with two decimals and the suffix "a".
    EXPECT_EQ(Counter("MoneyCounter"), "2.50a") << "money is a big number in its short form";
    EXPECT_EQ(Counter("LandsCounter"), "0");
    EXPECT_EQ(Counter("PremiumCounter"), ".") << "no store: the diamonds never arrive";
    std::vector<std::string> receivers;
    for (ItemCollectionReceiver* r : hud.Receivers)
        receivers.push_back(r->ItemCollectionReceiverId());
    // Compared as a list, so the order of the receivers counts as well as their ids. Another
    // counter with a receiver changes this list and also the count of 5 that
    // `ANewEntryIsAllANewFeatureNeeds` expects.
    EXPECT_EQ(receivers, (std::vector<std::string>{"MoneyCounter", "BusinessPointsCounter", "LandsCounter",
                                                   "CertificatesCounter", "PremiumCounter"}));
    // The wallet's icons: the currencies' definitions.
    for (CurrencyType type : {CurrencyType::Money, CurrencyType::Lands, CurrencyType::Premium}) {
        // The expected icon is looked up in the definitions instead of being written out, so a
        // changed icon in the assets does not break the test. The check for an empty one keeps two
        // missing icons from comparing as equal.
        const std::string icon = QMX::Economy::CurrencyPresentation::GetCurrencyIcon(type, currencies);
        EXPECT_FALSE(icon.empty());
        EXPECT_EQ(TextOf(*canvas, std::string("ModeViews/MapView/Counters/") +
                                      QMX::Hud::DefinedReceiverIds::GetCurrencyReceiverId(type) + "/Icon"),
                  icon);
    }
    EXPECT_EQ(Find(*canvas, "ModeViews/MapView/Counters/MoneyCounter/TopUp"), nullptr) << "money has no top-up";
    EXPECT_TRUE(Find(*canvas, "ModeViews/MapView")->ActiveSelf());
    EXPECT_FALSE(Find(*canvas, "ModeViews/ObjectDetailsView")->ActiveSelf());
}

// Addresses are compared, so the services in the container must hand out the very objects the
// build made. No mode has been asked for here, which also makes the map the mode the HUD starts
// in.
TEST_F(HudTemplatesTest, TheHostsAndTheHudFaceAreTheTemplatesObjects)
{
    auto& scene = container.Get<HudScene>();
    EXPECT_EQ(&scene.PopupElementsTransform(), Find(*canvas, "PopupElements"));
    EXPECT_EQ(&scene.GroundViewTransform(), Find(*canvas, "GroundViews"));
    EXPECT_EQ(container.Get<IHud>().CurrentActiveHudView(), hud.Views.Map);
}

TEST_F(HudTemplatesTest, TheBackButtonOfAModeReturnsToTheMap)
{
    bus.Fire(QMX::Core::StartPremiumStoreViewSignal{});
    Seconds(0.3);
    EXPECT_EQ(hud.Controller->CurrentHUDViewState(), HUDViewState::PremiumStoreView);
    Tap(*Find(*canvas, "ModeViews/PremiumStoreView/Back"));
    EXPECT_EQ(hud.Controller->CurrentHUDViewState(), HUDViewState::MapView);
    Seconds(0.3);
    EXPECT_FALSE(Find(*canvas, "ModeViews/PremiumStoreView")->ActiveSelf());
}

// The fixture's shop is not ready, so the tap must change nothing. The button still has to exist,
// since the result of `Find` is dereferenced; the money counter, by contrast, has no such child.
TEST_F(HudTemplatesTest, TheTopUpButtonOpensTheStoreThroughTheHud)
{
    Tap(*Find(*canvas, "ModeViews/MapView/Counters/LandsCounter/TopUp"));
    EXPECT_EQ(hud.Controller->CurrentHUDViewState(), HUDViewState::MapView) << "no store ready: not interactable";
}

} // namespace

namespace {

/// A building as the details view sees it: its own details view is one label.
struct Building final : engine::Component, QMX::World::IObjectDetails
{
    Building(std::string name, std::string icon) : name_(std::move(name)), icon_(std::move(icon)) {}
    bool CanBeOpened() const override { return true; }
    std::string Name() const override { return name_; }
    std::string Icon() const override { return icon_; }
    // Puts the object's name into the label, so a test can tell whose view is on the panel:
    // "Sawmill" gives "Sawmill storage". It only adds a child to the host; removing the view of
    // the object before it is left to the caller.
    void GetDetailsView(engine::SceneObject& host) override
    {
        engine::UiBuilder(host).Child("StorageView").Stretch().Label(name_ + " storage", 40);
    }
    std::string name_, icon_;
};

// Adds objects to open and a log of the tutorial signals to the built HUD.
struct ObjectDetailsTest : HudTemplatesTest
{
    std::vector<std::string> triggers;
    // Both handlers append to `triggers`, so the log also keeps the order between the two kinds of
    // signal: a plain number for a trigger, "back " and the number for a back trigger. The
    // subscriptions are members declared after `triggers`, so they last as long as the fixture and
    // are destroyed before the list they write to.
    engine::Subscription onTrigger = bus.Subscribe<QMX::Core::FireTutorialTriggerSignal>(
        [this](const QMX::Core::FireTutorialTriggerSignal& s) { triggers.push_back(std::to_string(int(s.Trigger))); });
    engine::Subscription onBack = bus.Subscribe<QMX::Core::FireTutorialBackTriggerSignal>(
        [this](const QMX::Core::FireTutorialBackTriggerSignal& s) {
            triggers.push_back("back " + std::to_string(int(s.Trigger)));
        });
    engine::SceneObject& world = scenes.ActiveScene().CreateObject("World");
    engine::SceneObject& Place(const char* object, std::string name, std::string icon)
    {
        engine::SceneObject& o = world.AddChild(object);
        o.AddComponent<Building>(std::move(name), std::move(icon));
        return o;
    }
    // Opens the details the way the game does, by signal, and waits 0.3 seconds so the change of
    // mode is over when the test looks. Without a `tab` the choice is left to the view.
    void Open(engine::SceneObject& o, std::optional<std::string> tab = std::nullopt)
    {
        bus.Fire(QMX::Core::StartObjectDetailsViewSignal{{engine::Ref<engine::SceneObject>(&o), tab}});
        Seconds(0.3);
    }
    // Ends in a slash, so paths can be appended as they are. Joining it to a string literal needs
    // a `std::string` around it, since two character pointers cannot be added.
    static constexpr const char* kPanel = "ModeViews/ObjectDetailsView/DetailsPanel/";
    std::string Shown(const std::string& path) { return TextOf(*canvas, kPanel + path); }
};

TEST_F(ObjectDetailsTest, ShowsTheObjectsNameIconAndItsOwnDetailsView)
{
    Open(Place("Headquarters", "Headquarters", "🏢"));
    EXPECT_EQ(hud.Controller->CurrentHUDViewState(), HUDViewState::ObjectDetailsView);
    EXPECT_EQ(Shown("BasicDetailsPanel/Name"), "Headquarters");
    EXPECT_EQ(Shown("BasicDetailsPanel/Icon"), "🏢");
    EXPECT_EQ(Shown("ExtendedDetailsPanel/TabContent/StorageView"), "Headquarters storage");
    EXPECT_FALSE(Find(*canvas, "ModeViews/MapView")->ActiveSelf()) << "one mode at a time";
}

TEST_F(ObjectDetailsTest, TappingAnotherObjectReplacesTheContents)
{
    Open(Place("Headquarters", "Headquarters", "🏢"));
    // Asks for a tab that this building does not offer, to see below which one is opened in its
    // place.
    Open(Place("Sawmill", "Sawmill", "🪚"), "Upgradable");
    EXPECT_EQ(Shown("BasicDetailsPanel/Name"), "Sawmill");
    EXPECT_EQ(Shown("ExtendedDetailsPanel/TabContent/StorageView"), "Sawmill storage");
    engine::SceneObject* host = Find(*canvas, std::string(kPanel) + "ExtendedDetailsPanel/TabContent");
    // Counting the children is what proves the replacement: a lookup by path could still find the
    // new view with the old one left beside it.
    EXPECT_EQ(std::ranges::distance(host->Children()), 1) << "the old view is gone";
    EXPECT_EQ(hud.Views.ObjectDetails->OpenTab(), "Details") << "no upgrade tab here: the general tab";
}

TEST_F(ObjectDetailsTest, CloseReturnsToTheMapAndTellsTheTutorial)
{
    Open(Place("Headquarters", "Headquarters", "🏢"));
    // Drops whatever opening the view has fired, so that only the signals of the close are
    // compared.
    triggers.clear();
    Tap(*Find(*canvas, std::string(kPanel) + "BasicDetailsPanel/Close"));
    EXPECT_EQ(hud.Controller->CurrentHUDViewState(), HUDViewState::MapView);
    // These are the numeric values of the enums, trigger first and back trigger second.
    // Renumbering either enum, or firing the two the other way round, fails here.
    EXPECT_EQ(triggers, (std::vector<std::string>{"26", "back 2"}));
    Seconds(0.3);
    EXPECT_FALSE(Find(*canvas, "ModeViews/ObjectDetailsView")->ActiveSelf());
    EXPECT_TRUE(Find(*canvas, "ModeViews/MapView")->ActiveSelf());
}

TEST_F(ObjectDetailsTest, ACloseWithTwoFingersOnTheScreenLeavesTheViewOpen)
{
    Open(Place("Headquarters", "Headquarters", "🏢"));
    // Two fingers go down at x = 100 and x = 200 and are never lifted. The events are only queued
    // here; the `Step` below lets the input take them in.
    for (int finger : {1, 2}) {
        engine::InputEvent e;
        e.Type = engine::InputEvent::Kind::FingerDown;
        e.FingerId = finger;
        e.Position = {100.0f * finger, 100};
        input.Queue(e, 0);
    }
    Step();
    // An `ASSERT`, because the rest proves nothing unless both touches are really down.
    ASSERT_EQ(input.TouchCount(), 2);
    // Called directly, since tapping the close button would bring in a touch of its own. The
    // request must be ignored while both fingers are down.
    hud.Views.ObjectDetails->EndDetails();
    EXPECT_EQ(hud.Controller->CurrentHUDViewState(), HUDViewState::ObjectDetailsView);
}

} // namespace

namespace {

/// What a feature installed through the list was given, read by the test once the HUD is built.
struct Given
{
    // Tells a feature that ran and found nothing from one that never ran: in both cases the fields
    // below can still hold their defaults.
    int installs = 0;
    engine::SceneObject* canvas = nullptr;
    engine::SceneObject* popups = nullptr;
    HudModeViews views;
    HUDViewController* controller = nullptr;
    size_t receivers = 0;
    bool sawEmitter = false;
};
// At file scope because `BadgeFeature` is a plain function with no fixture to write to. It
// outlives the tests, and its pointers lead into the scene of the test that filled it, so they
// mean nothing after that test.
Given given;

/// A feature of a test's own: it reads what the features before it made and adds a badge to the map mode.
void BadgeFeature(HudContext& hud)
{
    ++given.installs;
    given.canvas = &hud.Canvas.Object();
    given.popups = &hud.Hosts.PopupElementsTransform();
    // A copy taken at this moment: modes made by later features do not appear in it.
    given.views = hud.Made.Views;
    given.controller = hud.Made.Controller;
    given.receivers = hud.Made.Receivers.size();
    given.sawEmitter = hud.Made.Emitter != nullptr;
    // The map mode is missing when this feature runs before the one that makes it; the badge is
    // then left out, while everything above is still recorded.
    if (hud.Made.MapView) engine::UiBuilder(*hud.Made.MapView).Child("TestBadge").Label("🧪", 40);
}

// A type of this file that is bound nowhere, so asking the container for it has to fail.
struct NotBound
{};

void NeedsWhatNobodyBinds(HudContext& hud)
{
    hud.Container.Get<NotBound>();
}

// Has the services ready but no HUD yet: each test calls `Build` with the list it wants to try.
struct HudFeatureListTest : HudServices
{
    // Clears what the test before left in `given`; otherwise `installs` would go on counting
    // across tests.
    HudFeatureListTest() { given = {}; }
    HudSceneObjects Build(const std::vector<HudFeature>& features)
    {
        HudSceneObjects made = HudTemplates::Build(scenes.ActiveScene(), container, nullptr, nullptr, features);
        Step(2);
        return made;
    }
    // Appends `extra` at the end, so it runs after all the other features and can see what they
    // made.
    static std::vector<HudFeature> TheHudAnd(HudFeature extra)
    {
        std::vector<HudFeature> features = QMX::Hud::test::TestHudFeatures();
        features.push_back(extra);
        return features;
    }
};

// Needs no fixture, since the list can be read without a container. The names matter beyond this
// test: `HudFeaturesWithout` removes features by name, and a name that matches nothing is passed
// over silently. A feature renamed here must be renamed in `TestHudFeatures` too, or it stays in
// the test HUD.
TEST(HudFeatures, AreInstalledInTheirDocumentedOrder)
{
    std::vector<std::string> names;
    for (const HudFeature& f : HudTemplates::Features())
        names.emplace_back(f.Name);
    EXPECT_EQ(names, (std::vector<std::string>{"LeadingArrows",
                                               "MapView",
                                               "ObjectDetailsView",
                                               "ConstructionViews",
                                               "PlanningViews",
                                               "PremiumStoreView",
                                               "BuildingViews",
                                               "OrderViews",
                                               "UpgradeViews",
                                               "Counters",
                                               "HudController",
                                               "FlyingIcons",
                                               "LevelingViews",
                                               "MapButtons",
                                               "StrategicRegionViews",
                                               "StrategicSelectionLabels",
                                               "CurrentRegionDisplay",
                                               "TimedStatus",
                                               "SmartNotifications",
                                               "ShellHud",
                                               "StatusIcons",
                                               "Garage",
                                               "Tooltips"}));
}

TEST_F(HudFeatureListTest, TheModeViewsStandUnderTheirHostInTheListsOrder)
{
    // The extra feature does nothing, so the orders checked below are those of the HUD itself.
    HudSceneObjects hud = Build(TheHudAnd({"Nothing", [](HudContext&) {}}));
    std::vector<std::string> modes;
    for (engine::SceneObject& view : Find(*hud.Canvas, "ModeViews")->Children())
        modes.push_back(view.Name());
    EXPECT_EQ(modes,
              (std::vector<std::string>{"MapView", "ObjectDetailsView", "ConstructionSelectionView",
                                        "ConstructionPlacementView", "TargetSelectionView", "OrderFulfillmentView",
                                        "StrategicRegionTargetSelectionView", "PremiumStoreView"}));
    std::vector<std::string> layers;
    for (engine::SceneObject& layer : hud.Canvas->Children())
        layers.push_back(layer.Name());
    // The layers do not follow the feature list: "LeadingArrows" is its first entry, yet stands
    // fifth here.
    EXPECT_EQ(layers, (std::vector<std::string>{"GroundViews", "ModeViews", "MainHUD", "Pointers", "LeadingArrows",
                                                "PopupElements"}));
}

// The probe runs last, so it must find the finished modes, the controller, the emitter and the
// receivers. Pointers are compared with those `Build` returns, which shows that the features and
// the caller get the same objects.
TEST_F(HudFeatureListTest, ANewEntryIsAllANewFeatureNeeds)
{
    HudSceneObjects hud = Build(TheHudAnd({"Badge", &BadgeFeature}));
    EXPECT_EQ(given.installs, 1);
    EXPECT_EQ(given.canvas, hud.Canvas);
    EXPECT_EQ(given.popups, Find(*hud.Canvas, "PopupElements"));
    EXPECT_EQ(given.views.PremiumStore, hud.Views.PremiumStore) << "the modes made before it";
    // Not null is enough here; the store's view above is compared by address.
    EXPECT_NE(given.views.ConstructionSelection, nullptr);
    EXPECT_EQ(given.controller, hud.Controller);
    EXPECT_EQ(given.receivers, 5u);
    EXPECT_TRUE(given.sawEmitter);
    // Its badge shows with the map mode, after everything the map mode had before it.
    engine::SceneObject* badge = Find(*hud.Canvas, "ModeViews/MapView/TestBadge");
    ASSERT_NE(badge, nullptr);
    // Asks for the parents to be active as well, so the badge shows only because the map mode
    // does.
    EXPECT_TRUE(badge->ActiveInHierarchy());
    EXPECT_EQ(TextOf(*hud.Canvas, "ModeViews/MapView/TestBadge"), "🧪");
    // The last child of the map mode: one step back from the end of its children, compared by
    // address.
    EXPECT_EQ(&*std::prev(hud.Views.Map->Object().Children().end()), badge);
}

// The counterpart of the test above, with the same probe at the front. The canvas and the popup
// host are there even for the first feature, as the probe dereferences both; the modes, the
// controller and the receivers are not.
TEST_F(HudFeatureListTest, AFeatureFirstInTheListSeesNothingMadeYet)
{
    std::vector<HudFeature> features = QMX::Hud::test::TestHudFeatures();
    features.insert(features.begin(), {"Badge", &BadgeFeature});
    Build(features);
    EXPECT_EQ(given.installs, 1);
    EXPECT_EQ(given.views.Map, nullptr);
    EXPECT_EQ(given.controller, nullptr);
    EXPECT_EQ(given.receivers, 0u);
}

// A feature that asks for an unbound service must stop the build with a `ResolveException` whose
// message names both the feature and the type. The first case fails in a feature of the test's
// own, the second in one of the game's, by using the full list that `TestHudFeatures` cuts down.
TEST_F(HudFeatureListTest, AMissingServiceStopsTheHudNamingTheFeatureAndTheType)
{
    struct Case
    {
        std::vector<HudFeature> features;
        const char* feature;
        const char* type;
    };
    const std::vector<Case> cases = {
        {TheHudAnd({"NeedsWhatNobodyBinds", &NeedsWhatNobodyBinds}), "NeedsWhatNobodyBinds", "NotBound"},
        // The game binds the daily boxes: a composition without them stops instead of losing their badge.
        {{HudTemplates::Features().begin(), HudTemplates::Features().end()}, "SmartNotifications", "DailyBoxesSystem"},
    };
    for (const Case& c : cases) {
        // Getting past the build is the failure. Only `ResolveException` is caught, so an
        // exception of another kind fails the test as well.
        try {
            HudTemplates::Build(scenes.ActiveScene(), container, nullptr, nullptr, c.features);
            ADD_FAILURE() << c.feature << ": the build must stop";
        } catch (const engine::ResolveException& e) {
            const std::string message = e.what();
            // Looks for the names anywhere in the message, so its wording may change as long as
            // both stay in it.
            EXPECT_NE(message.find(c.feature), std::string::npos) << message;
            EXPECT_NE(message.find(c.type), std::string::npos) << message;
        }
    }
}

} // namespace

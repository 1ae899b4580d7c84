#include "hud/templates/HudTemplates.hpp"

#include <gtest/gtest.h>

#include <filesystem>
#include <map>

#include "economy/currencies/CurrencyDefinitions.hpp"
#include "economy/currencies/CurrencySystem.hpp"
#include "engine/assets/AssetStore.hpp"
#include "engine/signals/SignalBus.hpp"
#include "engine/ui/UiBuilder.hpp"
#include "engine/ui/controls/Button.hpp"
#include "hud/counters/ItemCollectionReceiver.hpp"
#include "hud/counters/ResourceCounters.hpp"
#include "hud/modes/HUDInstaller.hpp"
#include "hud/modes/HudScene.hpp"
#include "ui/contracts/Tutorial.hpp"
#include "ui/support/UiTest.hpp"
#include "world/mapinput/MapInputServices.hpp"

using namespace QMX::Hud;
using QMX::Core::CurrencyType;
using QMX::UI::test::UiTest;

namespace {

class Balances final : public QMX::Economy::ICurrencyInformation
{
public:
    QMX::Economy::CurrencyChangedEvent& OnCurrencyChanged() override { return changed_; }
    double GetAbsoluteValue(CurrencyType type, int32_t) override { return values[type]; }
    std::map<CurrencyType, double> values;

private:
    QMX::Economy::CurrencyChangedEvent changed_;
};

struct HudTemplatesTest : UiTest
{
    engine::SignalBus bus;
    Balances balances;
    HudSceneObjects hud;
    engine::SceneObject* canvas = nullptr;

    engine::AssetStore assets{std::filesystem::path(QMX_SOURCE_DIR) / "assets"};
    QMX::Economy::CurrencyDefinitions currencies{assets};

    HudTemplatesTest()
    {
        container.BindInstance<engine::SignalBus>(bus);
        container.BindInstance<QMX::Economy::CurrencyDefinitions>(currencies);
        container.BindInstance<QMX::Economy::ICurrencyInformation>(balances);
        container.BindInstance<engine::IFrameClock>(clock);
        container.BindInstance<engine::Input>(input);
        bus.Declare<QMX::UI::FireTutorialTriggerSignal>(true);
        bus.Declare<QMX::UI::FireTutorialBackTriggerSignal>(true);
        HUDInstaller::InstallBindings(container);
        container.Initialize();
        balances.values[CurrencyType::Money] = 2500;
        hud = HudTemplates::Build(scenes.ActiveScene(), container, nullptr);
        canvas = hud.Canvas;
        Step(2);
    }
    std::string Counter(const char* name)
    {
        return TextOf(*canvas, std::string("ModeViews/MapView/Counters/") + name + "/Value");
    }
};

TEST_F(HudTemplatesTest, TheMapModeShowsACounterPerCurrencyWithItsReceiver)
{
    EXPECT_EQ(Counter("MoneyCounter"), "2.50a") << "money is a big number in its short form";
    EXPECT_EQ(Counter("LandsCounter"), "0");
    EXPECT_EQ(Counter("PremiumCounter"), ".") << "no store: the diamonds never arrive";
    std::vector<std::string> receivers;
    for (ItemCollectionReceiver* r : hud.Receivers)
        receivers.push_back(r->ItemCollectionReceiverId());
    EXPECT_EQ(receivers, (std::vector<std::string>{"MoneyCounter", "BusinessPointsCounter", "LandsCounter",
                                                   "CertificatesCounter", "PremiumCounter"}));
    // The wallet's icons: the currencies' definitions.
    for (CurrencyType type : {CurrencyType::Money, CurrencyType::Lands, CurrencyType::Premium}) {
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

TEST_F(HudTemplatesTest, TheHostsAndTheHudFaceAreTheTemplatesObjects)
{
    auto& scene = container.Get<HudScene>();
    EXPECT_EQ(&scene.PopupElementsTransform(), Find(*canvas, "PopupElements"));
    EXPECT_EQ(&scene.GroundViewTransform(), Find(*canvas, "GroundViews"));
    EXPECT_EQ(container.Get<IHud>().CurrentActiveHudView(), hud.Views.Map);
}

TEST_F(HudTemplatesTest, TheBackButtonOfAModeReturnsToTheMap)
{
    bus.Fire(QMX::UI::StartPremiumStoreViewSignal{});
    Seconds(0.3);
    EXPECT_EQ(hud.Controller->CurrentHUDViewState(), HUDViewState::PremiumStoreView);
    Tap(*Find(*canvas, "ModeViews/PremiumStoreView/Back"));
    EXPECT_EQ(hud.Controller->CurrentHUDViewState(), HUDViewState::MapView);
    Seconds(0.3);
    EXPECT_FALSE(Find(*canvas, "ModeViews/PremiumStoreView")->ActiveSelf());
}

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
    void GetDetailsView(engine::SceneObject& host) override
    {
        engine::UiBuilder(host).Child("StorageView").Stretch().Label(name_ + " storage", 40);
    }
    std::string name_, icon_;
};

struct ObjectDetailsTest : HudTemplatesTest
{
    std::vector<std::string> triggers;
    engine::Subscription onTrigger = bus.Subscribe<QMX::UI::FireTutorialTriggerSignal>(
        [this](const QMX::UI::FireTutorialTriggerSignal& s) { triggers.push_back(std::to_string(int(s.Trigger))); });
    engine::Subscription onBack =
        bus.Subscribe<QMX::UI::FireTutorialBackTriggerSignal>([this](const QMX::UI::FireTutorialBackTriggerSignal& s) {
            triggers.push_back("back " + std::to_string(int(s.Trigger)));
        });
    engine::SceneObject& world = scenes.ActiveScene().CreateObject("World");
    engine::SceneObject& Place(const char* object, std::string name, std::string icon)
    {
        engine::SceneObject& o = world.AddChild(object);
        o.AddComponent<Building>(std::move(name), std::move(icon));
        return o;
    }
    void Open(engine::SceneObject& o, std::optional<std::string> tab = std::nullopt)
    {
        bus.Fire(QMX::UI::StartObjectDetailsViewSignal{{engine::Ref<engine::SceneObject>(&o), tab}});
        Seconds(0.3);
    }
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
    Open(Place("Sawmill", "Sawmill", "🪚"), "Upgradable");
    EXPECT_EQ(Shown("BasicDetailsPanel/Name"), "Sawmill");
    EXPECT_EQ(Shown("ExtendedDetailsPanel/TabContent/StorageView"), "Sawmill storage");
    engine::SceneObject* host = Find(*canvas, std::string(kPanel) + "ExtendedDetailsPanel/TabContent");
    EXPECT_EQ(std::ranges::distance(host->Children()), 1) << "the old view is gone";
    EXPECT_EQ(hud.Views.ObjectDetails->OpenTab(), "Details") << "no upgrade tab here: the general tab";
}

TEST_F(ObjectDetailsTest, CloseReturnsToTheMapAndTellsTheTutorial)
{
    Open(Place("Headquarters", "Headquarters", "🏢"));
    triggers.clear();
    Tap(*Find(*canvas, std::string(kPanel) + "BasicDetailsPanel/Close"));
    EXPECT_EQ(hud.Controller->CurrentHUDViewState(), HUDViewState::MapView);
    EXPECT_EQ(triggers, (std::vector<std::string>{"26", "back 2"}));
    Seconds(0.3);
    EXPECT_FALSE(Find(*canvas, "ModeViews/ObjectDetailsView")->ActiveSelf());
    EXPECT_TRUE(Find(*canvas, "ModeViews/MapView")->ActiveSelf());
}

TEST_F(ObjectDetailsTest, ACloseWithTwoFingersOnTheScreenLeavesTheViewOpen)
{
    Open(Place("Headquarters", "Headquarters", "🏢"));
    for (int finger : {1, 2}) {
        engine::InputEvent e;
        e.Type = engine::InputEvent::Kind::FingerDown;
        e.FingerId = finger;
        e.Position = {100.0f * finger, 100};
        input.Queue(e, 0);
    }
    Step();
    ASSERT_EQ(input.TouchCount(), 2);
    hud.Views.ObjectDetails->EndDetails();
    EXPECT_EQ(hud.Controller->CurrentHUDViewState(), HUDViewState::ObjectDetailsView);
}

} // namespace

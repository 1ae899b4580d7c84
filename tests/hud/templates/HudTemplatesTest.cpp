#include "hud/templates/HudTemplates.hpp"

#include <gtest/gtest.h>

#include <map>

#include "economy/currencies/CurrencySystem.hpp"
#include "engine/signals/SignalBus.hpp"
#include "engine/ui/controls/Button.hpp"
#include "hud/counters/ItemCollectionReceiver.hpp"
#include "hud/counters/ResourceCounters.hpp"
#include "hud/modes/HUDInstaller.hpp"
#include "hud/modes/HudScene.hpp"
#include "ui/support/UiTest.hpp"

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

    HudTemplatesTest()
    {
        container.BindInstance<engine::SignalBus>(bus);
        container.BindInstance<QMX::Economy::ICurrencyInformation>(balances);
        container.BindInstance<engine::IFrameClock>(clock);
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
    EXPECT_EQ(Counter("MoneyCounter"), "2500");
    EXPECT_EQ(Counter("LandsCounter"), "0");
    EXPECT_EQ(Counter("PremiumCounter"), ".") << "no store: the diamonds never arrive";
    std::vector<std::string> receivers;
    for (ItemCollectionReceiver* r : hud.Receivers)
        receivers.push_back(r->ReceiverName());
    EXPECT_EQ(receivers, (std::vector<std::string>{"MoneyCounter", "BusinessPointsCounter", "LandsCounter",
                                                   "CertificatesCounter", "PremiumCounter"}));
    EXPECT_EQ(TextOf(*canvas, "ModeViews/MapView/Counters/MoneyCounter/Icon"), "💰");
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
    Tap(*Find(*canvas, "ModeViews/MapView/Counters/MoneyCounter/TopUp"));
    EXPECT_EQ(hud.Controller->CurrentHUDViewState(), HUDViewState::MapView) << "no store ready: not interactable";
}

} // namespace

/*
 * Builds the map mode's row of currency counters and the emitter whose icons fly to them. The two
 * installers share the HUD context: the counters' installer collects its receivers there, and the
 * flying icons' installer later registers those with the emitter. The counters therefore have to
 * be installed first, and the map mode's object has to exist before them.
 */
#include "hud/counters/CounterInstallers.hpp"

#include <array>
#include <optional>
#include <string>

#include "core/contracts/Premium.hpp"
#include "core/contracts/Tutorial.hpp"
#include "core/shared/SharedEnums.hpp"
#include "economy/currencies/CurrencyDefinitions.hpp"
#include "engine/assets/AssetStore.hpp"
#include "economy/currencies/CurrencySystem.hpp"
#include "engine/di/Container.hpp"
#include "engine/render/Camera.hpp"
#include "engine/time/Clocks.hpp"
#include "engine/ui/Text.hpp"
#include "engine/ui/controls/Button.hpp"
#include "hud/context/HudContext.hpp"
#include "hud/counters/ItemCollectionEmitter.hpp"
#include "hud/counters/ItemCollectionReceiver.hpp"
#include "hud/counters/ResourceCounters.hpp"
#include "ui/widgets/TutorialMark.hpp"

namespace QMX::Hud {

namespace {

const engine::Color kCounter{0.17f, 0.21f, 0.31f, 1};
const engine::Color kTopUp{0.16f, 0.62f, 0.38f, 1};

/// The counters of the map mode, left to right, with the receivers their icons fly to.
struct CounterRow
{
    Core::CurrencyType Currency;
    // Names the counter's object and is also the receiver's id. The emitter looks receivers up by
    // this string, so it has to match the id that currency icons are sent to.
    const char* Receiver;
};
// The order here is the order on screen. The frame for the lessons at the end of the installer
// relies on the second to fourth entries being the utility currencies.
constexpr std::array<CounterRow, 5> kCounters = {{
    {Core::CurrencyType::Money, "MoneyCounter"},
    {Core::CurrencyType::BusinessPoints, "BusinessPointsCounter"},
    {Core::CurrencyType::Lands, "LandsCounter"},
    {Core::CurrencyType::Certificates, "CertificatesCounter"},
    {Core::CurrencyType::Premium, "PremiumCounter"},
}};

} // namespace

// Adds five receivers to the context but only four counters: the money counter is driven by its
// own view model and is left out of the counters' list.
void CountersInstaller::Install(HudContext& hud)
{
    engine::Container& c = hud.Container;
    CounterServices services{hud.Bus, hud.Tweens, &c.Get<Core::IPremiumShopSystem>(), &c.Get<Core::ITutorialState>()};
    auto* currencies = &c.Get<Economy::ICurrencyInformation>();
    auto& clock = c.Get<engine::IFrameClock>();
    const auto* definitions = &c.Get<Economy::CurrencyDefinitions>();
    engine::UiBuilder map(*hud.Made.MapView);
    engine::UiBuilder row = map.Child("Counters");
    // The width fits five counters of 310 placed 334 apart: 4 * 334 + 310 = 1646. Another entry in
    // the table needs a wider row.
    row.Anchors({1, 1}, {1, 1}).Pivot({1, 1}).Position({-40, -20}).Size({1646, 110});
    float x = 0;
    for (const CounterRow& r : kCounters) {
        engine::UiBuilder counter = row.Child(r.Receiver);
        counter.Anchors({0, 0.5f}, {0, 0.5f}).Pivot({0, 0.5f}).Position({x, 0}).Size({310, 110}).Image(kCounter);
        x += 334;
        counter.Child("Icon")
            .Anchors({0, 0.5f}, {0, 0.5f})
            .Pivot({0, 0.5f})
            .Position({8, 0})
            .Size({96, 110})
            .Label(CurrencyIcon(r.Currency, definitions), 60);
        const bool money = r.Currency == Core::CurrencyType::Money;
        // The 96 kept free on the other counters covers the top-up button, 76 wide and 12 in from
        // the edge, with 8 to spare.
        engine::UiBuilder value = counter.Child("Value");
        // Money has no top-up button: its big number takes the room.
        value.Stretch({110, money ? 12.0f : 96.0f, 0, 0})
            .Label("", 44, engine::Color::White(), engine::TextAnchor::MiddleLeft);
        auto& receiver = counter.Add<ItemCollectionReceiver>(r.Receiver);
        hud.Made.Receivers.push_back(&receiver);
        if (money) { // a big number, without a top-up
            value.Add<MoneyCounterViewModel>(currencies, &receiver);
            continue;
        }
        engine::UiBuilder topUp = counter.AddButton("TopUp", "+", {}, kTopUp);
        topUp.Anchors({1, 0.5f}, {1, 0.5f}).Pivot({1, 0.5f}).Position({-12, 0}).Size({76, 76});
        engine::Text& label = *value.Get<engine::Text>();
        engine::Button* button = topUp.Get<engine::Button>();
        // The premium counter has its own view model, which takes the frame clock and no currency
        // information; the others are told which currency they show.
        if (r.Currency == Core::CurrencyType::Premium)
            hud.Made.Counters.push_back(
                &counter.Add<DiamondsCounterViewModel>(services, label, button, &receiver, clock));
        else
            hud.Made.Counters.push_back(
                &counter.Add<ResourceCounterViewModel>(services, r.Currency, label, button, &receiver, currencies));
    }
    // The three utility counters side by side, as one frame the lessons point at; it draws nothing.
    engine::UiBuilder utility = row.Child("UtilityCurrencyCounters");
    // Starts one step in, past the money counter, and spans three: 334 + 978 = 1312, which ends
    // before the premium counter at 1336.
    utility.Anchors({0, 0.5f}, {0, 0.5f}).Pivot({0, 0.5f}).Position({334, 0}).Size({2 * 334 + 310, 110});
    UI::MarkForTutorial(utility.Object(), Core::PointableObjectId::UtilityCurrencyCounters,
                        Core::PointablePointerType::LookAt);
}

void FlyingIconsInstaller::Install(HudContext& hud)
{
    // The projection holds a reference that can be tested, not a plain pointer. With no camera, or
    // once it is gone, it returns nothing and the emitter skips icons that start at a point of the
    // world.
    engine::Ref<engine::Camera> camera(hud.MainCamera);
    hud.Made.Emitter = &hud.Canvas.Add<ItemCollectionEmitter>(
        hud.Bus, hud.Tweens, hud.MainHud.Object(), [camera](engine::Vec3 world) -> std::optional<engine::Vec2> {
            if (!camera) return std::nullopt;
            const engine::Vec3 screen = camera->WorldToScreenPoint(world);
            return engine::Vec2{screen.x, screen.y};
        });
    hud.Made.Emitter->SetCurrencyDefinitions(&hud.Container.Get<Economy::CurrencyDefinitions>());
    hud.Made.Emitter->SetAssets(&hud.Container.Get<engine::AssetStore>());
    // Only receivers already in the context are registered here; one added to the list afterwards
    // has to be registered separately.
    for (ItemCollectionReceiver* receiver : hud.Made.Receivers)
        hud.Made.Emitter->RegisterItemCollectionReceiver(*receiver);
}

} // namespace QMX::Hud

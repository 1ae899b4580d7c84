/*
 * Puts two warning icons on the map view and switches each by its own source. The offline icon
 * reacts to signals on the bus, while the battery icon is checked again by a callback on the HUD's
 * tick. Both handlers hide their object in Start and share one tooltip, which Install builds first
 * because they keep a reference to it. Each handler gives up its subscription or callback in
 * OnDestroy.
 */
#include "hud/warnings/StatusIcons.hpp"

#include "engine/di/Container.hpp"
#include "engine/scene/SceneObject.hpp"
#include "engine/signals/SignalBus.hpp"
#include "engine/ui/Canvas.hpp"
#include "engine/ui/Text.hpp"
#include "engine/ui/UiBuilder.hpp"
#include "hud/context/HudContext.hpp"
#include "hud/modes/HudUpdateSynchronization.hpp"
#include "online/backend/OnlineSignals.hpp"
#include "platform/os/BatteryStatus.hpp"
#include "ui/localisation/Translations.hpp"
#include "ui/localisation/Translator.hpp"
#include "ui/widgets/DorVaneTooltip.hpp"

namespace QMX::Hud {

namespace {

using UI::Translations;
using UI::Translator;

constexpr engine::Color kWarningButton{0.62f, 0.16f, 0.12f, 0.92f};
constexpr engine::Color kTooltipPanel{0.08f, 0.1f, 0.16f, 0.96f};
constexpr float kIconSize = 110;

/// The tooltip both icons share: a title over a text, above the icons, hidden until a press.
UI::DorVaneTooltip& BuildTooltip(engine::UiBuilder& row)
{
    engine::UiBuilder panel = row.Child("StatusTooltip");
    panel.Anchors({0, 1}, {0, 1}).Pivot({0, 0}).Position({0, 20}).Size({760, 220}).Image(kTooltipPanel);
    panel.Group(0, false, false);
    engine::UiBuilder title = panel.Child("Title");
    // The title is 760 − 40 = 720 wide and covers 16 to 76 from the panel's top; the text's margin
    // of 84 starts below it.
    title.Anchors({0, 1}, {1, 1}).Pivot({0.5f, 1}).Position({0, -16}).Size({-40, 60});
    title.Label("", 44, engine::Color::White(), engine::TextAnchor::UpperLeft);
    engine::UiBuilder text = panel.Child("Text");
    text.Stretch({20, 20, 84, 16}).Label("", 34, engine::Color::White(), engine::TextAnchor::UpperLeft);
    auto& tooltip = panel.Add<UI::DorVaneTooltip>();
    tooltip.SetParts(title.Get<engine::Text>(), text.Get<engine::Text>(), panel.Get<engine::CanvasGroup>());
    return tooltip;
}

engine::UiBuilder Icon(engine::UiBuilder& row, const char* name, const char* emoji, float x)
{
    engine::UiBuilder button = row.AddButton(name, emoji, {}, kWarningButton);
    button.Anchors({0, 0}, {0, 0}).Pivot({0, 0}).Position({x, 0}).Size({kIconSize, kIconSize});
    if (auto* label = button.Object().GetComponentInChildren<engine::Text>(true)) label->SetFontSize(64);
    return button;
}

} // namespace

void OnlineStateIconHandler::Start()
{
    // Hidden until the first signal arrives, as no state is read here.
    Object().SetActive(false);
    // The callback captures `this`, so the subscription is kept in a member for OnDestroy to end.
    // The debug flag is read inside it and takes effect with the next signal.
    subscription_ = bus_.Subscribe<Online::OnlineStateUpdatedSignal>(
        [this](const Online::OnlineStateUpdatedSignal& s) { Object().SetActive(!s.IsOnline || DebugForceOffline); });
    UI::DorVaneTooltip::AddTooltipToButton(
        tooltip_, Object(), [] { return Translator::Get(Translations::WarningVerbatim); },
        [] { return Translator::Get(Translations::NoInternetConnectionMidGameTooltip); });
}

void LowBatteryStateIconHandler::Start()
{
    // A negative level stands for no battery. The small margin keeps a reading of 0, an empty
    // battery, from being taken for that.
    if (battery_.BatteryLevel() < -0.01f) {
        Object().Destroy();
        return;
    }
    Object().SetActive(false);
    // The tooltip's text reads the level when it is asked for, so 0.12 shows as 12 even if the
    // icon appeared at 0.15.
    const platform::IBatteryStatus* battery = &battery_;
    UI::DorVaneTooltip::AddTooltipToButton(
        tooltip_, Object(), [] { return Translator::Get(Translations::WarningVerbatim); },
        [battery] { return Translator::Get(Translations::LowBatteryTooltip, battery->BatteryLevel() * 100.0f); });
    Check();
    // The tick is given the address of `check_`, and OnDestroy removes it by that address, so the
    // member must be filled before it is added and must not move. The tick, rather than the object
    // that Check deactivates, drives the check.
    check_ = [this] { Check(); };
    tick_.AddAction(&check_);
}

void LowBatteryStateIconHandler::Check()
{
    // The threshold itself counts as low: 0.15 shows the icon and 0.16 does not. Any state other
    // than charging lets it show.
    const bool low = battery_.BatteryLevel() <= LowBatteryThreshold;
    Object().SetActive(low && battery_.Status() != platform::BatteryState::Charging);
}

void LowBatteryStateIconHandler::OnDestroy()
{
    tick_.RemoveAction(&check_);
}

void StatusIconsInstaller::Install(HudContext& hud)
{
    if (!hud.Made.MapView) return;
    engine::UiBuilder row = engine::UiBuilder(*hud.Made.MapView).Child("StatusIcons");
    // In the row of the shell's corner buttons, past the garage's: the task list, when open, covers the column
    // above the corner, and a warning under it could be neither seen nor pressed.
    row.Anchors({0, 0}, {0, 0}).Pivot({0, 0}).Position({720, 360}).Size({2 * kIconSize + 20, kIconSize});
    // Two icons of 110 with a gap of 20 fill the row's 240: the second starts at x = 130.
    UI::DorVaneTooltip& tooltip = BuildTooltip(row);
    engine::UiBuilder offline = Icon(row, "OfflineIcon", "📵", 0);
    offline.Add<OnlineStateIconHandler>(hud.Bus, tooltip);
    engine::UiBuilder battery = Icon(row, "LowBatteryIcon", "🪫", kIconSize + 20);
    battery.Add<LowBatteryStateIconHandler>(hud.Container.Get<platform::IBatteryStatus>(), hud.Tick, tooltip);
    // The tooltip draws over the icons.
    tooltip.Object().SetAsLastSibling();
}

} // namespace QMX::Hud

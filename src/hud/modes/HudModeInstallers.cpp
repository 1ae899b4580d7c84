/*
 * Builds the map, object details and premium store views, the tooltip layer and the controller
 * over all modes. The view installers share the HudContext: each adds its view to the scene and
 * records it in hud.Made.Views, from which HudControllerInstaller makes the controller. That
 * installer must therefore run after every mode has been recorded, including those made elsewhere,
 * because the HUDViewController constructor throws on a missing view.
 */
#include "hud/modes/HudModeInstallers.hpp"

#include <string>
#include <utility>

#include "economy/progress/IProgressSystem.hpp"
#include "engine/di/Container.hpp"
#include "engine/input/Input.hpp"
#include "engine/l10n/Localization.hpp"
#include "engine/settings/SettingsStore.hpp"
#include "engine/signals/SignalBus.hpp"
#include "engine/ui/RectTransform.hpp"
#include "engine/ui/Text.hpp"
#include "engine/ui/controls/Button.hpp"
#include "hud/context/HudContext.hpp"
#include "hud/modes/HUDViewController.hpp"
#include "hud/modes/HudScene.hpp"
#include "hud/modes/ObjectDetailsView.hpp"
#include "ui/localisation/Translations.hpp"
#include "ui/localisation/Translator.hpp"
#include "ui/tooltips/TooltipSystem.hpp"
#include "ui/widgets/Tabs.hpp"
#include "ui/widgets/TutorialMark.hpp"

namespace QMX::Hud {

namespace {

const engine::Color kBar{0.1f, 0.13f, 0.2f, 1};
// The bar's colour at 0.9 alpha, so the view shows through a little.
const engine::Color kBackButton{0.1f, 0.13f, 0.2f, 0.9f};
const engine::Color kPanel{0.97f, 0.96f, 0.93f, 0.97f};
const engine::Color kClose{0.75f, 0.25f, 0.22f, 1};

// The bar spans the full width of the view's top edge and is 150 high. Without texts the title is
// left empty.
void BuildTopBar(engine::UiBuilder& map, const engine::Localization* texts)
{
    engine::UiBuilder bar = map.Child("TopBar");
    bar.Anchors({0, 1}, {1, 1}).Pivot({0.5f, 1}).Size({0, 150}).Image(kBar);
    // The logo starts at 60 and is 140 wide, so it ends at 200 and leaves 20 before the title at
    // 220. The title's 700 then end at 920.
    bar.Child("Logo").Anchors({0, 0}, {0, 1}).Pivot({0, 0.5f}).Position({60, 0}).Size({140, 0}).Label("🚚", 90);
    bar.Child("Title")
        .Anchors({0, 0}, {0, 1})
        .Pivot({0, 0.5f})
        .Position({220, 0})
        .Size({700, 0})
        .Label(texts ? texts->Get("QMXLang", "MainSceneCompanyName") : std::string(), 56, engine::Color::White(),
               engine::TextAnchor::MiddleLeft);
    // The counters start where the title ends: a longer language's company name shrinks rather than wraps.
    engine::Text* title = bar.Object().FindChild("Title")->GetComponent<engine::Text>();
    title->SetResizeTextForBestFit(true);
    // The upper limit equals the label's own size of 56, so a long name is shrunk, at most to 36,
    // and a short one is not enlarged.
    title->SetResizeTextRange(36, 56);
}

// Lays out a panel of 1500 by 640 at the bottom centre: a bar of 140 on top and the remaining 500
// for the tabs. With a margin of 30 on each side the tab content gets 1440 by 440. The finished
// parts are handed to the view at the end through SetParts.
void BuildObjectDetails(ObjectDetailsView& view, const engine::Input& input)
{
    engine::UiBuilder root(view.Object());
    engine::UiBuilder panel = root.Child("DetailsPanel");
    panel.Anchors({0.5f, 0}, {0.5f, 0}).Pivot({0.5f, 0}).Position({0, 30}).Size({1500, 640}).Image(kPanel);
    engine::UiBuilder basic = panel.Child("BasicDetailsPanel");
    basic.Anchors({0, 1}, {1, 1}).Pivot({0.5f, 1}).Size({0, 140}).Image(kBar);
    engine::UiBuilder icon = basic.Child("Icon");
    // The icon ends at 30 + 130 = 160, just before the name, which starts at 180.
    icon.Anchors({0, 0.5f}, {0, 0.5f}).Pivot({0, 0.5f}).Position({30, 0}).Size({130, 130}).Label("", 90);
    engine::UiBuilder name = basic.Child("Name");
    // Clear of the close button and of the building's upgrade button beside it.
    name.Stretch({180, 480, 0, 0}).Label("", 60, engine::Color::White(), engine::TextAnchor::MiddleLeft);
    // Made without a handler of its own; the view receives the button in CloseButtons.
    engine::UiBuilder close = basic.AddButton("Close", "✖", {}, kClose);
    close.Anchors({1, 0.5f}, {1, 0.5f}).Pivot({1, 0.5f}).Position({-20, 0}).Size({110, 110});
    UI::MarkForTutorial(close.Object(), Core::PointableObjectId::DetailsViewCloseButton,
                        Core::PointablePointerType::Tap);
    UI::KeepUsableForTutorial(*close.Get<engine::Button>(), Core::TutorialTrigger::DetailsViewClosed);
    engine::UiBuilder extended = panel.Child("ExtendedDetailsPanel");
    extended.Stretch({0, 0, 140, 0});
    engine::UiBuilder content = extended.Child("TabContent");
    content.Stretch({30, 30, 30, 30});
    // The headers stand on the panel's top edge, folder-like, so the content keeps its whole height.
    engine::UiBuilder strip = extended.Child("Tabs");
    // The strip hangs on the top left of the extended panel, which begins 140 below the panel's
    // top edge. Raising its lower edge by 140 puts it exactly on that edge, so this number must
    // change together with the height of the bar.
    strip.Anchors({0, 1}, {0, 1}).Pivot({0, 0}).Position({30, 140}).Size({1020, 90});
    engine::UiBuilder headers = strip.Child("Headers");
    headers.Stretch().Horizontal(0, {}, engine::TextAnchor::LowerLeft, true, true);
    auto& tabs = strip.Add<UI::DorVaneTabUI>();
    tabs.SetHeadersHost(&headers.Object());
    using UI::Translations;
    struct HeaderText
    {
        const char* Key;
        const UI::TranslationEntry* Text;
        /// The lessons that teach a tab point at its header and wait for it to open.
        Core::PointableObjectId TutorialId;
        Core::TutorialTrigger Opened;
    };
    // The headers are added in this order. The general tab has no lesson: its Undefined id makes
    // the loop skip the tutorial steps, and its empty trigger is not read.
    const HeaderText headerTexts[] = {
        {ObjectDetailViewTabs::GeneralTabKey, &Translations::DetailsTabHeader, Core::PointableObjectId::Undefined, {}},
        {ObjectDetailViewTabs::UpgradeTabkey, &Translations::UpgradeLabel, Core::PointableObjectId::UpgradesTab,
         Core::TutorialTrigger::UpgradesTabSelected},
        {ObjectDetailViewTabs::GlobalProductionTabKey, &Translations::RegionProductionTabTitle,
         Core::PointableObjectId::GlobalProductionTab, Core::TutorialTrigger::GlobalProductionTabOpened}};
    for (const HeaderText& h : headerTexts) {
        // Named after its tab, as the tab's value names it.
        UI::DorVaneTabHeaderUI& header = tabs.AddHeader(h.Key, UI::Translator::GetTranslation(*h.Text));
        header.Object().SetName(std::string(h.Key) + "Tab");
        if (h.TutorialId == Core::PointableObjectId::Undefined) continue;
        UI::MarkForTutorial(header.Object(), h.TutorialId, Core::PointablePointerType::Tap);
        // The true also finds a button on an inactive child; a header without a button is still
        // marked but has nothing to keep usable.
        if (auto* button = header.Object().GetComponentInChildren<engine::Button>(true))
            UI::KeepUsableForTutorial(*button, h.Opened);
    }
    view.SetParts({.ObjectNameLabel = name.Get<engine::Text>(),
                   .ObjectIcon = icon.Get<engine::Text>(),
                   .TabContentHost = &content.Object(),
                   .CloseButtons = {close.Get<engine::Button>()},
                   .Tabs = &tabs},
                  &input);
}

/// A back button in the top-left corner of a mode that returns to the map.
void BackToMap(engine::UiBuilder& view, engine::SignalBus& bus)
{
    // The handler copies this pointer, so the bus must outlive the button. Capturing the parameter
    // by reference would tie the handler to this call more loosely than a plain pointer copy
    // shows.
    engine::SignalBus* b = &bus;
    view.AddButton(
            "Back", "✖", [b] { b->TryFire(Core::StartMapViewSignal{}); }, kBackButton)
        .Anchors({0, 1}, {0, 1})
        .Pivot({0, 1})
        .Position({40, -190})
        .Size({130, 130});
}

} // namespace

void MapViewInstaller::Install(HudContext& hud)
{
    auto& map = hud.AddModeView<MapViewController>("MapView");
    hud.Made.Views.Map = &map;
    // The object is recorded beside the typed view, so other builders can reach it without knowing
    // the view's class.
    hud.Made.MapView = &map.Object();
    engine::UiBuilder view(map.Object());
    BuildTopBar(view, &hud.Container.Get<engine::Localization>());
}

void ObjectDetailsViewInstaller::Install(HudContext& hud)
{
    auto& details = hud.AddModeView<ObjectDetailsView>("ObjectDetailsView");
    hud.Made.Views.ObjectDetails = &details;
    BuildObjectDetails(details, hud.Container.Get<engine::Input>());
    // The camera and the services come after the parts; the settings store and the progress system
    // must already be bound in the container.
    details.SetMapCamera(hud.MapCamera);
    details.SetServices({.Settings = &hud.Container.Get<engine::ISettingsStore>(),
                         .Progress = &hud.Container.Get<Economy::IProgressSystem>()});
}

void PremiumStoreViewInstaller::Install(HudContext& hud)
{
    auto& store = hud.AddModeView<PremiumStoreViewUI>("PremiumStoreView");
    hud.Made.Views.PremiumStore = &store;
    engine::UiBuilder view(store.Object());
    BackToMap(view, hud.Bus);
}

void TooltipsInstaller::Install(HudContext& hud)
{
    // The tooltips get a canvas of their own, with a sorting order of 900, rather than a place
    // inside a mode view, so closing a mode does not hide the layer.
    engine::UiBuilder canvas = engine::UiBuilder::NewCanvas(hud.Scene, "Tooltips", CanvasSortingOrder);
    UI::TooltipSystem& system =
        UI::TooltipSystem::Create(canvas.Child("TooltipLayer").Object(), hud.Container.Get<engine::Input>());
    // The slot was bound by HUDInstaller::InstallBindings, which has to run first.
    hud.Container.Get<UI::TooltipSystemSlot>().Value = &system;
}

void HudControllerInstaller::Install(HudContext& hud)
{
    // The controller copies the set of views, so a view recorded in hud.Made.Views after this line
    // would not reach it.
    hud.Made.Controller = &hud.Canvas.Add<HUDViewController>(hud.Bus, hud.Made.Views);
    // From here on HudScene answers with the controller's mode instead of its defaults.
    hud.Hud.Attach(*hud.Made.Controller, hud.Hosts);
}

} // namespace QMX::Hud

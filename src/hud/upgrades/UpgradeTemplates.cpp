/*
 * Lays out the upgrade views as plain object trees and attaches the components that run them.
 * UpgradeTab::Build makes the whole tab and initialises it; while it does so, the details
 * component calls back into UpgradeLevelIconTemplate and UpgradePerkTemplate to fill the two empty
 * hosts it was given. A level icon in turn calls UpgradeProgressTemplate when its upgrade runs.
 * Texts that depend on level, state or price are created empty here and written by those
 * components.
 */
#include "hud/upgrades/UpgradeTemplates.hpp"

#include "engine/scene/SceneObject.hpp"
#include "engine/ui/Image.hpp"
#include "engine/ui/Text.hpp"
#include "engine/ui/UiBuilder.hpp"
#include "engine/ui/controls/Button.hpp"
#include "engine/ui/controls/Toggle.hpp"
#include "hud/production/PremiumPurchaseButton.hpp"
#include "hud/production/ViewParts.hpp"
#include "hud/upgrades/UpgradeViews.hpp"
#include "mapobjects/buildings/Building.hpp"
#include "mapobjects/production/Purchasable.hpp"
#include "mapobjects/production/Upgradable.hpp"
#include "ui/localisation/Translations.hpp"
#include "ui/localisation/Translator.hpp"
#include "ui/widgets/SmallComponents.hpp"
#include "ui/widgets/TutorialMark.hpp"

namespace QMX::Hud {

using namespace ViewParts;
using UI::Translations;
using UI::Translator;

// Returns the icon without level data: the caller must still run Initialize on it, which sets the
// label, picture and colour and subscribes to the upgradable.
UpgradeLevelIconUI& UpgradeLevelIconTemplate(engine::SceneObject& host, const FeatureViewServices& services,
                                             int32_t level)
{
    engine::UiBuilder icon = engine::UiBuilder(host).Child("Level" + std::to_string(level));
    icon.LayoutSize(120, 150).Size({120, 150});
    engine::UiBuilder background = icon.Child("Background");
    background.Anchors({0, 0.25f}, {1, 1}).Size({0, 0}).Image(Card);
    engine::UiBuilder main = background.Child("Icon");
    main.Stretch().Label("", 60);
    // Both darken while the level's upgrade runs.
    background.Add<UI::ColorDarkener>().Target = background.Get<engine::Image>();
    main.Add<UI::ColorDarkener>().Target = main.Get<engine::Text>();
    // This mark and the completed one share the same corner. That works because RefreshSmallIcons
    // shows the lock only below level - 1 and the tick only from level on, so they are never on
    // together.
    engine::UiBuilder locked = background.Child("Locked");
    locked.Anchors({0.6f, 0.6f}, {1, 1}).Size({0, 0}).Label("🔒", 30);
    engine::UiBuilder done = background.Child("Completed");
    done.Anchors({0.6f, 0.6f}, {1, 1}).Size({0, 0}).Label("✅", 30);
    // An empty host inside the background, made after the icon and marks so that the running
    // progress is drawn over them.
    engine::UiBuilder progress = background.Child("ProgressParent");
    progress.Stretch();
    engine::UiBuilder label = icon.Child("Label");
    label.Anchors({0, 0}, {1, 0.25f}).Size({0, 0}).Label("", 22, Ink);
    // The braces fill the parts by position, and several share a type, so two swapped entries
    // would still compile and show up only as the wrong element changing.
    return icon.Add<UpgradeLevelIconUI>(services, UpgradeLevelIconUI::Parts{label.Get<engine::Text>(), &locked.Object(),
                                                                            &done.Object(), main.Get<engine::Text>(),
                                                                            &background.Object(), &progress.Object()});
}

// The translucent cover fills its parent, and the progress row and cancel button stand in a column
// on top of it. Nothing moves until the caller runs Initialize with the upgradable.
UpgradeProgressUI& UpgradeProgressTemplate(engine::SceneObject& parent, const FeatureViewServices& services)
{
    engine::UiBuilder progress = engine::UiBuilder(parent).Child("UpgradeProgress");
    progress.Stretch().Image({0, 0, 0, 0.35f});
    engine::UiBuilder column = progress.Child("Column");
    column.Stretch().Vertical(2, {4, 4, 4, 4}, engine::TextAnchor::MiddleCenter, true, false);
    ProgressParts bar = ProgressRow(column, "Progress", 1.0f);
    engine::UiBuilder(*bar.Container).LayoutSize(-1, 40);
    engine::UiBuilder cancel = column.AddButton("Cancel", "✖", {}, Cancel);
    cancel.LayoutSize(-1, 44);
    return progress.Add<UpgradeProgressUI>(services,
                                           UpgradeProgressUI::Parts{bar.Container, cancel.Get<engine::Button>()});
}

// Hands back the line's object so that the caller can reorder it among its siblings. Without a
// shadow colour the line gets no background image at all.
engine::SceneObject& UpgradePerkTemplate(engine::SceneObject& host, const std::string& icon, const std::string& text,
                                         std::optional<engine::Color> shadow)
{
    engine::UiBuilder line = engine::UiBuilder(host).Child("Perk");
    line.LayoutSize(-1, 42);
    if (shadow) line.Image(*shadow);
    line.Child("Text").Stretch({10, 10, 0, 0}).Label(icon + " " + text, 28, Ink, engine::TextAnchor::MiddleLeft);
    return line.Object();
}

// Something with levels but no building, or a building with no purchasable part, is offered
// straight away; otherwise the purchase has to be in the Purchased state.
bool UpgradeTab::Offers(engine::SceneObject& detailed)
{
    if (!detailed.GetComponent<MapObjects::Upgradable>()) return false;
    auto* building = detailed.GetComponent<MapObjects::Building>();
    MapObjects::Purchasable* purchasable = building ? building->PurchasableComponent() : nullptr;
    return !purchasable || purchasable->State() == Core::PurchasableState::Purchased;
}

// Returns null, with nothing created under the host, when the object has no levels. Otherwise the
// view is complete and initialised on return, and the pointer refers to a component that belongs
// to the scene.
UpgradeDetailsUI* UpgradeTab::Build(engine::SceneObject& detailed, engine::SceneObject& host,
                                    const FeatureViewServices& services,
                                    const Economy::EffectLevelScalingLibrary* scaling,
                                    std::function<void()> backToDetails)
{
    auto* upgradable = detailed.GetComponent<MapObjects::Upgradable>();
    if (!upgradable) return nullptr;
    auto* building = detailed.GetComponent<MapObjects::Building>();
    engine::UiBuilder view = Column(host, "UpgradeDetailsView");
    // Every row at its full height inside the details' content: a column asked for more shrinks its rows, and
    // texts taller than their row are not drawn.
    view.Vertical(8, {4, 4, 4, 4}, engine::TextAnchor::UpperLeft, true, false);

    // The way back and the current level, then the title of the perks with the totals switch.
    engine::UiBuilder header = Row(view, "Header", 60);
    engine::Button& back = ButtonIn(header, "Details", "◀️", Send, 100);
    engine::UiBuilder(back.Object()).LayoutSize(100, 60);
    back.Object().FindChild("Label")->GetComponent<engine::Text>()->SetFontSize(36);
    // Holds the click subscriptions of the back button and the two arrows on the view's own
    // object, as no component here has a member for them.
    auto& keep = view.Add<engine::UiSubscriptions>();
    // An empty function is not subscribed, since calling it on a press would throw.
    if (backToDetails) keep.Keep(back.OnClick.Subscribe(std::move(backToDetails)));
    engine::Text& level = Line(header, "Level", 60, 30);
    engine::UiBuilder(level.Object()).LayoutSize(420, 60).Size({420, 60});
    engine::UiBuilder titleRow = header.Child("EffectsTitle");
    titleRow.LayoutSize(760, 60).Size({760, 60}).Horizontal(8, {}, engine::TextAnchor::MiddleLeft, true, false);
    engine::Text& title = Line(titleRow, "Title", 60, 30);
    engine::UiBuilder(title.Object()).LayoutSize(600, 60);
    engine::UiBuilder totals = titleRow.AddToggle("Totals", false);
    totals.LayoutSize(50, 50);
    engine::UiBuilder totalsLabel = titleRow.Child("TotalsLabel");
    totalsLabel.LayoutSize(80, 60).Label("Σ", 32, Ink, engine::TextAnchor::MiddleLeft);

    engine::UiBuilder strip = Row(view, "Strip", 160, 8);
    engine::Button& left = ButtonIn(strip, "Left", "◀️", Card, 70);
    engine::UiBuilder(left.Object()).LayoutSize(70, 150);
    // Stays empty here; the details component fills it with level icons and slides them as the
    // selection moves.
    engine::UiBuilder icons = strip.Child("LevelIcons");
    icons.LayoutSize(1180, 150).Size({1180, 150}).Horizontal(8, {}, engine::TextAnchor::MiddleCenter, false, false);
    engine::Button& right = ButtonIn(strip, "Right", "▶️", Card, 70);
    engine::UiBuilder(right.Object()).LayoutSize(70, 150);

    engine::UiBuilder perks = view.Child("Perks");
    perks.LayoutSize(-1, 90).Vertical(4, {}, engine::TextAnchor::UpperLeft, true, false);

    // The three buttons stand for the three upgrade states, and UpgradeActionsUI shows the one
    // that fits. The row as a whole is switched on and off by the details component.
    engine::UiBuilder actions = Row(view, "Actions", 90);
    // The caption is left empty because UpdateStartButton writes the price, or the maximum level
    // text, into it.
    engine::UiBuilder start = actions.AddButton("Upgrade", "", {}, Action);
    start.LayoutSize(420, 90);
    auto& boostButton = PremiumPurchaseButton::Build(actions, "Boost", services, 300, 90);
    engine::UiBuilder boost(boostButton.Object());
    engine::Button& claim =
        ButtonIn(actions, "Claim", Translator::GetTranslation(Translations::ClaimLabel), Action, 300);
    // The details open after the lesson's step began, so each mark tells a running step it is there.
    UI::MarkForTutorial(perks.Object(), Core::PointableObjectId::UpgradePerksListing,
                        Core::PointablePointerType::LookAt, services.Bus);
    UI::MarkForTutorial(actions.Object(), Core::PointableObjectId::UpgradeButtonArea,
                        Core::PointablePointerType::LookAt, services.Bus);
    UI::MarkForTutorial(start.Object(), Core::PointableObjectId::UpgradeButton, Core::PointablePointerType::Tap,
                        services.Bus);
    UI::KeepUsableForTutorial(*start.Get<engine::Button>(), Core::TutorialTrigger::UpgradableUpgradeStarted);
    UI::MarkForTutorial(boost.Object(), Core::PointableObjectId::PremiumTimeBoostButton,
                        Core::PointablePointerType::Tap, services.Bus);
    UI::MarkForTutorial(claim.Object(), Core::PointableObjectId::UpgradeClaimButton, Core::PointablePointerType::Tap,
                        services.Bus);
    UI::KeepUsableForTutorial(claim, Core::TutorialTrigger::UpgradableUpgradeClaimed);
    // Placed on the row itself, so hiding the row through this component's object hides all of the
    // buttons with it.
    auto& actionsUI = actions.Add<UpgradeActionsUI>(
        services, UpgradeActionsUI::Parts{start.Get<engine::Button>(),
                                          start.Object().GetComponentInChildren<engine::Text>(), &boostButton, &claim});

    engine::UiBuilder notice = view.Child("Notice");
    // Has the same height as the action row, because EvalActions shows either one or the other and
    // the tab then keeps its height.
    notice.LayoutSize(-1, 90);
    engine::UiBuilder noticeText = notice.Child("Text");
    noticeText.Stretch().Label("", 34, Ink);
    Translatable(*noticeText.Get<engine::Text>());

    auto& details = view.Add<UpgradeDetailsUI>(
        services,
        UpgradeDetailsUI::Parts{&level, &title, &icons.Object(), &perks.Object(), &actionsUI, &notice.Object(),
                                noticeText.Get<engine::Text>(), totals.Get<engine::Toggle>()},
        scaling);
    // Has to come before Initialize, which builds the first icons from these values. For an object
    // that is not a building they stay unset, and the icons fall back to the Normal grade.
    if (building)
        details.SetEffectsModel(building->BuildingDefinitionData().ApplicableEffectsModel(),
                                building->BuildingDefinitionData().Icon());
    // This name ends up in the title and message of the dialog that confirms an upgrade.
    const std::string name = building ? building->BuildingDefinitionData().TranslatedName() : detailed.Name();
    details.Initialize(*upgradable, name);
    // The arrows hold a checked reference instead of a raw one, so a press after the details
    // component is gone does nothing.
    engine::Ref<UpgradeDetailsUI> ref(&details);
    keep.Keep(left.OnClick.Subscribe([ref] {
        if (ref) ref->SelectNext(-1);
    }));
    keep.Keep(right.OnClick.Subscribe([ref] {
        if (ref) ref->SelectNext(1);
    }));
    return &details;
}

} // namespace QMX::Hud

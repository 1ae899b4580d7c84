#include "hud/upgrades/UpgradeTemplates.hpp"

#include "engine/scene/SceneObject.hpp"
#include "engine/ui/Image.hpp"
#include "engine/ui/Text.hpp"
#include "engine/ui/UiBuilder.hpp"
#include "engine/ui/controls/Button.hpp"
#include "engine/ui/controls/Toggle.hpp"
#include "hud/production/PremiumBoostButton.hpp"
#include "hud/production/ViewParts.hpp"
#include "hud/upgrades/UpgradeViews.hpp"
#include "mapobjects/buildings/Building.hpp"
#include "mapobjects/production/Purchasable.hpp"
#include "mapobjects/production/Upgradable.hpp"
#include "ui/localisation/Translations.hpp"
#include "ui/localisation/Translator.hpp"

namespace QMX::Hud {

using namespace ViewParts;
using UI::Translations;
using UI::Translator;

UpgradeLevelIconUI& UpgradeLevelIconTemplate(engine::SceneObject& host, const FeatureViewServices& services,
                                             int32_t level)
{
    engine::UiBuilder icon = engine::UiBuilder(host).Child("Level" + std::to_string(level));
    icon.LayoutSize(130, 170).Size({130, 170});
    engine::UiBuilder background = icon.Child("Background");
    background.Anchors({0, 0.25f}, {1, 1}).Size({0, 0}).Image(Card);
    engine::UiBuilder main = background.Child("Icon");
    main.Stretch().Label("", 60);
    engine::UiBuilder locked = background.Child("Locked");
    locked.Anchors({0.6f, 0.6f}, {1, 1}).Size({0, 0}).Label("🔒", 30);
    engine::UiBuilder done = background.Child("Completed");
    done.Anchors({0.6f, 0.6f}, {1, 1}).Size({0, 0}).Label("✅", 30);
    engine::UiBuilder progress = background.Child("ProgressParent");
    progress.Stretch();
    engine::UiBuilder label = icon.Child("Label");
    label.Anchors({0, 0}, {1, 0.25f}).Size({0, 0}).Label("", 22, Ink);
    return icon.Add<UpgradeLevelIconUI>(services, UpgradeLevelIconUI::Parts{label.Get<engine::Text>(), &locked.Object(),
                                                                            &done.Object(), main.Get<engine::Text>(),
                                                                            &background.Object(), &progress.Object()});
}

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

engine::SceneObject& UpgradePerkTemplate(engine::SceneObject& host, const std::string& icon, const std::string& text,
                                         std::optional<engine::Color> shadow)
{
    engine::UiBuilder line = engine::UiBuilder(host).Child("Perk");
    line.LayoutSize(-1, 50);
    if (shadow) line.Image(*shadow);
    line.Child("Text").Stretch({10, 10, 0, 0}).Label(icon + " " + text, 30, Ink, engine::TextAnchor::MiddleLeft);
    return line.Object();
}

bool UpgradeTab::Offers(engine::SceneObject& detailed)
{
    if (!detailed.GetComponent<MapObjects::Upgradable>()) return false;
    auto* building = detailed.GetComponent<MapObjects::Building>();
    MapObjects::Purchasable* purchasable = building ? building->PurchasableComponent() : nullptr;
    return !purchasable || purchasable->State() == Core::PurchasableState::Purchased;
}

UpgradeDetailsUI* UpgradeTab::Build(engine::SceneObject& detailed, engine::SceneObject& host,
                                    const FeatureViewServices& services,
                                    const Economy::EffectLevelScalingLibrary* scaling,
                                    std::function<void()> backToDetails)
{
    auto* upgradable = detailed.GetComponent<MapObjects::Upgradable>();
    if (!upgradable) return nullptr;
    auto* building = detailed.GetComponent<MapObjects::Building>();
    engine::UiBuilder view = Column(host, "UpgradeDetailsView");

    engine::UiBuilder header = Row(view, "Header", 70);
    engine::Button& back = ButtonIn(header, "Details", "◀️", Send, 110);
    engine::UiBuilder(back.Object()).LayoutSize(110, 70);
    auto& keep = view.Add<engine::UiSubscriptions>();
    if (backToDetails) keep.Keep(back.OnClick.Subscribe(std::move(backToDetails)));
    engine::Text& level = Line(header, "Level", 70, 30);
    engine::UiBuilder(level.Object()).LayoutSize(900, 70).Size({900, 70});

    engine::UiBuilder strip = Row(view, "Strip", 180, 8);
    engine::Button& left = ButtonIn(strip, "Left", "◀️", Card, 70);
    engine::UiBuilder icons = strip.Child("LevelIcons");
    icons.LayoutSize(1180, 170).Size({1180, 170}).Horizontal(8, {}, engine::TextAnchor::MiddleCenter, false, false);
    engine::Button& right = ButtonIn(strip, "Right", "▶️", Card, 70);

    engine::UiBuilder titleRow = Row(view, "EffectsTitle", 50);
    engine::Text& title = Line(titleRow, "Title", 50, 32);
    engine::UiBuilder(title.Object()).LayoutSize(900, 50);
    engine::UiBuilder totals = titleRow.AddToggle("Totals", false);
    totals.LayoutSize(50, 50);
    engine::UiBuilder totalsLabel = titleRow.Child("TotalsLabel");
    totalsLabel.LayoutSize(250, 50).Label("Σ", 32, Ink, engine::TextAnchor::MiddleLeft);

    engine::UiBuilder perks = view.Child("Perks");
    perks.LayoutSize(-1, 110).Vertical(4, {}, engine::TextAnchor::UpperLeft, true, false);

    engine::UiBuilder actions = Row(view, "Actions", 100);
    engine::UiBuilder start = actions.AddButton("Upgrade", "", {}, Action);
    start.LayoutSize(420, 100);
    engine::UiBuilder boost = actions.AddButton("Boost", "", {}, Premium);
    boost.LayoutSize(300, 100);
    auto& boostButton = boost.Add<PremiumBoostButton>(
        services,
        PremiumBoostButton::Parts{boost.Get<engine::Button>(), boost.Object().GetComponentInChildren<engine::Text>()});
    engine::Button& claim =
        ButtonIn(actions, "Claim", Translator::GetTranslation(Translations::ClaimLabel), Action, 300);
    auto& actionsUI = actions.Add<UpgradeActionsUI>(
        services, UpgradeActionsUI::Parts{start.Get<engine::Button>(),
                                          start.Object().GetComponentInChildren<engine::Text>(), &boostButton, &claim});

    engine::UiBuilder notice = view.Child("Notice");
    notice.LayoutSize(-1, 100);
    engine::UiBuilder noticeText = notice.Child("Text");
    noticeText.Stretch().Label("", 34, Ink);
    Translatable(*noticeText.Get<engine::Text>());

    auto& details = view.Add<UpgradeDetailsUI>(
        services,
        UpgradeDetailsUI::Parts{&level, &title, &icons.Object(), &perks.Object(), &actionsUI, &notice.Object(),
                                noticeText.Get<engine::Text>(), totals.Get<engine::Toggle>()},
        scaling);
    if (building)
        details.SetEffectsModel(building->BuildingDefinitionData().ApplicableEffectsModel(),
                                building->BuildingDefinitionData().Icon());
    const std::string name = building ? building->BuildingDefinitionData().TranslatedName() : detailed.Name();
    details.Initialize(*upgradable, name);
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

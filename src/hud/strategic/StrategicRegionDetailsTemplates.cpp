/*
 * Builds the widget trees of the region details, one per kind of region state, and the window that
 * lists what region levels unlock. Create picks the builder for the state; each builder adds its
 * view component, lays out the children and stores pointers to them in the view's fields. Filling
 * in the region's data is left to the views' Initialize, so a caller has to call it on what it
 * gets back. LevelUnlockBrowser is shared: the opened region's details embed it, and
 * LevelUnlockWindow puts it in a popup.
 */
#include <stdexcept>
#include <string>

#include "engine/scene/SceneObject.hpp"
#include "engine/ui/Image.hpp"
#include "engine/ui/Text.hpp"
#include "engine/ui/UiBuilder.hpp"
#include "engine/ui/controls/Button.hpp"
#include "hud/actions/SetDestinationActionView.hpp"
#include "hud/strategic/StrategicRegionDetailsView.hpp"
#include "hud/strategic/StrategicRegionMapView.hpp"
#include "ui/localisation/LocalizedTextBinding.hpp"
#include "ui/localisation/Translations.hpp"
#include "ui/localisation/Translator.hpp"
#include "ui/shared/SharedWidgets.hpp"
#include "ui/shared/TierDefinitions.hpp"
#include "ui/widgets/SpriteAssets.hpp"
#include "ui/widgets/TutorialMark.hpp"
#include "ui/widgets/UiAnimations.hpp"

namespace QMX::Hud {

namespace {

const engine::Color kText{0.12f, 0.14f, 0.2f, 1};
const engine::Color kAction{0.16f, 0.62f, 0.38f, 1};
const engine::Color kArrow{0.2f, 0.27f, 0.38f, 1};
const engine::Color kCard{0.9f, 0.88f, 0.83f, 1};

engine::UiBuilder Content(engine::SceneObject& parent, const char* name)
{
    engine::UiBuilder content = engine::UiBuilder(parent).Child(name);
    content.Stretch();
    return content;
}

// Adds a text line hung from the top edge: top is the distance down, hence the minus sign. The
// width of -40 is relative to the parent and, with the centred pivot, leaves 20 free on either
// side. In the inactive view the first line ends at 10 + 80 = 90 and the next starts at 100.
engine::Text* Line(engine::UiBuilder& parent, const char* name, float top, float height, float size)
{
    engine::UiBuilder line = parent.Child(name);
    line.Anchors({0, 1}, {1, 1}).Pivot({0.5f, 1}).Position({0, -top}).Size({-40, height});
    line.Label("", size, kText);
    // Lines made here get their text through Translator::ApplyText and carry the binding
    // component; labels filled with plain SetText, such as the specialization's, go without it.
    line.Add<UI::LocalizedTextBinding>();
    return line.Get<engine::Text>();
}

// The anchor serves as pivot too, so position is the inset from that corner or edge: {1, 0} with
// {-10, 10} puts the button 10 in from the right and 10 up from the bottom.
engine::Button* ActionButton(engine::UiBuilder& parent, const char* name, const UI::TranslationEntry& label,
                             engine::Vec2 anchor, engine::Vec2 position)
{
    engine::UiBuilder button = parent.AddButton(name, UI::Translator::Get(label), {}, kAction);
    button.Anchors(anchor, anchor).Pivot(anchor).Position(position).Size({380, 110});
    return button.Get<engine::Button>();
}

// Adds the row of star images in the colour for no tier;
// StrategicRegionStateDetailsView::Initialize later finds the RegionStarsUI and gives it the
// region.
void Stars(engine::UiBuilder& parent, engine::Vec2 position)
{
    engine::UiBuilder row = parent.Child("Stars");
    row.Anchors({0, 1}, {0, 1}).Pivot({0, 1}).Position(position).Size({250, 50});
    auto& stars = row.Add<RegionStarsUI>();
    for (int i = 0; i < RegionStarsUI::StarCount; ++i) {
        engine::UiBuilder star = row.Child("Star" + std::to_string(i));
        // Each star takes a step of 50 and is 48 wide, which leaves a gap of 2: the star with
        // index 3 runs from 150 to 198.
        star.Anchors({0, 0}, {0, 1}).Pivot({0, 0.5f}).Position({i * 50.0f, 0}).Size({48, 0});
        star.Image(UI::TierDefinitions::NoTierColor, UI::SpriteAssets::Shape("star", 64));
        stars.stars.push_back(star.Get<engine::Image>());
    }
}

/// Unlocking a region and entering an opened one are the same lesson's button; the details are made on opening.
void MarkActivation(engine::Button& button, const StrategicViewServices& services)
{
    UI::MarkForTutorial(button.Object(), Core::PointableObjectId::RegionActivationButton,
                        Core::PointablePointerType::Tap, services.Bus);
    UI::KeepUsableForTutorial(button, Core::TutorialTrigger::RegionActivation);
}

// Builds the details of a region not activated yet: two instruction lines, a product card and the
// activation button. The card and the button sit in containers of their own, because the view
// shows and hides each of them apart from the texts.
StrategicRegionStateDetailsView& Inactive(engine::SceneObject& parent, const StrategicViewServices& services)
{
    engine::UiBuilder content = Content(parent, "InactiveRegionDetails");
    auto& view = content.Add<StrategicRegionInactiveDetailsView>(services);
    view.instructionLabel1 = Line(content, "Instruction1", 10, 80, 52);
    view.instructionLabel2 = Line(content, "Instruction2", 100, 70, 38);
    engine::UiBuilder specialization = content.Child("Specialization");
    specialization.Anchors({0.5f, 1}, {0.5f, 1}).Pivot({0.5f, 1}).Position({0, -180}).Size({700, 110}).Image(kCard);
    engine::UiBuilder icon = specialization.Child("Icon");
    icon.Anchors({0, 0}, {0, 1}).Pivot({0, 0.5f}).Position({20, 0}).Size({110, 0}).Label("", 70);
    engine::UiBuilder name = specialization.Child("Name");
    name.Stretch({150, 20, 0, 0}).Label("", 44, kText, engine::TextAnchor::MiddleLeft);
    view.specializationInfoContainer = &specialization.Object();
    view.specializationIcon = icon.Get<engine::Text>();
    view.specializationLabel = name.Get<engine::Text>();
    engine::UiBuilder action = content.Child("ActivationAction");
    action.Stretch();
    view.activationActionContent = &action.Object();
    view.activateButton = ActionButton(action, "Activate", UI::Translations::ActivateLabel, {0.5f, 0}, {0, 10});
    MarkActivation(*view.activateButton, services);
    return view;
}

StrategicRegionStateDetailsView& Active(engine::SceneObject& parent, const StrategicViewServices& services)
{
    engine::UiBuilder content = Content(parent, "ActiveRegionDetails");
    auto& view = content.Add<StrategicRegionActiveDetailsView>(services);
    // This instruction does not depend on the region, so it is set here once rather than by the
    // view.
    UI::Translator::ApplyText(*Line(content, "Instruction", 10, 80, 44),
                              UI::Translations::RegionDetailsOpenedInstructionLabel);
    engine::UiBuilder needs = content.Child("Needs");
    needs.Anchors({0, 1}, {1, 1}).Pivot({0.5f, 1}).Position({0, -120}).Size({-40, 120});
    needs.Horizontal(20, {}, engine::TextAnchor::MiddleCenter);
    auto& fulfilment = needs.Add<StrategicRegionProductFulfillmentUI>();
    fulfilment.itemsHost = &needs.Object();
    fulfilment.fontSize = 56;
    // The services are set before the view's Initialize hands the region to this component.
    fulfilment.shared = services.Shared;
    fulfilment.products = services.Products;
    view.fullfillmentUI = &fulfilment;
    return view;
}

} // namespace

// Builds the level browser inside a container the caller has placed. The top row is 80 high: left
// arrow from 0 to 90, level from 100 to 400, right arrow from 410 to 500, main label from 520. The
// perk list starts at 100, below that row. No level is chosen until the browser's Initialize gets
// a region.
RegionProgressLevelUnlockDetailsUI&
StrategicRegionDetailsTemplates::LevelUnlockBrowser(engine::UiBuilder& unlocks, const StrategicViewServices& services)
{
    auto& browser = unlocks.Add<RegionProgressLevelUnlockDetailsUI>(services);
    engine::UiBuilder left = unlocks.AddButton("Left", "⬅️", {}, kArrow);
    left.Anchors({0, 1}, {0, 1}).Pivot({0, 1}).Position({0, 0}).Size({90, 80});
    engine::UiBuilder level = unlocks.Child("Level");
    level.Anchors({0, 1}, {0, 1}).Pivot({0, 1}).Position({100, 0}).Size({300, 80}).Label("", 40, kText);
    engine::UiBuilder right = unlocks.AddButton("Right", "➡️", {}, kArrow);
    right.Anchors({0, 1}, {0, 1}).Pivot({0, 1}).Position({410, 0}).Size({90, 80});
    engine::UiBuilder main = unlocks.Child("MainLabel");
    main.Anchors({0, 1}, {1, 1}).Pivot({0, 1}).Position({520, 0}).Size({-520, 80});
    main.Label("", 38, kText, engine::TextAnchor::MiddleLeft);
    main.Add<UI::LocalizedTextBinding>();
    engine::UiBuilder total = unlocks.AddButton("Total", "📋", {}, kArrow);
    total.Anchors({1, 1}, {1, 1}).Pivot({1, 1}).Position({0, 0}).Size({90, 80});
    engine::UiBuilder perks = unlocks.Child("Perks");
    perks.Stretch({0, 0, 100, 0}).Vertical(6);
    browser.levelLabel = level.Get<engine::Text>();
    browser.leftButton = left.Get<engine::Button>();
    browser.rightButton = right.Get<engine::Button>();
    browser.totalListingButton = &total.Object();
    browser.mainLabel = main.Get<engine::Text>();
    browser.perksHost = &perks.Object();
    return browser;
}

// Builds the popup with a dimmed backdrop over the whole parent and returns it unfilled: the
// caller passes the region to Initialize, as CurrentRegionDisplay::OpenUnlocks does.
RegionProgressLevelUnlockWindowUI&
StrategicRegionDetailsTemplates::LevelUnlockWindow(engine::SceneObject& parent, const StrategicViewServices& services)
{
    engine::UiBuilder root = engine::UiBuilder(parent).Child("RegionLevelUnlockWindow");
    root.Stretch().Image(engine::Color{0, 0, 0, 0.6f});
    engine::UiBuilder panel = root.Child("Panel");
    panel.Anchors({0.5f, 0.5f}, {0.5f, 0.5f}).Size({1500, 900}).Image(engine::Color{0.97f, 0.96f, 0.93f, 1});
    UI::AnimatePopupWindow(root.Object(), panel.Object());
    engine::UiBuilder close = panel.AddButton("Close", "✖", {}, engine::Color{0.75f, 0.25f, 0.22f, 1});
    close.Anchors({1, 1}, {1, 1}).Pivot({1, 1}).Position({-20, -20}).Size({100, 100});
    engine::UiBuilder unlocks = panel.Child("LevelUnlocks");
    // The top inset of 140 keeps the browser below the close button, which ends at 20 + 100 = 120.
    unlocks.Stretch({40, 40, 140, 40});
    // The window component belongs on the root: closing destroys its own object, and the backdrop
    // has to go along with the panel.
    auto& window = root.Add<RegionProgressLevelUnlockWindowUI>();
    window.closeButton = close.Get<engine::Button>();
    window.unlockDetails = &LevelUnlockBrowser(unlocks, services);
    return window;
}

namespace {

/// Level 10, where the region-wide extractor starts, is the first of tier 2.
constexpr int ProductionTabTier = 2;

// Builds the details shared by playable and frozen regions: stars, level browser, enter button,
// send action and the button to the production tab.
StrategicRegionStateDetailsView& Opened(engine::SceneObject& parent, const StrategicViewServices& services)
{
    engine::UiBuilder content = Content(parent, "OpenedRegionDetails");
    auto& view = content.Add<StrategicRegionOpenedDetailsView>(services);
    Stars(content, {20, -10});
    engine::UiBuilder unlocks = content.Child("LevelUnlocks");
    // The 70 on top clears the stars, which end at 10 + 50 = 60, and the 440 on the right leaves
    // room for the enter button, 380 wide with an inset of 10.
    unlocks.Anchors({0, 0}, {1, 1}).Stretch({0, 440, 70, 0});
    RegionProgressLevelUnlockDetailsUI& browser =
        StrategicRegionDetailsTemplates::LevelUnlockBrowser(unlocks, services);
    view.regionProgressLevelUnlocksDisplay = &browser;
    view.activateButton = ActionButton(content, "Enter", UI::Translations::EnterLabel, {1, 0}, {-10, 10});
    MarkActivation(*view.activateButton, services);
    engine::UiBuilder send = content.Child("PlaneTransfer");
    send.Anchors({0, 0}, {0, 0}).Pivot({0, 0}).Position({10, 10}).Size({1000, 110});
    view.sendAction = &SetDestinationActionViewUI::Build(send, kAction, "SendByPlane");
    // The same send action as an extractor's, and the lessons point at it by the same mark.
    if (auto* button = view.sendAction->GetParts().ReadyStateContent->GetComponentInChildren<engine::Button>(true)) {
        UI::MarkForTutorial(button->Object(), Core::PointableObjectId::ExtractorSendButton,
                            Core::PointablePointerType::Tap, services.Bus);
        UI::KeepUsableForTutorial(*button, Core::TutorialTrigger::TargetSelectionViewStarted);
    }
    // The way to the region's production, in the title bar beside the close button, from the tier whose first
    // level starts the region-wide extractor.
    engine::UiBuilder gate = content.Child("ProductionTabGate");
    gate.Stretch();
    gate.Add<UI::ShowWithTierUI>().TierToShow = ProductionTabTier;
    engine::UiBuilder tab = gate.AddButton(
        "ProductionTab", UI::Translator::Get(UI::Translations::RegionProductionTabTitle), {}, kAction);
    // With the pivot at half height, the tab's centre lies 100 above the content's top edge, so it
    // spans 55 to 145 above it.
    tab.Anchors({1, 1}, {1, 1}).Pivot({1, 0.5f}).Position({-120, 100}).Size({420, 90});
    view.productionTabButton = tab.Get<engine::Button>();
    UI::KeepUsableForTutorial(*view.productionTabButton, Core::TutorialTrigger::GlobalProductionTabOpened);
    return view;
}

} // namespace

StrategicRegionStateDetailsView& StrategicRegionDetailsTemplates::Create(engine::SceneObject& parent,
                                                                         World::RegionState state,
                                                                         const StrategicViewServices& services)
{
    switch (state) {
    case World::RegionState::Inactive:
        return Inactive(parent, services);
    case World::RegionState::InOpeningProcess:
        return Active(parent, services);
    case World::RegionState::Playable:
    case World::RegionState::Frozen:
        return Opened(parent, services);
    }
    // The cases above all return, so only a value that none of them names gets here.
    throw std::out_of_range("Region state out of range: " + std::to_string(static_cast<int>(state)));
}

} // namespace QMX::Hud

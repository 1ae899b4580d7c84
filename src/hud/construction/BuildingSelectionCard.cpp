/*
 * Builds and runs the card a player taps to choose a building to construct, with an overlay for
 * buildings still locked. Template assembles the scene objects, and Initialize binds one building
 * definition, fills the labels and registers the refreshes. Cards do not know each other: a tap
 * fires BuildingSelectionChangedSignal on the shared bus, and each unlocked card that hears it
 * shows or hides its own frame. Lock state and cost colour are refreshed through the HUD ticker.
 * The definition is kept by pointer and has to outlive the card.
 */
#include "hud/construction/BuildingSelectionCard.hpp"

#include <string>
#include <string_view>

#include "core/contracts/Tutorial.hpp"
#include "core/tweens/TweenLibrary.hpp"
#include "core/util/NumbersFormat.hpp"
#include "core/util/TimeFormatter.hpp"
#include "economy/levels/LevelProgressionServices.hpp"
#include "economy/levels/StrategicRegionLevelProgressionSystem.hpp"
#include "economy/progress/IProgressSystem.hpp"
#include "engine/di/Container.hpp"
#include "engine/log/Log.hpp"
#include "engine/scene/SceneObject.hpp"
#include "engine/signals/SignalBus.hpp"
#include "engine/ui/Graphic.hpp"
#include "engine/ui/Image.hpp"
#include "engine/ui/Text.hpp"
#include "engine/ui/UiBuilder.hpp"
#include "engine/ui/controls/Button.hpp"
#include "hud/construction/ConstructionRegion.hpp"
#include "hud/construction/ConstructionShadow.hpp"
#include "hud/counters/ItemCollectionEmitter.hpp"
#include "hud/modes/HudUpdateSynchronization.hpp"
#include "mapobjects/buildings/Building.hpp"
#include "mapobjects/buildings/BuildingSystem.hpp"
#include "ui/localisation/Translations.hpp"
#include "ui/localisation/Translator.hpp"
#include "ui/widgets/TutorialMark.hpp"

namespace QMX::Hud {

namespace {

const engine::Logger kLog{"HUD"};
const engine::Color kCard{0.17f, 0.21f, 0.31f, 1};
const engine::Color kSelected{0.95f, 0.75f, 0.25f, 1};
const engine::Color kLocked{0.08f, 0.09f, 0.13f, 0.82f};

/// The two cards the construction lessons point at, and what tapping them reports.
struct TutorialCard
{
    std::string_view BuildingTypeId;
    Core::PointableObjectId Card;
    Core::TutorialTrigger Selected;
};
constexpr TutorialCard kTutorialCards[] = {
    {"BeetrootExtractor", Core::PointableObjectId::T0BuildingCard,
     Core::TutorialTrigger::T0BuildingConstructionSelected},
    {"SugarProcessingBuilding", Core::PointableObjectId::T1BuildingCard,
     Core::TutorialTrigger::T1BuildingConstructionSelected},
};

// Points into the static table, so the result stays valid; null means the building is not part of
// the lessons and gets no tutorial handling.
const TutorialCard* FindTutorialCard(std::string_view buildingTypeId)
{
    for (const TutorialCard& card : kTutorialCards)
        if (card.BuildingTypeId == buildingTypeId) return &card;
    return nullptr;
}

} // namespace

void ConstructionSelectionInstaller::InstallBindings(engine::Container& container)
{
    InstallBindings(container.Get<engine::SignalBus>());
}

void ConstructionSelectionInstaller::InstallBindings(engine::SignalBus& bus)
{
    // Not optional: a card chosen with nobody listening is a broken view.
    bus.Declare<BuildingSelectionChangedSignal>(false);
    // The placement's shadow reports where it stands; nothing listens yet.
    bus.Declare<ConstructionShadowChangedSignal>(true);
}

std::string PriceText(float price, Core::CurrencyType currency)
{
    return Core::NumbersFormat::FormatCurrencyPrice(price, currency);
}

// Counts by comparing type ids, not definition addresses, so buildings made from another
// definition object with the same id count too. A region without a building system gives 0, and
// null objects or objects without a Building are passed over.
int CountBuildingsOfType(const IConstructionRegion& region, const MapObjects::BuildingDefinition& definition)
{
    MapObjects::BuildingSystem* system = region.BuildingSystem();
    if (!system) return 0;
    int count = 0;
    for (engine::SceneObject* object : system->SpawnedBuildings()) {
        auto* building = object ? object->GetComponent<MapObjects::Building>() : nullptr;
        if (building && building->BuildingDefinitionData().BuildingTypeId() == definition.BuildingTypeId()) ++count;
    }
    return count;
}

// --- lock overlay

void BuildingSelectionCardLockedContentUI::Initialize(const MapObjects::BuildingDefinition& definition)
{
    definition_ = &definition;
    if (parts_.BuildingIconShadow) parts_.BuildingIconShadow->SetText(definition.Icon());
    // Sets isLocked_ before the first refresh, because the card reads IsLocked to choose its
    // content before it calls UpdateLockedVisuals.
    EvaluateIsLocked();
}

bool BuildingSelectionCardLockedContentUI::IsLevelMet() const
{
    // Without a definition or a progress service nothing can be checked, and the level counts as
    // met.
    if (!definition_ || !services_.Progress) return true;
    const int32_t region = services_.Region ? services_.Region->RegionId().value_or(0) : 0;
    return services_.Progress->IsUnlocked(definition_->UnlockedWith(), region);
}

// Stores the lock in isLocked_ and returns the separate conditions behind it, level first, so that
// the overlay can name the one that is unmet.
std::pair<bool, bool> BuildingSelectionCardLockedContentUI::EvaluateIsLocked()
{
    const bool levelMet = IsLevelMet();
    // The chain's tier states are not tracked in the game scene yet, so no card waits for an earlier building.
    const bool previousMet = true;
    isLocked_ = !(levelMet && previousMet);
    // The debug unlock clears isLocked_ but not the returned conditions; the overlay is hidden
    // then, so its labels do not matter.
    if (services_.Progress && services_.Progress->IsUnlocked(Core::ProgressUnlockType::DebugGodUnlock, 0))
        isLocked_ = false;
    return {levelMet, previousMet};
}

void BuildingSelectionCardLockedContentUI::UpdateLockedVisuals()
{
    const auto [levelMet, previousMet] = EvaluateIsLocked();
    Object().SetActive(isLocked_);
    UpdateRequiredLevelLabel();
    // At most one requirement shows, as both labels occupy the same place in the Template. The
    // level comes first: with it unmet, the previous-building label stays hidden whatever
    // previousMet says.
    if (parts_.StarRequirementLabel) parts_.StarRequirementLabel->Object().SetActive(!levelMet);
    if (parts_.PreviousBuildingRequirementLabel)
        parts_.PreviousBuildingRequirementLabel->Object().SetActive(levelMet && !previousMet);
}

void BuildingSelectionCardLockedContentUI::UpdateRequiredLevelLabel()
{
    if (!parts_.StarRequirementLabel || !definition_) return;
    // -1 stands for no known level, which is also the answer when there is no Levels service to
    // ask; the label then points to the tutorial instead.
    const int32_t level =
        services_.Levels ? services_.Levels->GetRequiredLevelForUnlock(definition_->UnlockedWith()) : -1;
    if (level == -1) {
        parts_.StarRequirementLabel->SetText(
            UI::Translator::GetTranslation(UI::Translations::FollowTutorialToUnlockLabel));
        return;
    }
    // Without the Stars service the plain number is used, so level 3 goes into the translated
    // sentence as "3".
    const std::string stars =
        services_.Stars ? services_.Stars->GetInlineColoredStarsForRegionLevel(level) : std::to_string(level);
    parts_.StarRequirementLabel->SetText(
        UI::Translator::GetTranslation(UI::Translations::RequiredStarsLabel, {engine::LogValue::From(stars)}));
}

// --- card

void BuildingSelectionCardUI::Initialize(const MapObjects::BuildingDefinition& definition, bool showConstructionLimits)
{
    // These are reported, not enforced: a missing part is logged and the rest of Initialize goes
    // on, checking each pointer where it is used. BuildCostLabel is not in the list, so it may be
    // absent without a log entry.
    const std::pair<const void*, const char*> required[] = {
        {parts_.IconButton, "iconButton"},
        {parts_.SelectionObject, "selectionObject"},
        {parts_.BuildingIcon, "buildingIcon"},
        {parts_.BuildingNameLabel, "buildingNameLabel"},
        {parts_.BuildTimeLabel, "buildingTimeLabel"},
        {services_.Bus, "signalBus"},
        {parts_.LockedContent, "lockedContent"},
        {parts_.UnlockedContent, "content"},
        {parts_.ConstructionLimitsLabel, "constructionLimitsLabel"},
        {parts_.ConstructionLimitsContainer, "constructionLimitsContainer"},
    };
    for (const auto& [part, name] : required)
        if (!part) kLog.Error("BuildingSelectionView assertion failed for {Name}", std::string(name));

    definition_ = &definition;
    if (parts_.LockedContent) parts_.LockedContent->Initialize(definition);
    if (parts_.SelectionObject) parts_.SelectionObject->SetActive(false);
    if (parts_.IconButton) onClick_ = parts_.IconButton->OnClick.Subscribe([this] { OnIconClick(); });
    if (parts_.BuildingIcon) parts_.BuildingIcon->SetText(definition.Icon());
    MarkForTutorial(definition);

    // Final time and price come from the region's building system, so without one those labels
    // keep the text they had.
    MapObjects::BuildingSystem* system = services_.Region ? services_.Region->BuildingSystem() : nullptr;
    if (parts_.BuildingNameLabel) parts_.BuildingNameLabel->SetText(definition.TranslatedName());
    if (system && parts_.BuildTimeLabel)
        parts_.BuildTimeLabel->SetText(
            Core::TimeFormatter::SecondsToTimeString(system->GetFinalConstructionTime(definition)) + ".");
    if (system && parts_.BuildCostLabel && definition.PurchasableDataDefinition())
        parts_.BuildCostLabel->SetText(PriceText(system->GetFinalBuildingPrice(definition),
                                                 definition.PurchasableDataDefinition()->CostCurrencyType()));

    if (services_.Bus)
        onSelection_ = services_.Bus->Subscribe<BuildingSelectionChangedSignal>(
            [this](const BuildingSelectionChangedSignal& s) { OnSelectionChanged(s); });
    UpdateLockedState();
    UpdateCostState();
    UpdateConstructionLimits(showConstructionLimits);
    RegisterTicks();
}

bool BuildingSelectionCardUI::IsSelected() const
{
    // The frame's active flag is the card's only record of being selected, so a card without a
    // SelectionObject never counts as selected.
    return parts_.SelectionObject && parts_.SelectionObject->ActiveSelf();
}

void BuildingSelectionCardUI::UpdateLockedState()
{
    if (parts_.UnlockedContent && parts_.LockedContent)
        parts_.UnlockedContent->SetActive(!parts_.LockedContent->IsLocked());
    if (parts_.LockedContent) parts_.LockedContent->UpdateLockedVisuals();
}

void BuildingSelectionCardUI::UpdateCostState()
{
    // Always the light colour: the confirm button, not the card, answers whether the player can pay.
    if (parts_.BuildCostLabel) parts_.BuildCostLabel->SetColor(Core::TweenColors{}.SecondaryColorLight);
}

void BuildingSelectionCardUI::UpdateConstructionLimits(bool displayConstructionLimits)
{
    if (!definition_ || !parts_.ConstructionLimitsLabel) return;
    const int count = services_.Region ? CountBuildingsOfType(*services_.Region, *definition_) : 0;
    const int max = definition_->MaxInRegion();
    // A limit of 999 or more is shown as no limit: two built with a maximum of 5 gives "2 / 5",
    // with 999 just "2".
    parts_.ConstructionLimitsLabel->SetText(max < 999 ? std::to_string(count) + " / " + std::to_string(max)
                                                      : std::to_string(count));
    if (parts_.ConstructionLimitsContainer) parts_.ConstructionLimitsContainer->SetActive(displayConstructionLimits);
}

void BuildingSelectionCardUI::MarkForTutorial(const MapObjects::BuildingDefinition& definition)
{
    const TutorialCard* card = FindTutorialCard(definition.BuildingTypeId());
    if (!card || !parts_.IconButton) return;
    // The card is made after the lesson's step began, so the bus tells the step it is there now.
    UI::MarkForTutorial(parts_.IconButton->Object(), card->Card, Core::PointablePointerType::Tap, services_.Bus);
    UI::KeepUsableForTutorial(*parts_.IconButton, card->Selected);
}

void BuildingSelectionCardUI::OnIconClick()
{
    // A locked card ignores the tap, so it neither announces itself as the selection nor fires a
    // lesson's trigger.
    if (IsLocked() || !services_.Bus) return;
    // This card hears its own signal too: its handler switches the frame on, while the other
    // unlocked cards switch theirs off. The tutorial trigger is fired only after the selection has
    // been announced.
    services_.Bus->Fire(BuildingSelectionChangedSignal{engine::Ref<engine::Component>(this), true});
    if (!definition_) return;
    if (const TutorialCard* card = FindTutorialCard(definition_->BuildingTypeId()))
        services_.Bus->Fire(Core::FireTutorialTriggerSignal{card->Selected});
}

// Null when the signal carries no view, the view is gone, or it is some other kind of component.
BuildingSelectionCardUI* SelectedCard(const BuildingSelectionChangedSignal& signal)
{
    return dynamic_cast<BuildingSelectionCardUI*>(signal.SelectedBuildingView.Get());
}

void BuildingSelectionCardUI::OnSelectionChanged(const BuildingSelectionChangedSignal& signal)
{
    if (IsLocked() || !parts_.SelectionObject) return;
    // An empty reference matches no card, so a signal without a view clears the frame on each
    // unlocked card that hears it.
    parts_.SelectionObject->SetActive(signal.SelectedBuildingView.Get() == this);
}

void BuildingSelectionCardUI::RegisterTicks()
{
    if (!services_.Ticker || ticking_) return;
    // The ticker is given the addresses of these two members, so they must stay in place until
    // RemoveAction is called with the same addresses.
    lockTick_ = [this] { UpdateLockedState(); };
    costTick_ = [this] { UpdateCostState(); };
    services_.Ticker->AddAction(&lockTick_);
    services_.Ticker->AddAction(&costTick_);
    ticking_ = true;
}

void BuildingSelectionCardUI::UnregisterTicks()
{
    // Both OnDisable and OnDestroy come here; ticking_ makes a second call do nothing.
    if (!services_.Ticker || !ticking_) return;
    services_.Ticker->RemoveAction(&lockTick_);
    services_.Ticker->RemoveAction(&costTick_);
    ticking_ = false;
}

void BuildingSelectionCardUI::OnDisable()
{
    onSelection_ = {};
    UnregisterTicks();
}

void BuildingSelectionCardUI::OnDestroy()
{
    onSelection_ = {};
    onClick_ = {};
    UnregisterTicks();
}

// Builds a card with empty labels; Initialize gives it a building. Children are added from back to
// front: the selection frame, the face, the content and last the lock overlay, which covers the
// rest.
BuildingSelectionCardUI& BuildingSelectionCardUI::Template(engine::SceneObject& parent,
                                                           const ConstructionSelectionServices& services)
{
    engine::UiBuilder card = engine::UiBuilder(parent).Child("BuildingCard");
    card.Size({300, 400}).LayoutSize(300, 400);
    // A golden frame behind the card's face marks the chosen card.
    engine::UiBuilder selection = card.Child("Selection");
    selection.Stretch().Image(kSelected);
    // Inset by 8 on each side, so an 8-unit border of the selection colour shows around it while
    // the card is chosen.
    card.Child("Face").Stretch({8, 8, 8, 8}).Image(kCard);
    engine::UiBuilder content = card.Child("Content");
    content.Stretch();
    // The whole card takes the tap, not only its picture: players tap where the name and price are too.
    engine::UiBuilder icon = content.AddButton("IconButton", "", {}, {0, 0, 0, 0});
    icon.Stretch();
    engine::UiBuilder iconLabel = icon.Child("Icon");
    iconLabel.Anchors({0, 1}, {1, 1}).Pivot({0.5f, 1}).Position({0, -10}).Size({-20, 170}).Label("", 120);
    engine::UiBuilder name = content.Child("Name");
    // Measured from the top of the 400-high card, the icon takes 10 to 180, the name 185 to 255,
    // and the Unlocked block, 130 high and 10 above the bottom, 260 to 390; a change to one has to
    // leave room for the others.
    name.Anchors({0, 1}, {1, 1}).Pivot({0.5f, 1}).Position({0, -185}).Size({-16, 70}).Label("", 34);
    engine::UiBuilder unlocked = content.Child("Unlocked");
    unlocked.Anchors({0, 0}, {1, 0}).Pivot({0.5f, 0}).Position({0, 10}).Size({0, 130});
    engine::UiBuilder time = unlocked.Child("BuildTime");
    time.Anchors({0, 1}, {1, 1}).Pivot({0.5f, 1}).Size({0, 40}).Label("", 28);
    engine::UiBuilder cost = unlocked.Child("Cost");
    cost.Anchors({0, 1}, {1, 1}).Pivot({0.5f, 1}).Position({0, -40}).Size({0, 56}).Label("", 32);
    engine::UiBuilder limits = unlocked.Child("Limits");
    limits.Anchors({0, 0}, {1, 0}).Pivot({0.5f, 0}).Size({0, 40});
    engine::UiBuilder limitsLabel = limits.Child("Label");
    limitsLabel.Stretch().Label("", 28);
    // The labels lie over the button and could catch the taps meant for it, so within the content
    // only the button's own transparent image keeps its RaycastTarget. The loop has to run after
    // the content is built, since it reaches only children that exist by then.
    for (engine::Graphic* g : content.Object().GetComponentsInChildren<engine::Graphic>(true))
        if (g != icon.Get<engine::Image>()) g->RaycastTarget = false;
    // The overlay is outside Content, so the loop above does not touch it and leaves the
    // RaycastTarget of its image as it was.
    engine::UiBuilder locked = card.Child("Locked");
    locked.Stretch().Image(kLocked);
    engine::UiBuilder shadow = locked.Child("IconShadow");
    shadow.Anchors({0, 1}, {1, 1}).Pivot({0.5f, 1}).Position({0, -10}).Size({-20, 170}).Label("", 120, {0, 0, 0, 0.6f});
    engine::UiBuilder stars = locked.Child("StarRequirement");
    stars.Anchors({0, 0}, {1, 0}).Pivot({0.5f, 0}).Position({0, 20}).Size({-20, 150}).Label("", 28);
    engine::UiBuilder previous = locked.Child("PreviousBuildingRequirement");
    previous.Anchors({0, 0}, {1, 0}).Pivot({0.5f, 0}).Position({0, 20}).Size({-20, 150}).Label("", 28);
    auto& lock = locked.Add<BuildingSelectionCardLockedContentUI>(
        services, BuildingSelectionCardLockedContentUI::Parts{stars.Get<engine::Text>(), previous.Get<engine::Text>(),
                                                              shadow.Get<engine::Text>()});
    return card.Add<BuildingSelectionCardUI>(services,
                                             Parts{.IconButton = icon.Get<engine::Button>(),
                                                   .SelectionObject = &selection.Object(),
                                                   .BuildingIcon = iconLabel.Get<engine::Text>(),
                                                   .BuildingNameLabel = name.Get<engine::Text>(),
                                                   .BuildTimeLabel = time.Get<engine::Text>(),
                                                   .LockedContent = &lock,
                                                   .UnlockedContent = &unlocked.Object(),
                                                   .BuildCostLabel = cost.Get<engine::Text>(),
                                                   .ConstructionLimitsContainer = &limits.Object(),
                                                   .ConstructionLimitsLabel = limitsLabel.Get<engine::Text>()});
}

} // namespace QMX::Hud

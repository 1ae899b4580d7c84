/*
 * Runs the parts of an upgrade the player sees and presses: the progress cover on a level icon,
 * the icon itself, the row of start, boost and claim buttons, and the badge on the tab. All of
 * them read the same Upgradable and keep no level or timer of their own. Icons and progress react
 * to its signals, while the buttons and the badge compare its state on each update. Presses test
 * the state again before acting, and the confirm dialogs do so once more when answered, since the
 * upgrade can move on in between.
 */
#include "hud/upgrades/UpgradeViews.hpp"

#include <algorithm>

#include "core/shared/Errors.hpp"
#include "core/shared/UserMode.hpp"
#include "core/tweens/TweenLibrary.hpp"
#include "core/util/NumbersFormat.hpp"
#include "core/util/TimeFormatter.hpp"
#include "economy/currencies/CurrencySystem.hpp"
#include "economy/effects/EffectDefinitions.hpp"
#include "economy/effects/EffectLevelScaling.hpp"
#include "engine/scene/SceneObject.hpp"
#include "engine/ui/Canvas.hpp"
#include "engine/ui/Graphic.hpp"
#include "engine/ui/Image.hpp"
#include "engine/ui/Text.hpp"
#include "engine/ui/UiBuilder.hpp"
#include "engine/ui/controls/Button.hpp"
#include "engine/ui/controls/Toggle.hpp"
#include "hud/production/PremiumPurchaseButton.hpp"
#include "hud/production/ViewParts.hpp"
#include "hud/upgrades/UpgradeTemplates.hpp"
#include "mapobjects/components/WorkUnit.hpp"
#include "mapobjects/production/EffectScalingModelGroupApplicator.hpp"
#include "mapobjects/production/Upgradable.hpp"
#include "ui/dialogs/DialogSystem.hpp"
#include "ui/localisation/Translations.hpp"
#include "ui/localisation/Translator.hpp"
#include "ui/shared/SharedWidgets.hpp"
#include "ui/widgets/SmallComponents.hpp"

namespace QMX::Hud {

namespace {

using MapObjects::UpgradableState;
using UI::Translations;
using UI::Translator;

// The grade travels as a plain integer from the details view, so it is cast back here. A number
// that matches none of the cases falls out of the switch and throws.
engine::Color GradeColour(int32_t grade)
{
    switch (static_cast<Economy::EffectGradeDisplay>(grade)) {
    case Economy::EffectGradeDisplay::Minor:
        return {0.62f, 0.78f, 0.62f, 1};
    case Economy::EffectGradeDisplay::Normal:
        return {0.55f, 0.7f, 0.9f, 1};
    case Economy::EffectGradeDisplay::Major:
        return {0.75f, 0.55f, 0.9f, 1};
    case Economy::EffectGradeDisplay::Unique:
        return {0.95f, 0.75f, 0.3f, 1};
    }
    throw Core::ArgumentOutOfRangeError("grade");
}

} // namespace

// --- progress on the running level's icon

void UpgradeProgressUI::Initialize(MapObjects::Upgradable& upgradable, std::function<bool()> canCancel)
{
    tracked_ = engine::Ref<MapObjects::Upgradable>(&upgradable);
    // An empty function means cancelling is always allowed; the level icon passes one that is true
    // only while that icon is selected.
    canCancel_ = std::move(canCancel);
    // Signals rather than Update bring the cover back, as they still arrive while its object is
    // inactive.
    onStarted_ = upgradable.OnUpgradeStarted().Subscribe([this](MapObjects::Upgradable&) { Object().SetActive(true); });
    onReady_ =
        upgradable.OnUpgradeReadyToClaim().Subscribe([this](MapObjects::Upgradable&) { Object().SetActive(false); });
    if (parts_.CancelProgressButton)
        onCancel_ = parts_.CancelProgressButton->OnClick.Subscribe([this] { OnCancelPressed(); });
    // Bar and time are bound only if there is a work unit at this moment; both widgets then read
    // their values from it.
    if (MapObjects::WorkUnit* work = upgradable.Work(); work && parts_.Progress) {
        if (auto* bar = parts_.Progress->GetComponentInChildren<UI::ProgressableDisplayUI>()) bar->Initialize(*work);
        if (auto* time = parts_.Progress->GetComponentInChildren<UI::TimeableDisplayUI>()) time->Initialize(*work, "");
    }
    // The signals only report later changes, so the state that holds right now is applied by hand.
    Object().SetActive(upgradable.CurrentState() == UpgradableState::Upgrading);
}

void UpgradeProgressUI::OnCancelPressed()
{
    // Tested again on the press, because the button's own state dates from the last Update.
    if (!tracked_ || !services_.Dialogs || (canCancel_ && !canCancel_())) return;
    if (tracked_->CurrentState() != UpgradableState::Upgrading) return;
    // Read once for the message, so the time in the open dialog does not count down. Without a
    // work unit it is shown as zero.
    const double left = tracked_->Work() ? tracked_->Work()->RemainingProgressTime() : 0.0;
    // The callback takes a copy of this reference and not this, because the level icon destroys
    // the progress view when the upgrade ends, possibly with the dialog still open.
    engine::Ref<MapObjects::Upgradable> upgradable = tracked_;
    services_.Dialogs->ShowConfirmDialog(
        Translator::GetTranslation(Translations::UpgradeCancelDialogTitle),
        Translator::GetTranslation(Translations::UpgradeCancelDialogMessage,
                                   {engine::LogValue::From(Core::TimeFormatter::SecondsToTimeString(left))}),
        [upgradable] {
            // The upgrade may have finished while the dialog stood open: then there is nothing left to cancel.
            if (upgradable && upgradable->CurrentState() == UpgradableState::Upgrading) upgradable->CancelProgress();
        });
}

void UpgradeProgressUI::Update()
{
    // Polled, since selecting another icon sends no signal to this view.
    if (parts_.CancelProgressButton) parts_.CancelProgressButton->SetInteractable(!canCancel_ || canCancel_());
}

void UpgradeProgressUI::OnDestroy()
{
    onStarted_ = {};
    onReady_ = {};
    onCancel_ = {};
}

// --- level icon

void UpgradeLevelIconUI::Initialize(UpgradeDetailsUI& parent, MapObjects::Upgradable& upgradable, int32_t level,
                                    const std::string& objectIcon, int32_t effectGrade)
{
    parent_ = &parent;
    watched_ = engine::Ref<MapObjects::Upgradable>(&upgradable);
    level_ = level;
    onLevel_ = upgradable.OnLevelChanged().Subscribe(
        [this](MapObjects::Upgradable&, const Core::ValueChangedArgs<int32_t>&) { RefreshSmallIcons(); });
    // Runs on every icon of the strip. TryShowProgress picks out the one whose level is being
    // worked on, and RemoveProgress does nothing on icons without a cover.
    onState_ = upgradable.OnUpgradeStateChanged().Subscribe([this](MapObjects::Upgradable& u) {
        if (u.CurrentState() == UpgradableState::Upgrading)
            TryShowProgress();
        else
            RemoveProgress();
    });
    // Icon level 4 is labelled 5. The second value tells the translation whether this is the last
    // level.
    if (parts_.LevelDisplayLabel)
        parts_.LevelDisplayLabel->SetText(Translator::GetTranslation(
            Translations::UpgradableIconLevelLabel,
            {engine::LogValue::From(int64_t{level + 1}), engine::LogValue::From(level == upgradable.MaxLevel())}));
    if (parts_.MainIcon) parts_.MainIcon->SetText(objectIcon);
    if (parts_.Background)
        if (auto* image = parts_.Background->GetComponent<engine::Image>()) image->SetColor(GradeColour(effectGrade));
    // Marks and progress are brought up to date at once, since an icon is often made in the middle
    // of a running upgrade when the strip slides.
    RefreshSmallIcons();
    TryShowProgress();
}

void UpgradeLevelIconUI::RefreshSmallIcons()
{
    if (!watched_) return;
    const int32_t current = watched_->Level();
    // At level 3, icon 3 is completed, icon 4 shows neither mark because it is next, and icon 5 is
    // locked as 3 < 4.
    if (parts_.LockedIcon) parts_.LockedIcon->SetActive(current < level_ - 1);
    if (parts_.CompletedIcon) parts_.CompletedIcon->SetActive(current >= level_);
}

void UpgradeLevelIconUI::TryShowProgress()
{
    // The progress_ test keeps a second cover from being stacked on the first when the state is
    // reported again.
    if (!watched_ || progress_ || !parts_.ProgressParent) return;
    // The running upgrade leads to the level after the current one, so at level 3 only icon 4 goes
    // on.
    if (watched_->CurrentState() != UpgradableState::Upgrading || level_ != watched_->Level() + 1) return;
    // An observer gets no cover, and with it no cancel button.
    if (services_.UserMode && services_.UserMode->UserMode() == Core::UserMode::Observer) return;
    UpgradeProgressUI& progress = UpgradeProgressTemplate(*parts_.ProgressParent, services_);
    // Asked later, on each update and press, so cancelling follows the selection as it is then and
    // not as it was when the cover was made.
    progress.Initialize(*watched_, [this] { return parent_ && parent_->SelectedIcon() == this; });
    progress_ = engine::Ref<UpgradeProgressUI>(&progress);
    if (parts_.LevelDisplayLabel) parts_.LevelDisplayLabel->SetColor({1, 1, 1, 0.4f});
    for (UI::ColorDarkener* darkener : Object().GetComponentsInChildren<UI::ColorDarkener>(true))
        darkener->LightOrDarken(DarkenedShare);
}

void UpgradeLevelIconUI::RemoveProgress()
{
    if (!progress_) return;
    progress_->Object().Destroy();
    // Cleared at once and not left to the destruction, so that a new upgrade can build its cover
    // straight away.
    progress_ = {};
    // Ink is the colour the template gave this label, so the faded text returns to its first look.
    if (parts_.LevelDisplayLabel) parts_.LevelDisplayLabel->SetColor(ViewParts::Ink);
    for (UI::ColorDarkener* darkener : Object().GetComponentsInChildren<UI::ColorDarkener>(true))
        darkener->Restore();
}

void UpgradeLevelIconUI::OnDestroy()
{
    // The handlers capture this, and Rebalance destroys icons while the upgradable lives on, so
    // they must be released here.
    onLevel_ = {};
    onState_ = {};
}

// --- actions

void UpgradeActionsUI::Initialize(MapObjects::Upgradable& upgradable, const std::string& upgradedEntityName)
{
    tracked_ = engine::Ref<MapObjects::Upgradable>(&upgradable);
    entityName_ = upgradedEntityName;
    if (parts_.UpgradeButton) onStart_ = parts_.UpgradeButton->OnClick.Subscribe([this] { OnStartPressed(); });
    if (parts_.BoostButton) {
        parts_.BoostButton->Initialize(upgradable, Translator::GetTranslation(Translations::UpgradeBoostDialogMessage))
            .SetTimeBased();
    }
    if (parts_.ClaimButton) onClaim_ = parts_.ClaimButton->OnClick.Subscribe([this] { OnClaimPressed(); });
    // Update and OnEnable do nothing until this is set, so the row may be enabled before it has an
    // upgradable.
    isInitialized_ = true;
    UpdateVisibility();
    UpdateStartButton();
}

// Joins the prices with single spaces; an upgrade without a price gives an empty text. It reads
// tracked_ without a test, so callers check it first.
std::string UpgradeActionsUI::PriceString() const
{
    std::string text;
    for (const auto& [currency, amount] : tracked_->CurrencyToUpgrade())
        text += (text.empty() ? "" : " ") + Core::NumbersFormat::FormatCurrencyPrice(amount, currency);
    return text;
}

void UpgradeActionsUI::UpdateVisibility()
{
    if (!tracked_) return;
    const UpgradableState state = tracked_->CurrentState();
    // Remembered so that Update switches the buttons only when the state has really changed.
    previousState_ = static_cast<int32_t>(state);
    if (parts_.UpgradeButton) parts_.UpgradeButton->Object().SetActive(state == UpgradableState::Normal);
    if (parts_.BoostButton) parts_.BoostButton->Object().SetActive(state == UpgradableState::Upgrading);
    if (parts_.ClaimButton) parts_.ClaimButton->Object().SetActive(state == UpgradableState::ReadyToClaimUpgrade);
}

// Goes through the prices in their order and stops at the first one not covered. With prices of
// 100 and 50 and balances of 100 and 20, the second is returned with 50, the whole price. A
// balance equal to the price is enough, and without a currency service nothing counts as short.
std::optional<std::pair<Core::CurrencyType, float>> UpgradeActionsUI::FirstShortCurrency() const
{
    if (!tracked_ || !services_.Currencies) return std::nullopt;
    for (const auto& [currency, amount] : tracked_->CurrencyToUpgrade())
        if (services_.Currencies->GetAbsoluteValue(currency, -1) < amount)
            return std::pair<Core::CurrencyType, float>{currency, static_cast<float>(amount)};
    return std::nullopt;
}

void UpgradeActionsUI::UpdateStartButton()
{
    if (!tracked_ || !parts_.UpgradeButton) return;
    // At the maximum there is no next price, so the label says so and the affordability test is
    // skipped.
    const bool atMax = tracked_->Level() >= tracked_->MaxLevel();
    // The balance plays no part here: a press without the funds offers a top-up.
    parts_.UpgradeButton->SetInteractable(!atMax && tracked_->CurrentState() == UpgradableState::Normal);
    if (parts_.UpgradeCostLabel)
        parts_.UpgradeCostLabel->SetText(atMax ? Translator::GetTranslation(Translations::UpgradeButtonMaxLevelLabel)
                                               : PriceString());
    // A price beyond the balance reads as such before the press: red on a pale button.
    const bool affordable = atMax || !FirstShortCurrency();
    // The first pass stores the original colours before anything is painted; storing them later
    // could keep the red look as the normal one. Afterwards the colours are touched only when
    // affordability flips.
    if (!affordableLook_) {
        if (parts_.UpgradeCostLabel) labelColour_ = parts_.UpgradeCostLabel->GetColor();
        if (engine::Graphic* face = parts_.UpgradeButton->TargetGraphic()) faceColour_ = face->GetColor();
    } else if (*affordableLook_ == affordable) {
        return;
    }
    affordableLook_ = affordable;
    if (parts_.UpgradeCostLabel)
        parts_.UpgradeCostLabel->SetColor(affordable ? labelColour_ : Core::TweenColors{}.NegativeColor);
    if (engine::Graphic* face = parts_.UpgradeButton->TargetGraphic())
        face->SetColor(affordable ? faceColour_ : ViewParts::Track);
}

void UpgradeActionsUI::OnStartPressed()
{
    if (!tracked_ || !services_.Dialogs) return;
    // The button was enabled or disabled at the last update, so level and state are checked again
    // before a dialog opens.
    if (tracked_->Level() >= tracked_->MaxLevel() || tracked_->CurrentState() != UpgradableState::Normal) return;
    // Missing funds lead to the top-up dialog and end the press; the player has to press again
    // once the balance is enough.
    if (const auto short_ = FirstShortCurrency()) {
        services_.Dialogs->ShowTopUpDialog(static_cast<int32_t>(short_->second), short_->first, false);
        return;
    }
    // The dialog can outlive this row, so its callback holds a checked reference to the upgradable
    // and nothing of this component.
    engine::Ref<MapObjects::Upgradable> upgradable = tracked_;
    services_.Dialogs->ShowConfirmDialog(
        Translator::GetTranslation(Translations::UpgradeDialogTitle, {engine::LogValue::From(entityName_)}),
        Translator::GetTranslation(Translations::UpgradeDialogMessage,
                                   {engine::LogValue::From(entityName_), engine::LogValue::From(PriceString()),
                                    engine::LogValue::From(Core::TimeFormatter::SecondsToTimeString(
                                        static_cast<double>(tracked_->UpgradeTime())))}),
        [upgradable] {
            // Starting throws once it is no longer allowed (the money spent meanwhile, another upgrade running).
            if (upgradable && upgradable->CanUpgrade()) upgradable->StartUpgrade();
        });
}

void UpgradeActionsUI::OnClaimPressed()
{
    // Tested here as well, because the claim button may stay visible until the next update after
    // the state has moved on.
    if (tracked_ && tracked_->CurrentState() == UpgradableState::ReadyToClaimUpgrade) tracked_->ClaimUpgrade();
}

void UpgradeActionsUI::Update()
{
    if (!isInitialized_ || !tracked_) return;
    // Visibility depends on the state alone, but the start button also follows price and balance,
    // so that one is refreshed on every update.
    if (static_cast<int32_t>(tracked_->CurrentState()) != previousState_) UpdateVisibility();
    UpdateStartButton();
}

void UpgradeActionsUI::OnEnable()
{
    // The details view hides and shows this row as the selection moves, so it catches up here with
    // what happened while hidden.
    if (!isInitialized_) return;
    UpdateVisibility();
    UpdateStartButton();
}

void UpgradeActionsUI::OnDestroy()
{
    onStart_ = {};
    onClaim_ = {};
}

// --- the tab's badge

void UpgradeStateNotificationUI::Initialize(MapObjects::Upgradable& upgradable)
{
    watched_ = engine::Ref<MapObjects::Upgradable>(&upgradable);
    Show(true, false);
    // Recorded before the first update, so that update redraws only if the state has changed
    // since.
    previous_ = upgradable.CurrentState();
    DrawState(*previous_);
}

void UpgradeStateNotificationUI::DrawState(Core::UpgradableState state)
{
    // Normal shows neither effect, a running upgrade only the glow, and one ready to claim both
    // the glow and the particles.
    if (parts_.Glow) parts_.Glow->SetActive(state != UpgradableState::Normal);
    if (parts_.Particles) parts_.Particles->SetActive(state == UpgradableState::ReadyToClaimUpgrade);
}

void UpgradeStateNotificationUI::Update()
{
    MapObjects::Upgradable* upgradable = watched_.Get();
    if (!upgradable) return;
    const UpgradableState state = upgradable->CurrentState();
    if (state != previous_) {
        previous_ = state;
        DrawState(state);
    }
    // Started again as soon as the last kick has ended, which makes the badge pulse for as long as
    // an upgrade can start. A kick under way is left to finish.
    if (!kick_.IsActive() && tweens_ && parts_.UpgradeBackground && upgradable->CanUpgrade())
        kick_ = Core::TweenLibrary(*tweens_).DoubleTransformKickScaleAnim(parts_.UpgradeBackground->Transform(),
                                                                          KickTweenId, 0.3f, 1.5f);
    // The fill is set on each update and not only on a state change, because progress grows within
    // the Upgrading state.
    if (!parts_.UpgradeFill) return;
    switch (state) {
    case UpgradableState::Normal:
        parts_.UpgradeFill->SetFillAmount(0);
        break;
    case UpgradableState::Upgrading:
        // The work unit may be absent, in which case the badge shows an empty fill.
        parts_.UpgradeFill->SetFillAmount(upgradable->Work() ? upgradable->Work()->Progress() : 0);
        break;
    case UpgradableState::ReadyToClaimUpgrade:
        parts_.UpgradeFill->SetFillAmount(1);
        break;
    default:
        throw Core::ArgumentOutOfRangeError("CurrentState");
    }
}

// Builds the badge at the left edge of its parent, centred in height, and returns it already
// initialised. Without a tween manager it works the same but never kicks.
UpgradeStateNotificationUI& UpgradeStateNotificationUI::Build(engine::SceneObject& parent, engine::TweenManager* tweens,
                                                              MapObjects::Upgradable& upgradable)
{
    engine::UiBuilder root = engine::UiBuilder(parent).Child("UpgradeStateNotification");
    root.Anchors({0, 0.5f}, {0, 0.5f}).Pivot({0, 0.5f}).Position({14, 0}).Size({64, 64});
    engine::UiBuilder glow = root.Child("Glow");
    glow.Stretch({-10, -10, -10, -10}).Image({1, 0.85f, 0.3f, 0.85f});
    engine::UiBuilder background = root.Child("UpgradeBackground");
    background.Stretch().Image({0.2f, 0.25f, 0.4f, 1});
    engine::UiBuilder fill = background.Child("UpgradeFill");
    fill.Stretch().Image({0.3f, 0.8f, 0.4f, 1});
    auto* fillImage = fill.Get<engine::Image>();
    fillImage->SetType(engine::ImageType::Filled);
    fillImage->SetFillMethod(engine::FillMethod::Vertical);
    fillImage->SetFillAmount(0);
    background.Child("Icon").Stretch().Label("⬆️", 36);
    engine::UiBuilder particles = root.Child("Particles");
    particles.Anchors({0.5f, 1}, {0.5f, 1}).Pivot({0.5f, 0}).Size({64, 40}).Label("✨", 30);
    // Done after all children exist, so that the background, fill, icon and effects alike let
    // presses through to what lies beneath.
    for (engine::Graphic* g : root.Object().GetComponentsInChildren<engine::Graphic>(true))
        g->RaycastTarget = false;
    auto& badge = root.Add<UpgradeStateNotificationUI>(
        tweens, Parts{&background.Object(), fillImage, &particles.Object(), &glow.Object()});
    // The group is handed over before Initialize, which calls Show right away.
    badge.SetGroup(&root.Add<engine::CanvasGroup>());
    badge.Initialize(upgradable);
    return badge;
}

} // namespace QMX::Hud

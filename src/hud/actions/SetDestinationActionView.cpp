/*
 * Builds and drives a panel that either offers to send products or shows the running transport
 * mission. The state tracker condenses mission, stock and requests into one state, which the ready
 * display reads on each update to set its button and text. The root swaps the two displays in its
 * late update and forces a fresh state when a mission starts or ends, so the paced check does not
 * lag behind. Build only creates the parts; Initialize must follow, and it wires them in order of
 * dependency. Both ends are held as refs and resolved at each use, because they can be missing.
 */
#include "hud/actions/SetDestinationActionView.hpp"

#include <stdexcept>
#include <string>
#include <vector>

#include "core/shared/Errors.hpp"
#include "core/util/Ensure.hpp"
#include "economy/products/IProductDefinitions.hpp"
#include "economy/products/Product.hpp"
#include "economy/products/ProductLibrary.hpp"
#include "engine/di/Container.hpp"
#include "engine/scene/SceneObject.hpp"
#include "engine/time/Clocks.hpp"
#include "engine/ui/Image.hpp"
#include "engine/ui/Text.hpp"
#include "engine/ui/UiBuilder.hpp"
#include "engine/ui/controls/Button.hpp"
#include "engine/ui/controls/Slider.hpp"
#include "hud/actions/SetDestinationMissionState.hpp"
#include "hud/actions/TransportMissionTracker.hpp"
#include "hud/production/ViewParts.hpp"
#include "mapobjects/components/Storage.hpp"
#include "ui/localisation/Translations.hpp"
#include "ui/localisation/Translator.hpp"
#include "ui/widgets/HoldButton.hpp"

namespace QMX::Hud {

using MapObjects::MissionDirection;
using UI::Translations;
using UI::Translator;

namespace {

/// Tiers from here on are the strategic map's macro products, drawn from their own sheet.
constexpr int32_t kMacroProductTier = 20;

// The result is null when the owning end is missing, so callers check it before use.
MapObjects::Targetable* OwnerOf(MissionDirection direction, MapObjects::Targetable* sending,
                                MapObjects::Targetable* receiving)
{
    return direction == MissionDirection::Pull ? receiving : sending;
}

} // namespace

// --- state

void SetDestinationStateTracker::Inject(engine::Container& container)
{
    clock_ = &container.Get<engine::IFrameClock>();
}

void SetDestinationStateTracker::Initialize(TransportMissionTracker& missionActionTracker,
                                            MapObjects::Targetable* sendingTargetable,
                                            MapObjects::Targetable* receivingTargetable, MissionDirection direction)
{
    missionActionTracker_ = &missionActionTracker;
    sendingTargetable_ = engine::Ref<MapObjects::Targetable>(sendingTargetable);
    receivingTargetable_ = engine::Ref<MapObjects::Targetable>(receivingTargetable);
    missionDirection_ = direction;
    // Inject has to run first for the pacing to exist; without a clock the action stays empty. On
    // a second Initialize emplace replaces the earlier cooldown.
    if (clock_) stateCheckAction_.emplace(*clock_, StateCheckCooldown);
    // The ready display reads State() in its own Initialize, before any Update has run, so the
    // state must be right by now.
    EvaluateState();
}

void SetDestinationStateTracker::EvaluateState()
{
    sendActionState_ = EvalState();
}

void SetDestinationStateTracker::Update()
{
    // Before Initialize there is no tracker and nothing to evaluate; the state keeps its default.
    if (!missionActionTracker_) return;
    // Walking storages and order needs is not a per-frame job; without a clock there is nothing to pace by.
    if (stateCheckAction_)
        stateCheckAction_->Update([this] { EvaluateState(); });
    else
        EvaluateState();
}

SendActionState SetDestinationStateTracker::EvalState() const
{
    // A running mission outranks everything else, so stock and requests are not read while there
    // is one.
    if (missionActionTracker_ && missionActionTracker_->CurrentMission()) return SendActionState::Mission;
    return missionDirection_ == MissionDirection::Push ? EvalPushDirection() : EvalPullDirection();
}

// An empty list and a list of zeros mean different things here: the first has nothing to move, the
// second names products of which none can go. One positive amount is enough to send, so amounts
// {0, 4} give CanSend and {0, 0} give MissingProductsAtSender. A missing sender counts as an empty
// list.
SendActionState SetDestinationStateTracker::EvalPushDirection() const
{
    const MapObjects::Targetable* sender = sendingTargetable_.Get();
    const auto moved =
        sender ? sender->GetMovedProducts(MissionDirection::Push) : std::vector<MapObjects::ProductTransfer>{};
    if (moved.empty()) return SendActionState::NoProductMovementRequest;
    for (const auto& transfer : moved)
        if (transfer.Amount > 0) return SendActionState::CanSend;
    return SendActionState::MissingProductsAtSender;
}

// Unlike a push, a pull needs every request covered in full. Requests for 5 and 2 against a stock
// of 5 and 1 give MissingProductsAtSender because of the second; a stock of 5 and 2 gives CanSend.
SendActionState SetDestinationStateTracker::EvalPullDirection() const
{
    const MapObjects::Targetable* receiver = receivingTargetable_.Get();
    const auto requested =
        receiver ? receiver->GetMovedProducts(MissionDirection::Pull) : std::vector<MapObjects::ProductTransfer>{};
    if (requested.empty()) return SendActionState::NoProductMovementRequest;
    const MapObjects::Targetable* sender = sendingTargetable_.Get();
    // With no sender set there is no stock to compare against, so sending stays allowed and the
    // source is settled in the planning mode.
    if (!sender) return SendActionState::CanSend;
    MapObjects::Storage* storage = sender->AttachedStorage();
    // A sender without a storage fails on the first request.
    for (const auto& request : requested)
        if (!storage || storage->GetStoredProductAmount(request.ProductId) < request.Amount)
            return SendActionState::MissingProductsAtSender;
    return SendActionState::CanSend;
}

// --- ready display

void SetDestinationReadyStateViewUI::Inject(engine::Container& container)
{
    // A view shown outside the game (its own test, with products of no chain) has none: emojis stand in.
    productionChainLibrary_ = container.TryGet<Economy::IProductionChainLibrary>();
}

void SetDestinationReadyStateViewUI::Initialize(SetDestinationStateTracker& setDestinationStateTracker,
                                                MapObjects::Targetable* sendingTargetable,
                                                MapObjects::Targetable* receivingTargetable, MissionDirection direction,
                                                const std::optional<std::string>& overrideActionLabel)
{
    setDestinationStateTracker_ = &setDestinationStateTracker;
    sendingTargetable_ = engine::Ref<MapObjects::Targetable>(sendingTargetable);
    receivingTargetable_ = engine::Ref<MapObjects::Targetable>(receivingTargetable);
    missionDirection_ = direction;
    if (parts_.SetDestinationButton) {
        // The subscription is held in onClick_ and reset in OnDestroy, so the captured `this` is
        // not called once the view is gone.
        onClick_ = parts_.SetDestinationButton->OnClick.Subscribe([this] {
            // The planning mode that opens settles the other end and the mission itself.
            MapObjects::Targetable* owner =
                OwnerOf(missionDirection_, sendingTargetable_.Get(), receivingTargetable_.Get());
            // Both the owner and the state are read at the click, since either may have changed
            // after the last refresh set the button.
            if (owner && setDestinationStateTracker_->State() == SendActionState::CanSend)
                owner->StartTargetSelection(missionDirection_);
        });
        // Without an override the button keeps the label it already has.
        if (overrideActionLabel)
            if (auto* label = parts_.SetDestinationButton->Object().GetComponentInChildren<engine::Text>())
                label->SetText(*overrideActionLabel);
    }
    // This shows the right text at once, and relies on the state tracker having been initialized
    // before this view.
    Refresh();
}

void SetDestinationReadyStateViewUI::Update()
{
    // Update can run before Initialize, and Refresh uses the tracker without a check of its own.
    if (setDestinationStateTracker_) Refresh();
}

std::string SetDestinationReadyStateViewUI::GetProductString(const Economy::IProductDefinition& definition,
                                                             bool isMissing) const
{
    const engine::Color colour{1, 1, 1, isMissing ? 0.5f : 1.0f};
    // Macro products need no chain lookup, so this test comes first: tier 20 takes this branch,
    // tier 19 goes on to the chains.
    if (definition.Tier() >= kMacroProductTier)
        return Economy::Product::GetMacroProductInTextIcon(definition.ProductId(), colour);
    // Without the chains (a view shown outside the game) the product's emoji stands in.
    if (!productionChainLibrary_) return definition.Icon();
    const std::vector<int32_t> tiers =
        productionChainLibrary_->GetProductionChainTierForProduct(definition.ProductId());
    // The icon needs a chain tier, and front() on an empty vector would be undefined, so a product
    // without a chain throws.
    if (tiers.empty())
        throw Core::InvalidOperationError(
            "Could not retrieve product string for targetable: SetDestinationReadyStateViewUI");
    // A product that belongs to several chains is drawn with the first: chain tiers {2, 5} and a
    // product tier of 3 ask for the icon of 2 and 3.
    return Economy::Product::GetProductInTextIcon(tiers.front(), definition.Tier(), colour);
}

// This text is used when every amount to move was 0, so all listed products are missing and all
// are drawn half transparent. With no sender or no usable definition the general label stands in
// for the one with icons.
std::string SetDestinationReadyStateViewUI::PushMissingText() const
{
    std::string icons;
    icons.reserve(256);
    // The separator goes in front of each icon but the first, so the list has no space at either
    // end.
    if (const MapObjects::Targetable* sender = sendingTargetable_.Get())
        for (const Economy::IProductDefinition* definition : sender->GetMovedProductDefinitions(MissionDirection::Push))
            if (definition) icons += (icons.empty() ? "" : " ") + GetProductString(*definition, true);
    return icons.empty() ? Translator::GetTranslation(Translations::MissingProductsToSendLabel)
                         : Translator::GetTranslation(Translations::MissingProductsToSendLabelSpecificItem,
                                                      {engine::LogValue::From(icons)});
}

// Names only the requests the sender cannot cover, where the push text names all its products.
std::string SetDestinationReadyStateViewUI::PullMissingText() const
{
    const MapObjects::Targetable* sender = sendingTargetable_.Get();
    const MapObjects::Targetable* receiver = receivingTargetable_.Get();
    // The pull evaluation reports missing products only when it has a sender, so a null here means
    // the sender went away after that check. The label is then left empty.
    if (!Core::Ensure::Should(sender != nullptr,
                              "SendingTargetable should not be null when sender has missing products."))
        return {};
    std::string icons;
    icons.reserve(256);
    MapObjects::Storage* storage = sender->AttachedStorage();
    const auto definitions = receiver ? receiver->GetMovedProductDefinitions(MissionDirection::Pull)
                                      : std::vector<const Economy::IProductDefinition*>{};
    for (const auto& request :
         receiver ? receiver->GetMovedProducts(MissionDirection::Pull) : std::vector<MapObjects::ProductTransfer>{}) {
        // This is the exact opposite of the test in EvalPullDirection, so the label names the
        // products that blocked the send. With requests for 5 and 2 and a stock of 5 and 1, only
        // the second is listed. Without a storage every request counts as missing.
        if (storage && storage->GetStoredProductAmount(request.ProductId) >= request.Amount) continue;
        // Requests carry only an id and an amount here, so the definition needed for the icon is
        // found by matching the id.
        for (const Economy::IProductDefinition* definition : definitions)
            if (definition && definition->ProductId() == request.ProductId) {
                icons += (icons.empty() ? "" : " ") + GetProductString(*definition, true);
                // One icon per request is enough, even if several definitions share the id.
                break;
            }
    }
    return Translator::GetTranslation(Translations::MissingProductsAtMainLabel, {engine::LogValue::From(icons)});
}

void SetDestinationReadyStateViewUI::Refresh()
{
    const SendActionState state = setDestinationStateTracker_->State();
    // The button is set before the check for the label, so that a view without a label still
    // blocks and frees its button.
    if (parts_.SetDestinationButton) parts_.SetDestinationButton->SetInteractable(state == SendActionState::CanSend);
    if (!parts_.InfoLabel) return;
    const bool push = missionDirection_ == MissionDirection::Push;
    switch (state) {
    case SendActionState::MissingProductsAtSender:
        parts_.InfoLabel->SetText(push ? PushMissingText() : PullMissingText());
        return;
    case SendActionState::NoProductMovementRequest:
        // A pull without a request clears the text: the old one would name products nobody asks for.
        parts_.InfoLabel->SetText(push ? Translator::GetTranslation(Translations::StorageEmptyLabel) : std::string());
        return;
    case SendActionState::CanSend:
        parts_.InfoLabel->SetText(Translator::GetTranslation(Translations::ReadyToSendLabel));
        return;
    case SendActionState::Mission:
        parts_.InfoLabel->SetText("");
        return;
    }
    // Each enumerator returns above, so this is reached only with a value outside the enum.
    throw std::out_of_range("SendActionState");
}

// --- root

void SetDestinationActionViewUI::Initialize(MapObjects::Targetable* sendingTargetable,
                                            MapObjects::Targetable* receivingTargetable,
                                            const std::optional<std::string>& overrideActionLabel,
                                            MissionDirection direction)
{
    // All six parts are checked before the first is touched, so a broken template fails without
    // leaving a half-initialized panel, and the code below can use them unchecked.
    if (!parts_.MissionTracker || !parts_.StateTracker || !parts_.ReadyState || !parts_.MissionState ||
        !parts_.ReadyStateContent || !parts_.OngoingMissionStateContent)
        throw Core::InvalidOperationError("SetDestinationActionViewUI on " + Object().Name() +
                                          " misses a part of its template.");
    MapObjects::Targetable* owner = OwnerOf(direction, sendingTargetable, receivingTargetable);
    // The mission tracker comes first because the state tracker asks it for the current mission
    // while initializing. Without an owner it gets an empty id.
    parts_.MissionTracker->Initialize(owner ? owner->RelatedObjectId() : std::string());
    parts_.StateTracker->Initialize(*parts_.MissionTracker, sendingTargetable, receivingTargetable, direction);
    // The ready display refreshes inside this call, so the state tracker must have evaluated by
    // now.
    parts_.ReadyState->Initialize(*parts_.StateTracker, sendingTargetable, receivingTargetable, direction,
                                  overrideActionLabel);
    parts_.MissionState->Initialize(*parts_.MissionTracker);
    // Picks the right display immediately instead of waiting for the first LateUpdate.
    EvalStateDisplay();
}

SendActionState SetDestinationActionViewUI::State() const
{
    // Without a state tracker this gives the same value a tracker holds before its first
    // evaluation.
    return parts_.StateTracker ? parts_.StateTracker->State() : SendActionState::NoProductMovementRequest;
}

void SetDestinationActionViewUI::EvalStateDisplay()
{
    // An initialized tracker also means that Initialize has checked the other parts, which are
    // used below without checks.
    if (!parts_.MissionTracker || !parts_.MissionTracker->IsInitialized()) return;
    const bool hasMission = parts_.MissionTracker->CurrentMission() != nullptr;
    if (parts_.OngoingMissionStateContent->ActiveSelf() != hasMission)
        parts_.OngoingMissionStateContent->SetActive(hasMission);
    // The ready display must be the opposite of hasMission, so equal values mean it is wrong:
    // active with a mission, or inactive without one. Both switches act only on a difference,
    // which avoids needless SetActive calls on every frame.
    if (parts_.ReadyStateContent->ActiveSelf() == hasMission) parts_.ReadyStateContent->SetActive(!hasMission);
    // The remembered value starts as false, so a panel opened on a running mission counts as a
    // change and evaluates once more.
    if (hasMission == prevMissionState_) return;
    // The state turns to the mission, or back from it, in the frame in which the mission starts or ends.
    parts_.StateTracker->EvaluateState();
    prevMissionState_ = hasMission;
}

// Creates the objects and hands each view pointers to its parts, but binds no targetables. Until
// the caller runs Initialize, EvalStateDisplay returns early and the ready display stays visible.
SetDestinationActionViewUI& SetDestinationActionViewUI::Build(engine::UiBuilder& parent, engine::Color buttonColour,
                                                              const char* buttonName)
{
    using ViewParts::Ink;
    engine::UiBuilder root = parent.Child("SetDestination");
    root.Stretch();

    engine::UiBuilder ready = root.Child("ReadyState");
    ready.Stretch().Horizontal(20, {}, engine::TextAnchor::MiddleLeft, true, false);
    engine::UiBuilder button = ready.AddButton(buttonName, "", {}, buttonColour);
    button.LayoutSize(320, 100);
    engine::UiBuilder info = ready.Child("Info");
    info.LayoutSize(620, 100).Label("", 34, Ink, engine::TextAnchor::MiddleLeft);
    // The button and the label come from different children, so the view gets them as pointers and
    // does not have to search for them.
    auto& readyView = ready.Add<SetDestinationReadyStateViewUI>(
        SetDestinationReadyStateViewUI::Parts{button.Get<engine::Button>(), info.Get<engine::Text>()});

    // What the running mission still takes: its time, its cargo, who drives it, and a cancel that must be held.
    engine::UiBuilder mission = root.Child("MissionState");
    mission.Stretch().Horizontal(12, {}, engine::TextAnchor::MiddleLeft, true, false);
    mission.Child("TimerIcon").LayoutSize(50, 100).Label("⏱️", 40);
    engine::UiBuilder timer = mission.Child("MissionTimer");
    timer.LayoutSize(190, 100).Label("", 34, Ink, engine::TextAnchor::MiddleLeft);
    mission.Child("CargoIcon").LayoutSize(50, 100).Label("📦", 40);
    engine::UiBuilder cargo = mission.Child("CargoLeft");
    cargo.LayoutSize(150, 100).Label("", 34, Ink, engine::TextAnchor::MiddleLeft);
    engine::UiBuilder vehicles = mission.Child("WorkingVehicles");
    // This row is left empty here; its object goes to the mission display as the place for the
    // vehicles.
    vehicles.LayoutSize(180, 100).Horizontal(6, {}, engine::TextAnchor::MiddleLeft, false, false);
    engine::UiBuilder cancel = mission.Child("Cancel");
    cancel.LayoutSize(280, 100).Image(ViewParts::Cancel);
    auto& hold = cancel.Add<UI::HoldButton>();
    hold.SetTargetGraphic(cancel.Get<engine::Image>());
    engine::UiBuilder holdProgress = cancel.AddSlider("HoldProgress", 0, 1, 0);
    // The bar lies along the bottom edge of the cancel button. Its anchors span the full width, so
    // the size of -24 is taken off it: a button 280 wide gives a bar of 256, 14 high and 6 above
    // the edge.
    holdProgress.Anchors({0, 0}, {1, 0}).Pivot({0.5f, 0}).Position({0, 6}).Size({-24, 14});
    cancel.Add<UI::HoldButtonPressVisualizer>().SetSlider(holdProgress.Get<engine::Slider>());
    engine::UiBuilder cancelLabel = cancel.Child("Label");
    cancelLabel.Stretch().Label("", 34);
    auto& missionView = mission.Add<SetDestinationMissionStateUI>(
        SetDestinationMissionStateUI::Parts{&hold, cancelLabel.Get<engine::Text>(), timer.Get<engine::Text>(),
                                            cargo.Get<engine::Text>(), &vehicles.Object()});
    // The panel starts without a mission display, which agrees with prevMissionState_ starting as
    // false.
    mission.Object().SetActive(false);

    // Both trackers sit on the root, which this panel does not switch off. On one of the two
    // displays they would be deactivated along with it and could miss the mission's start or end.
    auto& tracker = root.Add<TransportMissionTracker>();
    auto& states = root.Add<SetDestinationStateTracker>();
    return root.Add<SetDestinationActionViewUI>(SetDestinationActionViewUI::Parts{
        &ready.Object(), &mission.Object(), &readyView, &missionView, &states, &tracker});
}

} // namespace QMX::Hud

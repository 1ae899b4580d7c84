/*
 * Builds a picker card as a tree of scene objects, fills it for one vehicle kind, and runs the
 * counting and buying behind it. MakeCard wires the parts, then Initialize on the card binds a
 * kind and passes it on to the buy button, which reports a purchase back through a callback so the
 * counter is refreshed. Both components find their vehicle system by the kind's type and derive
 * owned counts from that system's spawned vehicles instead of storing them. A card must be
 * initialised before it is centred or bought from. Dispose ends the subscriptions but keeps the
 * kind, so later callbacks have to check the initialised flag.
 */
#include "hud/vehicles/VehicleCards.hpp"

#include <cmath>
#include <memory>

#include "core/contracts/Premium.hpp"
#include "core/contracts/Tutorial.hpp"
#include "core/resources/ReferenceAssigners.hpp"
#include "core/resources/SharedResources.hpp"
#include "core/shared/Errors.hpp"
#include "core/util/Cultures.hpp"
#include "core/util/GameUnits.hpp"
#include "core/util/NumbersFormat.hpp"
#include "economy/currencies/CurrencySystem.hpp"
#include "economy/effects/IEffectFactory.hpp"
#include "economy/effects/IGameValue.hpp"
#include "economy/levels/LevelProgressionServices.hpp"
#include "economy/levels/StrategicRegionLevelProgressionSystem.hpp"
#include "economy/progress/IProgressSystem.hpp"
#include "economy/shared/EnumNames.hpp"
#include "economy/stats/GameStatsSystem.hpp"
#include "engine/log/Log.hpp"
#include "engine/scene/SceneObject.hpp"
#include "engine/text/NetFormat.hpp"
#include "engine/ui/Canvas.hpp"
#include "engine/ui/Image.hpp"
#include "engine/ui/RectTransform.hpp"
#include "engine/ui/Text.hpp"
#include "engine/ui/UiBuilder.hpp"
#include "engine/ui/UiTweens.hpp"
#include "engine/ui/controls/Button.hpp"
#include "online/analytics/EventVocabulary.hpp"
#include "online/analytics/IAnalyticsQueue.hpp"
#include "transport/vehicles/TransporterVehicle.hpp"
#include "transport/vehicles/VehicleSystem.hpp"
#include "ui/audio/IAudioSystem.hpp"
#include "ui/dialogs/DialogSystem.hpp"
#include "ui/localisation/Translations.hpp"
#include "ui/localisation/Translator.hpp"
#include "ui/tooltips/TooltipSystem.hpp"
#include "ui/widgets/UiAnimations.hpp"
#include "world/strategic/RegionLevelingData.hpp"

namespace QMX::Hud {
namespace {

using MapObjects::VehicleSubtype;

// The members are references, so the entries bound here must outlive the struct; TextsOf binds
// them to the entries of UI::Translations.
struct SubtypeTexts
{
    const UI::TranslationEntry& Singular;
    const UI::TranslationEntry& Plural;
};

SubtypeTexts TextsOf(VehicleSubtype subType)
{
    using T = UI::Translations;
    switch (subType) {
    case VehicleSubtype::Minivan:
        return {T::VehicleSubtypeMinivan, T::VehicleSubtypePluralMinivans};
    case VehicleSubtype::Van:
        return {T::VehicleSubtypeVan, T::VehicleSubtypePluralVans};
    case VehicleSubtype::Truck:
        return {T::VehicleSubtypeTruck, T::VehicleSubtypePluralTrucks};
    case VehicleSubtype::SemiTruck:
        return {T::VehicleSubtypeSemiTruck, T::VehicleSubtypePluralSemis};
    case VehicleSubtype::Plane:
        return {T::VehicleSubtypePlane, T::VehicleSubtypePluralPlanes};
    case VehicleSubtype::JetAircraft:
        return {T::VehicleSubtypeJetAircraft, T::VehicleSubtypePluralJets};
    case VehicleSubtype::CargoAircraft:
        return {T::VehicleSubtypeCargoAircraft, T::VehicleSubtypePluralCargo};
    }
    // Reached when the value matches no case, for instance a number cast to the enum; there is no
    // fallback name.
    throw Core::ArgumentOutOfRangeError("subType");
}

// Maps a kind to the system that owns its vehicles. The type is checked before the lookup, so a
// wrong type throws even when no lookup function is set, while a missing function gives null,
// which callers have to handle.
Transport::ITransporterVehicleSystem* SystemFor(const VehicleCardServices& services,
                                                const MapObjects::TransporterDefinition& definition)
{
    const Core::VehicleType type = definition.Type();
    if (type != Core::VehicleType::Car && type != Core::VehicleType::Plane)
        throw Core::ArgumentOutOfRangeError("vehicleType");
    return services.VehiclesFor ? services.VehiclesFor(type) : nullptr;
}

// Counts by walking the spawned vehicles, so the cost grows with the fleet and the result is
// current at the moment of the call. A null system counts as none owned.
int OwnedOfKind(const Transport::ITransporterVehicleSystem* system, const MapObjects::TransporterDefinition& kind)
{
    if (!system) return 0;
    int owned = 0;
    // The comparison adds 1 for a match and 0 otherwise: ids A, B, A counted for kind A give 2.
    for (const Transport::TransporterVehicle* vehicle : system->SpawnedTransporterVehicles())
        owned += vehicle->VehicleDefinitionData().VehicleTypeId() == kind.VehicleTypeId();
    return owned;
}

// A kind without purchase data is treated as priced in Money, which also makes it non-premium for
// the mark, the cap and the purchase path.
Core::CurrencyType CurrencyOf(const MapObjects::TransporterDefinition& kind)
{
    const MapObjects::IPurchasableDefinition* data = kind.PurchasableData();
    return data ? data->CostCurrencyType() : Core::CurrencyType::Money;
}

} // namespace

// --- texts

std::string VehicleKindTexts::ResolveVehicleSubtypeName(VehicleSubtype subType)
{
    return UI::Translator::GetTranslation(TextsOf(subType).Singular);
}

std::string VehicleKindTexts::ResolveVehicleSubtypeNamePlural(VehicleSubtype subType)
{
    return UI::Translator::GetTranslation(TextsOf(subType).Plural);
}

// Converts the number first and then picks the sentence by type. Any unit other than kilometres is
// treated as miles: a speed of 0.5 becomes about 0.31.
std::string VehicleKindTexts::GetVehicleSpeedString(Core::VehicleType type, float speed)
{
    const Core::GameUnits::LengthUnit unit = Core::GameUnits::CurrentLengthUnit();
    const float converted = unit == Core::GameUnits::LengthUnit::Kilometers
                                ? speed
                                : speed * 0.621371f; // kilometres to miles, unrounded: speeds are small
    // The second argument is a fixed English word and not a translated one; both sentences below
    // receive the same two arguments in this order.
    const engine::LogValue args[] = {
        engine::LogValue::From(converted),
        engine::LogValue::From(std::string(unit == Core::GameUnits::LengthUnit::Kilometers ? "Kilometers" : "Miles"))};
    switch (type) {
    case Core::VehicleType::Car:
        return UI::Translator::GetTranslation(UI::Translations::DistancePerSecond, args);
    case Core::VehicleType::Plane:
        return UI::Translator::GetTranslation(UI::Translations::DistancePerMinute, args);
    }
    throw Core::ArgumentError("Could not establish vehicle speed string for vehicle type: " +
                              std::to_string(static_cast<int>(type)) + ". Add the case in VehicleSystem.");
}

// Asks for a tracker over the type's speed-modifying properties, starting from the base speed, and
// reads it once. The result is a snapshot: a text made from it stays as it is when an effect
// changes later. Without a factory or a tracker the base speed is returned.
float VehicleKindTexts::CurrentSpeed(const MapObjects::VehicleDefinition& definition, Economy::IEffectFactory* effects)
{
    if (!effects) return definition.BaseSpeed();
    auto tracker = effects->CreateEffectValueTracker(
        definition.BaseSpeed(), Transport::VehicleSystem::GetSpeedModifyingProperties(definition.Type()), std::nullopt);
    return tracker ? tracker->RealTimeValue() : definition.BaseSpeed();
}

std::string VehicleKindTexts::GetVehicleDescription(const MapObjects::TransporterDefinition& definition,
                                                    Economy::IEffectFactory* effects)
{
    const UI::TranslationEntry* typeName = nullptr;
    switch (definition.Type()) {
    case Core::VehicleType::Car:
        typeName = &UI::Translations::VehicleTypeCars;
        break;
    case Core::VehicleType::Plane:
        typeName = &UI::Translations::VehicleTypePlanes;
        break;
    }
    // Checked before the speed is formatted, so an unsupported type fails here with this error and
    // not with the different one GetVehicleSpeedString throws.
    if (!typeName) throw Core::ArgumentOutOfRangeError("type");
    // The speed as the effects make it now, not slowed by the type's time dilation.
    const std::string speed = GetVehicleSpeedString(definition.Type(), CurrentSpeed(definition, effects));
    // The arguments fill the sentence by position: type, speed, capacity, plural size class. A
    // translation of this entry relies on that order.
    return UI::Translator::Get(UI::Translations::DescriptionVehicle, UI::Translator::GetTranslation(*typeName), speed,
                               engine::FormatInteger(definition.StorageCapacity(), "N0", Core::Cultures::Current()),
                               ResolveVehicleSubtypeNamePlural(definition.SubType()));
}

// Appends the notice after a blank line, inside a rich-text size tag, so the receiving text has to
// interpret such tags.
std::string VehicleKindTexts::GetVehicleDescriptionAsReward(const MapObjects::TransporterDefinition& definition,
                                                            Economy::IEffectFactory* effects)
{
    return GetVehicleDescription(definition, effects) + "\n\n<size=75%>" +
           UI::Translator::GetTranslation(UI::Translations::RewardDescriptionVehicleNotice) + "</size>";
}

// --- buy button

bool VehicleSelectorCardBuyButtonUI::IsPremium() const
{
    return watched_ && CurrencyOf(*watched_) == Core::CurrencyType::Premium;
}

// Binds the button to a kind and puts it in its hidden state. The definition is kept by address
// and must outlive the binding, including a confirmation dialog opened from it.
void VehicleSelectorCardBuyButtonUI::Initialize(const MapObjects::TransporterDefinition& definition,
                                                std::function<void()> vehiclePurchasedAction)
{
    watched_ = &definition;
    vehiclePurchasedAction_ = std::move(vehiclePurchasedAction);
    // The kind and its system must be set before the price is calculated, because the price and
    // the label both depend on the owned count taken from that system.
    usedVehicleSystem_ = SystemFor(services_, definition);
    currentCost_ = CalculateCurrentCost();
    // Assigning the subscription replaces the one from an earlier kind, so a reused button does
    // not buy twice on one click.
    if (parts_.BuyButton) onClick_ = parts_.BuyButton->OnClick.Subscribe([this] { BuyVehicle(); });
    if (parts_.ButtonContent) {
        // Only the height is reset; the horizontal position set by the layout is kept. Height 0
        // with alpha 0 is the state ShowBuyButton(false) also ends in.
        engine::Vec2 at = parts_.ButtonContent->AnchoredPosition();
        parts_.ButtonContent->SetAnchoredPosition({at.x, 0});
    }
    if (parts_.ButtonCanvasGroup) parts_.ButtonCanvasGroup->SetAlpha(0);
    isInitialized_ = true;
}

// Leaves the watched kind and the callback in place. That is why the dialog callback in BuyVehicle
// tests isInitialized_ as well as the kind before touching the button.
void VehicleSelectorCardBuyButtonUI::Dispose()
{
    onClick_ = {};
    isInitialized_ = false;
    rollTween_.Kill();
}

// Computes the price from the owned count and rewrites the label on the way, so calling it has a
// visible effect. It does not store the price: callers assign the result to currentCost_, the
// amount that BuyVehicle charges.
float VehicleSelectorCardBuyButtonUI::CalculateCurrentCost()
{
    if (!watched_) return 0;
    const MapObjects::IPurchasableDefinition* data = watched_->PurchasableData();
    const float base = data ? data->Cost() : 0;
    // Diamond kinds keep their price however many are owned.
    const float cost = IsPremium() ? base
                                   : MapObjects::PurchasableVehicleDefinition::GetOwnedCountAdjustedVehiclePrice(
                                         watched_->VehicleTypeId(), base, OwnedOfKind(usedVehicleSystem_, *watched_));
    if (parts_.ButtonLabel) {
        // At the cap the label shows the maximum notice in place of a price, yet the price is
        // still calculated and returned.
        if (IsAtMaxCountCap(*watched_))
            parts_.ButtonLabel->SetText(UI::Translator::GetTranslation(UI::Translations::MaxOwnedLabel));
        else
            parts_.ButtonLabel->SetText(UI::Translator::GetTranslation(
                UI::Translations::BuyLabelWithPrice,
                {engine::LogValue::From(Core::NumbersFormat::FormatCurrencyPrice(cost, CurrencyOf(*watched_)))}));
    }
    return cost;
}

// Premium kinds have no cap, and without a system there is no limit to compare with, so both
// answer false. With a limit of 5, the fifth owned vehicle already reaches the cap and a sixth
// cannot be bought.
bool VehicleSelectorCardBuyButtonUI::IsAtMaxCountCap(const MapObjects::TransporterDefinition& definition) const
{
    if (CurrencyOf(definition) == Core::CurrencyType::Premium || !usedVehicleSystem_) return false;
    return OwnedOfKind(usedVehicleSystem_, definition) >=
           usedVehicleSystem_->GetMaxOwnedVehicleOfSubType(definition.SubType());
}

// Polls the cap and the tutorial instead of listening for changes, so the button follows both
// without further subscriptions. The state is written only when it differs from the present one.
void VehicleSelectorCardBuyButtonUI::Update()
{
    if (!isInitialized_ || !parts_.BuyButton || !watched_) return;
    const bool tutorial = services_.Tutorial && services_.Tutorial->CurrentTutorial().has_value();
    const bool interactable = !IsAtMaxCountCap(*watched_) && !tutorial;
    if (parts_.BuyButton->Interactable() != interactable) parts_.BuyButton->SetInteractable(interactable);
}

// Starts from wherever the content is now, so reversing halfway through a slide does not jump.
// Without tweens or the content parts nothing moves and the button keeps its present state.
void VehicleSelectorCardBuyButtonUI::ShowBuyButton(bool show)
{
    // The previous sequence has to stop first, or two sequences would drive the same position and
    // alpha in opposite directions.
    rollTween_.Kill();
    if (!services_.Tweens || !parts_.ButtonContent || !parts_.ButtonCanvasGroup) return;
    engine::UiTweens ui(*services_.Tweens);
    const engine::Vec2 at = parts_.ButtonContent->AnchoredPosition();
    rollTween_ = services_.Tweens->NewSequence();
    // Both tweens are inserted at time 0 and run together. The slide takes 0.65 seconds and the
    // fade half of that, 0.325, so the button is fully visible, or fully gone, before the movement
    // ends.
    rollTween_
        .Insert(0, ui.AnchorPos(*parts_.ButtonContent, {at.x, show ? ShownHeight : 0.0f}, SlideSeconds)
                       .SetEase(show ? engine::Ease::OutBounce : engine::Ease::OutCubic)
                       .SetId("BuyButton.AnchorY"))
        .Insert(0, ui.Fade(*parts_.ButtonCanvasGroup, show ? 1.0f : 0.0f, SlideSeconds / 2)
                       .SetEase(engine::Ease::Linear)
                       .SetId("BuyButton.Fade"));
    rollTween_.SetId(show ? "BuyButton.Showing" : "BuyButton.Hiding");
}

// Buys one vehicle at the stored price. A premium kind goes through a confirmation dialog and is
// granted later from its callback; another currency is spent and the vehicle granted within this
// call. When the balance is too low, either path offers a top-up if there is a dialog service.
void VehicleSelectorCardBuyButtonUI::BuyVehicle()
{
    if (!watched_) return;
    // Tested again here because the button's interactable state is refreshed in Update and this
    // method is public, so a call can arrive while the cap is already reached.
    if (IsAtMaxCountCap(*watched_)) {
        engine::Log::Warning(
            "Tried to buy a vehicle of type {VehicleType} over the max limit of {MaxLimit}", watched_->VehicleTypeId(),
            usedVehicleSystem_ ? usedVehicleSystem_->GetMaxOwnedVehicleOfSubType(watched_->SubType()) : 0);
        return;
    }
    const Core::CurrencyType currency = CurrencyOf(*watched_);
    // Dialogs take whole amounts, so the fraction is cut off: 1250.75 is shown as 1250. The
    // ordinary spend below uses the unrounded price.
    const auto wholePrice = static_cast<int32_t>(std::trunc(currentCost_));
    if (IsPremium()) {
        if (services_.Premium && services_.Premium->CanPurchase(wholePrice) && services_.Dialogs) {
            // The dialog can outlive this component. The reference tests false once the component
            // is gone, which a plain this pointer could not tell.
            engine::Ref<VehicleSelectorCardBuyButtonUI> self(this);
            services_.Dialogs->ShowPremiumPurchaseConfirmDialog(
                UI::Translator::GetTranslation(UI::Translations::PremiumPurchaseQueryTitle),
                UI::Translator::GetTranslation(UI::Translations::PremiumVehiclePurchaseDialogMessage,
                                               {engine::LogValue::From(watched_->TranslatedName())}),
                wholePrice, Core::DiamondSpendReason::PremiumVehiclePurchase,
                [self, services = services_, bought = watched_, cost = currentCost_] {
                    // The diamonds are spent: the vehicle they paid for is granted, even when the card went back
                    // to its pool (or on to another kind) while the dialog was open.
                    if (services.Stats) ++services.Stats->Global().Premium->VehiclePurchaseCount;
                    GrantPurchasedVehicle(services, *bought, cost);
                    // The refresh belongs to the card and not to the purchase. It is skipped when
                    // the card is gone, disposed or showing another kind, whose own Initialize has
                    // already calculated its price.
                    if (self && self->isInitialized_ && self->watched_ == bought) self->AfterPurchase();
                });
        } else if (services_.Dialogs) {
            services_.Dialogs->ShowTopUpDialog(wholePrice, Core::CurrencyType::Premium, false);
        }
        return;
    }
    // The balance is compared first, so Spend is not attempted with too little. If Spend itself
    // refuses, control falls through to the top-up dialog and nothing is granted.
    if (services_.Currencies && services_.Currencies->GetAbsoluteValue(currency, -1) >= currentCost_ &&
        services_.Currencies->Spend(currency, currentCost_, Core::CurrencySpendingReason::VehiclePurchase, -1)) {
        CompletePurchase();
        return;
    }
    if (services_.Dialogs) services_.Dialogs->ShowTopUpDialog(wholePrice, currency, false);
}

// Needs a bound kind, which BuyVehicle has checked. The grant comes before the refresh because the
// next price depends on how many are owned.
void VehicleSelectorCardBuyButtonUI::CompletePurchase()
{
    GrantPurchasedVehicle(services_, *watched_, currentCost_);
    AfterPurchase();
}

// The new price is stored before the callback runs, so a listener that reads CurrentCost sees the
// price of the next vehicle.
void VehicleSelectorCardBuyButtonUI::AfterPurchase()
{
    currentCost_ = CalculateCurrentCost();
    if (vehiclePurchasedAction_) vehiclePurchasedAction_();
}

// Static and fed by its arguments alone, so it works after the card has been pooled or destroyed.
// It takes no money: the caller must have charged the cost already.
void VehicleSelectorCardBuyButtonUI::GrantPurchasedVehicle(const VehicleCardServices& services,
                                                           const MapObjects::TransporterDefinition& kind, float cost)
{
    const Core::CurrencyType currency = CurrencyOf(kind);
    if (services.Stats) {
        const bool plane = kind.Type() == Core::VehicleType::Plane;
        // Planes are counted at region 0, as are cars when no region lookup is set; a car bought
        // in region 3 counts at 3.
        const int32_t region = plane || !services.CurrentRegionId ? 0 : services.CurrentRegionId();
        ++(*services.Stats->Regional(region).Vehicles)[kind.VehicleTypeId()].Purchased;
    }
    if (services.Analytics)
        services.Analytics->PushTelemetryEvent(
            "purchase_vehicle",
            Online::MakeProperties("purchase_vehicle", {kind.VehicleTypeId(), static_cast<int>(kind.SubType()),
                                                        kind.VehicleTier(), cost, Economy::AnalyticsName(currency),
                                                        currency == Core::CurrencyType::Premium ? cost : 0.0f}));
    // The system is looked up afresh from the services, since a static method has no card whose
    // stored system it could use.
    if (Transport::ITransporterVehicleSystem* system = SystemFor(services, kind))
        system->GrantVehicle(kind.VehicleTypeId());
    if (services.Audio) services.Audio->PlayVehiclePurchase();
}

void VehicleSelectorCardBuyButtonUI::OnDestroy()
{
    rollTween_.Kill();
}

// --- card

void VehicleSelectorCardUI::Initialize(const MapObjects::TransporterDefinition& definition)
{
    watched_ = &definition;
    // Named as the planning panels name a kind's pick: "CarT0Car", "PlaneT0Plane".
    Object().SetName((definition.Type() == Core::VehicleType::Plane ? "Plane" : "Car") + definition.VehicleTypeId());
    usedVehicleSystem_ = SystemFor(services_, definition);
    InitializeFaces();
    // Set directly and not through SetTakenAmount, which would play the punch animation on a card
    // that is just being set up.
    takenAmount_ = 0;
    if (parts_.BuyButton) {
        // The callback is stored in another component, so it holds a checked reference to the card
        // and does nothing once the card is gone.
        engine::Ref<VehicleSelectorCardUI> self(this);
        parts_.BuyButton->Initialize(definition, [self] {
            if (self) self->UpdateAvailableAmount();
        });
    }
    UpdateAvailableAmount();
    // Dropped before the test below, so a kind without a system does not keep the subscription of
    // the kind before it.
    onReadiness_ = {};
    if (usedVehicleSystem_) {
        onReadiness_ = usedVehicleSystem_->OnTransporterReadinessChanged.Subscribe(
            [this](Transport::ITransporterVehicleSystem&, const Transport::TransporterVehicleReadinessChanged& change) {
                const Transport::TransporterVehicle* changed = change.ChangedTransporter;
                // Only a vehicle that is out of the world updates the counter; readiness changes
                // of vehicles in any other presence state are passed over, as are those of other
                // kinds below.
                if (!changed || changed->CurrentWorldPresenceState() != Core::WorldPresenceState::OutOfWorld) return;
                if (changed->VehicleDefinitionData().VehicleTypeId() != watched_->VehicleTypeId()) return;
                UpdateAvailableAmount();
            });
    }
    // Must follow UpdateAvailableAmount, which hides the counter when none is owned. This call has
    // the last word, so an unlocked kind with no vehicles starts out showing "0 / 0".
    SetLockedState();
    isInitialized_ = true;
    isDisposed_ = false;
}

// Fills both the normal and the locked face, whatever the lock state, so that SetLockedState has
// nothing to do but switch objects on and off. The speed label is written here once and does not
// follow later effects.
void VehicleSelectorCardUI::InitializeFaces()
{
    const MapObjects::TransporterDefinition& kind = *watched_;
    const bool premium = CurrencyOf(kind) == Core::CurrencyType::Premium;
    if (parts_.NameLabel) parts_.NameLabel->SetText(kind.TranslatedName());
    if (parts_.SpeedLabel)
        parts_.SpeedLabel->SetText(VehicleKindTexts::GetVehicleSpeedString(
            kind.Type(), VehicleKindTexts::CurrentSpeed(kind, services_.Effects)));
    if (parts_.CapacityLabel)
        parts_.CapacityLabel->SetText(engine::FormatInteger(kind.StorageCapacity(), "N0", Core::Cultures::Current()));
    if (parts_.VipLabel) parts_.VipLabel->SetActive(premium);
    if (parts_.SubTypeLabel) parts_.SubTypeLabel->SetText(VehicleKindTexts::ResolveVehicleSubtypeName(kind.SubType()));
    if (parts_.Tooltip)
        parts_.Tooltip->SetPayload(
            std::make_shared<TransporterVehicleDefinitionTooltipPayload>(kind, services_.Effects));

    if (parts_.LockedNameLabel)
        parts_.LockedNameLabel->SetText(UI::Translator::GetTranslation(
            kind.Type() == Core::VehicleType::Car ? UI::Translations::UnknownCar : UI::Translations::UnknownPlane));
    if (parts_.LockedIcon) parts_.LockedIcon->SetText(kind.Icon());
    if (parts_.RequirementLabel) {
        // Without a level service the requirement is -1, which leads to the same tutorial text as
        // a kind that no level unlocks.
        const int32_t required =
            services_.Levels ? services_.Levels->GetRequiredLevelForUnlock(kind.UnlockedWith()) : -1;
        if (required < 0) {
            // No level unlocks the kind: as the construction cards say, the tutorial does.
            parts_.RequirementLabel->SetText(
                UI::Translator::GetTranslation(UI::Translations::FollowTutorialToUnlockLabel));
        } else {
            // The required level is a combined number; its first component is the region level
            // shown, as coloured stars when that service exists and as a plain number otherwise.
            const int32_t level = std::get<0>(World::RegionLevelingData::DeconstructLevel(required));
            const std::string stars =
                services_.Stars ? services_.Stars->GetInlineColoredStarsForRegionLevel(level) : std::to_string(level);
            parts_.RequirementLabel->SetText(UI::Translator::GetTranslation(UI::Translations::RequiredStarsLabelNoBreak,
                                                                            {engine::LogValue::From(stars)}));
        }
    }

    if (parts_.VehicleIcon) parts_.VehicleIcon->SetText(kind.Icon());
    // Premium kinds take the accent colour and others the primary one. Without shared colours the
    // backlight keeps the colour MakeCard gave it.
    if (parts_.Backlight && services_.Colours)
        Core::GraphicColorAssigner::Follow(*parts_.Backlight,
                                           services_.Colours->GetSharedColor(premium ? "AccentColor" : "PrimaryColor"));
}

int VehicleSelectorCardUI::Owned() const
{
    return watched_ ? OwnedOfKind(usedVehicleSystem_, *watched_) : 0;
}

// Vehicles taken into slots still count as ready in the system, so they are subtracted here: 3
// ready with 2 taken leaves one available, and 2 ready with 2 taken leaves none.
bool VehicleSelectorCardUI::IsTransporterAvailable() const
{
    const int ready = usedVehicleSystem_ && watched_
                          ? usedVehicleSystem_->GetAvailableTransportersCount(watched_->VehicleTypeId())
                          : 0;
    return ready - takenAmount_ > 0;
}

// Stores the amount as given, without a range check, and does not rewrite the label. Take and
// Return call UpdateAvailableAmount afterwards, and another caller has to do the same for the
// counter to match.
void VehicleSelectorCardUI::SetTakenAmount(int amount)
{
    takenAmount_ = amount;
    if (parts_.AvailableLabelCounterPunchAnimation) parts_.AvailableLabelCounterPunchAnimation->Punch();
}

// Reserves a vehicle by count alone: no particular vehicle is picked and the system is not told. A
// null result changes nothing and plays no sound.
const MapObjects::TransporterDefinition* VehicleSelectorCardUI::Take()
{
    if (!IsTransporterAvailable()) return nullptr;
    SetTakenAmount(takenAmount_ + 1);
    UpdateAvailableAmount();
    if (services_.Audio) services_.Audio->PlayAddVehicleToOrder();
    return watched_;
}

void VehicleSelectorCardUI::Return()
{
    // Guards against more returns than takes, which would make the count negative and show more
    // vehicles than are ready.
    if (takenAmount_ <= 0) return;
    SetTakenAmount(takenAmount_ - 1);
    UpdateAvailableAmount();
}

// Writes what is left over what is owned: with 5 owned, 3 ready and 1 taken the label reads "2 /
// 5". The drag hint needs at least one left, while the container stays visible as long as one is
// owned, even if all are busy.
void VehicleSelectorCardUI::UpdateAvailableAmount()
{
    if (!watched_) return;
    const int owned = Owned();
    const int ready =
        usedVehicleSystem_ ? usedVehicleSystem_->GetAvailableTransportersCount(watched_->VehicleTypeId()) : 0;
    const int left = ready - takenAmount_;
    if (parts_.AvailableLabel)
        parts_.AvailableLabel->SetText(std::to_string(left) + " / " +
                                       engine::FormatInteger(owned, "N0", Core::Cultures::Current()));
    if (parts_.DragIndicator) parts_.DragIndicator->SetActive(left > 0);
    if (parts_.AvailableLabelContainer) parts_.AvailableLabelContainer->SetActive(owned != 0);
}

// A kind is locked only when none is owned and nothing unlocks it, so a vehicle obtained by other
// means opens its card ahead of its level. A missing progress service counts as unlocked. The
// result is kept until the next Initialize.
void VehicleSelectorCardUI::SetLockedState()
{
    const MapObjects::TransporterDefinition& kind = *watched_;
    const bool unlocked = !services_.Progress || services_.Progress->IsUnlocked(kind.UnlockedWith(), 0) ||
                          services_.Progress->IsUnlocked(Core::ProgressUnlockType::DebugGodUnlock, 0);
    isLocked_ = Owned() == 0 && !unlocked;
    if (parts_.LockedCard) parts_.LockedCard->SetActive(isLocked_);
    if (parts_.DefinitionCard) parts_.DefinitionCard->SetActive(!isLocked_);
    if (parts_.BuyButtonContainer) parts_.BuyButtonContainer->SetActive(!isLocked_);
    // Decided once: an unlocked kind shows its counter, even at none owned, until its counts next change.
    if (parts_.AvailableLabelContainer) parts_.AvailableLabelContainer->SetActive(!isLocked_);
}

// A locked card ignores the call in both directions, as its buy button container is switched off
// anyway.
void VehicleSelectorCardUI::SetCentred(bool centred)
{
    if (parts_.BuyButton && !isLocked_) parts_.BuyButton->ShowBuyButton(centred);
}

// Ends the binding without destroying the card, so a pooled card can be initialised again. The buy
// button goes first, which stops its slide and its click handling.
void VehicleSelectorCardUI::Dispose()
{
    if (parts_.BuyButton) parts_.BuyButton->Dispose();
    if (isInitialized_) onReadiness_ = {};
    isInitialized_ = false;
    isDisposed_ = true;
}

// The readiness handler holds a plain this pointer, so the subscription must end here too, for a
// card destroyed without Dispose.
void VehicleSelectorCardUI::OnDestroy()
{
    onReadiness_ = {};
}

} // namespace QMX::Hud

namespace QMX::Hud {
namespace {

const engine::Color CardColour{0.12f, 0.15f, 0.22f, 0.96f};
const engine::Color LockedColour{0.2f, 0.2f, 0.24f, 0.96f};
const engine::Color BuyColour{0.2f, 0.62f, 0.3f, 1};
constexpr const char* CapacityIcon = "\xF0\x9F\x93\xA6";      // package
constexpr const char* SpeedIcon = "\xE2\x8F\xB1\xEF\xB8\x8F"; // stopwatch
constexpr const char* PremiumMark = "\xF0\x9F\x92\x8E";       // gem
constexpr const char* DragHint = "\xF0\x9F\x91\x86";          // pointing up
constexpr const char* LockMark = "\xF0\x9F\x94\x92";          // lock

// Adds a full-width row hanging y units from the parent's top and returns its text, still empty.
// With size 28 the row is 36 high, the icon spans 16 to 52 from the left and the text begins at
// 60; without an icon the text is centred between margins of 16.
engine::Text* Line(engine::UiBuilder& parent, const char* name, const char* icon, float y, float size)
{
    engine::UiBuilder row = parent.Child(name);
    row.Anchors({0, 1}, {1, 1}).Pivot({0.5f, 1}).Position({0, y}).Size({0, size + 8});
    if (icon)
        row.Child("Icon")
            .Anchors({0, 0}, {0, 1})
            .Pivot({0, 0.5f})
            .Size({size + 8, 0})
            .Position({16, 0})
            .Label(icon, size);
    engine::UiBuilder text = row.Child("Label");
    text.Stretch({icon ? size + 32 : 16.0f, 16, 0, 0})
        .Label("", size, engine::Color::White(),
               icon ? engine::TextAnchor::MiddleLeft : engine::TextAnchor::MiddleCenter);
    // One line each: a long name ("Golden Propeller Plane") is written smaller rather than wrapped out of its row.
    engine::Text* label = text.Get<engine::Text>();
    label->SetResizeTextForBestFit(true);
    // The lower bound is 60 percent of the size, cut to a whole number: size 36 may shrink to 21.
    label->SetResizeTextRange(static_cast<int>(size * 0.6f), static_cast<int>(size));
    return label;
}

} // namespace

// Builds the objects and collects pointers to them in Parts, then adds the components that use
// them. The result has no kind yet: texts are empty and both faces exist side by side until
// Initialize chooses one. The services are copied into both components, so later changes to the
// caller's struct do not reach the card.
VehicleSelectorCardUI& VehicleCards::MakeCard(engine::SceneObject& parent, const VehicleCardServices& services)
{
    engine::UiBuilder card(parent.AddChild("VehicleSelectorCard"));
    card.Size({360, 520});
    card.Add<engine::CanvasGroup>();
    VehicleSelectorCardUI::Parts parts;
    // On the card itself, beside the picker's tap, so that a hold anywhere on it tells about the kind.
    parts.Tooltip = &card.Add<UI::TooltipHandle>();

    engine::UiBuilder face = card.Child("DefinitionCard");
    face.Stretch().Image(CardColour);
    engine::UiBuilder icon = face.Child("TransporterVehicleIcon");
    icon.Anchors({0.5f, 1}, {0.5f, 1}).Pivot({0.5f, 1}).Position({0, -24}).Size({200, 200});
    icon.Child("Backlight").Stretch().Image(engine::Color{0.3f, 0.55f, 0.95f, 0.8f});
    parts.Backlight = icon.Object().FindChild("Backlight")->GetComponent<engine::Image>();
    engine::UiBuilder picture = icon.Child("VehicleIcon");
    picture.Stretch().Label("", 120);
    parts.VehicleIcon = picture.Get<engine::Text>();
    engine::UiBuilder vip = face.Child("VipLabel");
    vip.Anchors({1, 1}, {1, 1}).Pivot({1, 1}).Position({-12, -12}).Size({64, 64}).Label(PremiumMark, 44);
    parts.VipLabel = &vip.Object();
    // The row offsets follow from the heights in Line: the name starts at -236 and is 44 high,
    // ending at -280, just above the size class at -284. A larger text size needs the rows beneath
    // it moved down.
    parts.NameLabel = Line(face, "Name", nullptr, -236, 36);
    parts.SubTypeLabel = Line(face, "SubType", nullptr, -284, 26);
    parts.SpeedLabel = Line(face, "Speed", SpeedIcon, -324, 28);
    parts.CapacityLabel = Line(face, "Capacity", CapacityIcon, -368, 28);
    parts.DefinitionCard = &face.Object();

    engine::UiBuilder locked = card.Child("LockedCard");
    locked.Stretch().Image(LockedColour);
    engine::UiBuilder lockedIcon = locked.Child("VehicleIcon");
    lockedIcon.Anchors({0.5f, 1}, {0.5f, 1})
        .Pivot({0.5f, 1})
        .Position({0, -24})
        .Size({200, 200})
        .Label("", 120, {1, 1, 1, 0.35f});
    parts.LockedIcon = lockedIcon.Get<engine::Text>();
    locked.Child("Lock")
        .Anchors({0.5f, 1}, {0.5f, 1})
        .Pivot({0.5f, 1})
        .Position({0, -90})
        .Size({80, 80})
        .Label(LockMark, 60);
    parts.LockedNameLabel = Line(locked, "Name", nullptr, -236, 36);
    parts.RequirementLabel = Line(locked, "Requirement", nullptr, -300, 28);
    parts.LockedCard = &locked.Object();

    // A child of the card and not of a face, so switching faces does not affect it; SetLockedState
    // therefore turns it on or off separately.
    engine::UiBuilder available = card.Child("AvailableLabelContainer");
    available.Anchors({0, 0}, {1, 0}).Pivot({0.5f, 0}).Position({0, 16}).Size({0, 56});
    engine::UiBuilder count = available.Child("AvailableLabel");
    // The right inset of 72 keeps the count clear of the drag hint, which is 56 wide and set 12 in
    // from the edge, 68 in all.
    count.Stretch({16, 72, 0, 0}).Label("", 36);
    parts.AvailableLabel = count.Get<engine::Text>();
    parts.AvailableLabelCounterPunchAnimation = &count.Add<UI::StandardDoPunchScaleAnimation>();
    engine::UiBuilder drag = available.Child("DragIndicator");
    drag.Anchors({1, 0}, {1, 1}).Pivot({1, 0.5f}).Size({56, 0}).Position({-12, 0}).Label(DragHint, 36);
    parts.DragIndicator = &drag.Object();
    parts.AvailableLabelContainer = &available.Object();

    // The buy button hangs under the card and slides down into view while the card is centred.
    engine::UiBuilder buyContainer = card.Child("BuyButtonContainer");
    buyContainer.Anchors({0, 0}, {1, 0}).Pivot({0.5f, 1}).Position({0, 0}).Size({0, 0});
    engine::UiBuilder content = buyContainer.Child("ButtonContent");
    // Hung by its bottom edge from the card's lower edge, so at height 0 the 96-high button lies
    // over the foot of the card. At the shown height of -225 it spans from 129 to 225 below the
    // card.
    content.Anchors({0.5f, 1}, {0.5f, 1}).Pivot({0.5f, 0}).Position({0, 0}).Size({320, 96});
    content.Group(0);
    // Created without a label text or click action; the buy button component supplies both in its
    // Initialize.
    engine::UiBuilder button = content.AddButton("BuyButton", "", {}, BuyColour);
    button.Stretch();
    VehicleSelectorCardBuyButtonUI::Parts buyParts{
        button.Get<engine::Button>(), button.Object().FindChild("Label")->GetComponent<engine::Text>(),
        content.Get<engine::RectTransform>(), content.Get<engine::CanvasGroup>()};
    parts.BuyButtonContainer = &buyContainer.Object();
    parts.BuyButton = &buyContainer.Add<VehicleSelectorCardBuyButtonUI>(services, buyParts);

    // Added last because Parts is passed by value: a pointer filled in after this line would not
    // reach the card.
    return card.Add<VehicleSelectorCardUI>(services, parts);
}

} // namespace QMX::Hud

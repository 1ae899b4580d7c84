/*
 * Turns awarded premium items into running time. An award multiplies the amount by the duration,
 * then either extends the boost button's status tracker or creates an expiring global effect from
 * a fixed table. Initialize creates the tracker and has to run before the button is awarded or its
 * tracker is asked for. From then on Tick drives the tracker, and the save and load signals carry
 * its expiry to and from the save model; the effects' remaining time is not written here.
 */
#include "premium/inventory/PremiumItemData.hpp"

#include <array>
#include <stdexcept>

#include "core/resources/SharedResources.hpp"
#include "core/time/TimedStatusSystem.hpp"
#include "economy/effects/EffectAddress.hpp"
#include "economy/effects/IEffect.hpp"
#include "economy/effects/IEffectFactory.hpp"
#include "persistence/records/RootRecords.hpp"
#include "persistence/store/PersistenceSignals.hpp"
#include "premium/offers/PremiumTime.hpp"
#include "ui/localisation/Translations.hpp"
#include "ui/localisation/Translator.hpp"

namespace QMX::Premium {

namespace {

using Core::PremiumIds::Item;

// One row of the table AwardItem searches: the item it serves and the effect to create for it.
// Each row has its own owner id, so a repeated award meets the running effect of the same item and
// not that of another.
struct ItemEffect
{
    Item Id;
    const char* OwnerId;
    Core::ApplicableGameProperty Property;
    Core::EffectValueType ValueType;
    // Read together with ValueType: the same number means something else as a Percentage than as a
    // Flat amount.
    float Value;
};

// The boost button is not here: it is the status tracker's time.
constexpr std::array ItemEffects{
    ItemEffect{Item::VehicleBoostPower, PremiumItemData::PremiumTapBoostEffectOwnerId,
               Core::ApplicableGameProperty::VehicleTapBoostStrengthIncrease, Core::EffectValueType::Percentage, 0.5f},
    ItemEffect{Item::FortuneTellerRate, PremiumItemData::PremiumDoubleFortuneTellerOwnerId,
               Core::ApplicableGameProperty::FortuneTellerSpawnRateIncrease, Core::EffectValueType::Percentage, 1.0f},
    ItemEffect{Item::CarsSpeed, PremiumItemData::PremiumCarsSpeedEffectOwnedId,
               Core::ApplicableGameProperty::CarVehiclesSpeedIncrease, Core::EffectValueType::Percentage, 0.5f},
    ItemEffect{Item::PlanesSpeed, PremiumItemData::PremiumPlanesSpeedEffectOwnedId,
               Core::ApplicableGameProperty::PlaneVehiclesSpeedIncrease, Core::EffectValueType::Percentage, 0.5f},
    ItemEffect{Item::ExtractorsSpeed, PremiumItemData::PremiumExtractorsSpeedEffectOwnedId,
               Core::ApplicableGameProperty::ExtractionSpeedIncrease, Core::EffectValueType::Percentage, 0.5f},
    ItemEffect{Item::ProcessorsSpeed, PremiumItemData::PremiumProcessorSpeedEffectOwnedId,
               Core::ApplicableGameProperty::ProductionSpeedIncrease, Core::EffectValueType::Percentage, 0.5f},
    ItemEffect{Item::MaxFortuneTellers, PremiumItemData::PremiumMaxFortuneTellersOwnedId,
               Core::ApplicableGameProperty::MaxFortuneTellersIncrease, Core::EffectValueType::Flat, 1.0f},
};

// The switch has no default, so a compiler that warns about unhandled enumerators points here when
// an item is added. A value outside the cases ends in the throw.
const UI::TranslationEntry& ItemName(Item item)
{
    using T = UI::Translations;
    switch (item) {
    case Item::VehicleBoostButton:
        return T::PremiumProductNameVehicleBoosterButton;
    case Item::VehicleBoostPower:
        return T::PremiumProductStrongerVehicleBoostName;
    case Item::FortuneTellerRate:
        return T::PremiumProductMoreFortuneTellersName;
    case Item::CarsSpeed:
        return T::PremiumProductCarSpeed;
    case Item::PlanesSpeed:
        return T::PremiumProductPlaneSpeed;
    case Item::ExtractorsSpeed:
        return T::PremiumProductExtractorSpeedName;
    case Item::ProcessorsSpeed:
        return T::PremiumProductProcessorSpeedName;
    case Item::MaxFortuneTellers:
        return T::PremiumProductMaxFortuneTellersName;
    }
    throw std::out_of_range("item");
}

} // namespace

PremiumItemData::PremiumItemData(engine::SignalBus& bus, Core::ITimedStatusSystem& statuses,
                                 Economy::IEffectFactory& effects, Core::ISharedResources& resources,
                                 const engine::IDeviceClock& clock)
    : bus_(bus), statuses_(statuses), effects_(effects), resources_(resources), clock_(clock)
{}

PremiumItemData::~PremiumItemData() = default;

void PremiumItemData::Initialize()
{
    // The tracker is made here and not in the constructor, so tracker_ is null until this line has
    // run.
    tracker_ = std::make_unique<Core::StatusTracker>(
        "VehicleBoostButton", resources_.GetSharedSprite("PremiumItemVehicleBoostButton").Emoji(), clock_);
    statuses_.RegisterTracker(*tracker_);
    onSave_ = bus_.Subscribe<Persistence::SaveSignal>([this](const Persistence::SaveSignal& signal) {
        Persistence::SaveModel* model = signal.Model();
        if (!model) return;
        // A fresh record replaces the model's earlier one on each save, so a field added to it
        // must be filled here too or its value is lost.
        auto timings = Persistence::Box<Persistence::PremiumTimingsSaveModel>::Make();
        timings->PremiumVehicleBoostFeatures =
            Persistence::Box<Persistence::PremiumVehicleBoostFeaturesSaveModel>::Make();
        // The moment of expiry is saved, not the seconds left, so the boost also runs out while
        // the game is closed.
        timings->PremiumVehicleBoostFeatures->VehicleBoostButtonExpirationTimeUtc =
            ToSaveTime(tracker_->ExpirationTime());
        model->PremiumTimingsSaveModel = std::move(timings);
    });
    onLoad_ = bus_.Subscribe<Persistence::LoadSignal>([this](const Persistence::LoadSignal& signal) {
        Persistence::SaveModel* model = signal.Model();
        // A save from before the premium timers keeps the button expired.
        if (!model || !model->PremiumTimingsSaveModel || !model->PremiumTimingsSaveModel->PremiumVehicleBoostFeatures)
            return;
        // Sets the expiry outright where AwardItem adds to it, so loading the same save twice does
        // not lengthen the boost.
        tracker_->OverrideTime(FromSaveTime(
            model->PremiumTimingsSaveModel->PremiumVehicleBoostFeatures->VehicleBoostButtonExpirationTimeUtc));
    });
}

void PremiumItemData::Tick()
{
    if (tracker_) tracker_->Update();
}

void PremiumItemData::Dispose()
{
    // Both handlers capture this object, so they must not outlive its use. The tracker itself
    // stays until the object is destroyed, which keeps references to it valid after this call.
    onSave_ = {};
    onLoad_ = {};
}

void PremiumItemData::AwardItem(Core::PremiumIds::Item item, int32_t amount, double duration)
{
    // Three items of 3600 seconds each give one stretch of 10800 seconds.
    const double seconds = amount * duration;
    // The button has no row in ItemEffects, so it must be handled before the search, which would
    // otherwise end in the throw.
    if (item == Item::VehicleBoostButton) {
        tracker_->AddTime(seconds);
        return;
    }
    // For example, CarsSpeed with amount 2 and duration 600 finds its row and makes a
    // CarVehiclesSpeedIncrease effect of 0.5 that runs for 1200 seconds.
    for (const ItemEffect& e : ItemEffects) {
        if (e.Id != item) continue;
        Economy::EffectPtr effect = effects_.CreateEffect(
            e.OwnerId, Economy::EffectAddress(e.Property, e.ValueType, Core::EffectTargetType::Global, ""), e.Value);
        // The running time is set before the effect is registered, so the effect system receives
        // it with its end already known.
        effect->MakeExpirable(seconds);
        // The effect system lengthens a running effect of the same owner and value instead of adding a second.
        effect->RegisterEffect(false);
        return;
    }
    // Reached for an item that is neither the button nor in the table. A new item therefore needs
    // a row there as well as a name in ItemName.
    throw std::out_of_range("item");
}

std::string PremiumItemData::GetItemName(Core::PremiumIds::Item item) const
{
    return UI::Translator::GetTranslation(ItemName(item));
}

} // namespace QMX::Premium

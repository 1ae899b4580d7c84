/*
 * Implements the currency, diamond, experience, premium item and vehicle rewards on top of the
 * shared id, amount and rarity. Each one holds the services it was built with, uses them to
 * describe itself, and passes its payout to one of them in ApplyReward. Experience without a
 * receiver and cars need a region: they are granted at once when exactly one region is active, and
 * otherwise park themselves in the waiting room, which later calls ApplyInCurrentRegion. Snapshots
 * copy the shared fields first and then the ones particular to the kind.
 */
#include "economy/rewards/RewardKinds.hpp"

#include <cmath>

#include "core/resources/SharedResources.hpp"
#include "core/shared/Errors.hpp"
#include "core/shared/IdGenerator.hpp"
#include "economy/currencies/CurrencyDefinitions.hpp"
#include "economy/currencies/CurrencySystem.hpp"
#include "economy/rewards/RegionalRewardWaitingRoom.hpp"
#include "economy/shared/IWorldRegions.hpp"
#include "engine/l10n/Localization.hpp"
#include "engine/log/Log.hpp"
#include "engine/signals/SignalBus.hpp"

namespace QMX::Economy {

namespace {

const engine::Logger kLog{"Rewards"};

// Gives an empty icon when there are no shared resources, so a reward can be built without them.
std::string SharedSprite(Core::ISharedResources* shared, const std::string& key)
{
    return shared ? shared->GetSharedSprite(key).Emoji() : std::string{};
}

// Hides the concrete save model behind the base type; the factory finds the concrete type again by
// dynamic cast when loading.
template <class Save> Persistence::Union<Persistence::RewardSaveBase> AsUnion(Save save)
{
    return Persistence::Union<Persistence::RewardSaveBase>(Persistence::Box<Save>(std::move(save)));
}

// Yields a pointer that shares ownership with the existing owners, so the waiting room can keep
// the reward alive. The reward must already be held by a shared_ptr, as the factory's make_shared
// ensures; otherwise shared_from_this throws.
template <class T> std::shared_ptr<IRegionalReward> SelfAsRegional(T& reward)
{
    return std::dynamic_pointer_cast<IRegionalReward>(reward.shared_from_this());
}

} // namespace

float ScaleRewardAmount(float amount, float increase)
{
    // The increase is a fraction. At 0.25, an amount of 10 gives 12.5 and rounds to 12, while 30
    // gives 37.5 and rounds to 38.
    const float scaled = (1.0f + increase) * amount;
    return std::nearbyint(scaled); // the default rounding mode rounds half to even
}

// Any state other than Inactive counts as active. Zero regions and two or more both give false,
// and the reward then waits for the player's choice.
bool HasSingleActiveRegion(const IWorldRegions& world)
{
    int active = 0;
    for (const StrategicRegionInfo& region : world.StrategicRegions())
        if (region.RegionState != Core::RegionState::Inactive) ++active;
    return active == 1;
}

// ---- currency ------------------------------------------------------------------------------------------------

CurrencyReward::CurrencyReward(CurrencyRewardServices services, Core::CurrencyType type, float amount,
                               Core::CurrencyDepositReason reason)
    : RewardBase(amount), services_(services), type_(type), reason_(reason)
{
    // Diamonds have their own reward with a grant reason and a claim, so a new currency reward may
    // not hold them.
    if (type == Core::CurrencyType::Premium)
        throw Core::InvalidOperationError(
            "Use PremiumCurrencyReward for diamonds reward instead of regular CurrencyReward");
}

// Leaves out the premium check, so that a save holding diamonds still loads; ApplyReward handles
// that case.
CurrencyReward::CurrencyReward(CurrencyRewardServices services, const Persistence::CurrencyRewardSaveModel& save)
    : RewardBase(save), services_(services), type_(save.CurrencyType), reason_(save.DepositReason)
{}

std::string CurrencyReward::RewardIcon() const
{
    return CurrencyPresentation::GetCurrencyIcon(type_, services_.Definitions);
}

std::string CurrencyReward::DisplayShortName() const
{
    // Falls back to a fixed English word, where Description falls back to an empty string.
    if (!services_.Localization) return "Currency";
    return CurrencyPresentation::GetCurrencyName(type_, *services_.Localization);
}

std::string CurrencyReward::Description() const
{
    if (!services_.Localization) return {};
    return CurrencyPresentation::GetCurrencyDescription(type_, *services_.Localization);
}

// Diamonds are cut to a whole number and granted with the reward's id as the claim, so 12.7 would
// grant 12. Other currencies are deposited with their fraction intact.
void CurrencyReward::ApplyReward()
{
    if (type_ == Core::CurrencyType::Premium) {
        // Only a reward read from an old save can hold diamonds: they go to the premium shop.
        services_.Premium.GrantDiamonds(static_cast<int32_t>(Amount()), Core::DiamondGrantReason::StashContent, Id(),
                                        [](bool) {});
        return;
    }
    services_.Currencies.Deposit(type_, Amount(), reason_, -1);
}

// Returns the concrete model, which GetSaveSnapshot wraps for callers that know only the base
// type.
Persistence::CurrencyRewardSaveModel CurrencyReward::GetSave() const
{
    Persistence::CurrencyRewardSaveModel save;
    WriteBase(save);
    save.CurrencyType = type_;
    save.DepositReason = reason_;
    return save;
}

Persistence::Union<Persistence::RewardSaveBase> CurrencyReward::GetSaveSnapshot() const
{
    return AsUnion(GetSave());
}

// ---- diamonds ------------------------------------------------------------------------------------------------

PremiumCurrencyReward::PremiumCurrencyReward(PremiumCurrencyRewardServices services, int32_t diamonds,
                                             Core::DiamondGrantReason reason)
    : RewardBase(static_cast<float>(diamonds)), services_(services), reason_(reason),
      shortName_(TranslateMain(services.Localization, "CurrencyNameDiamonds"))
{}

// A missing claim becomes an empty string, which GetSaveSnapshot turns back into a missing one.
// The short name is translated once, at construction.
PremiumCurrencyReward::PremiumCurrencyReward(PremiumCurrencyRewardServices services,
                                             const Persistence::PremiumCurrencyRewardSaveModel& save)
    : RewardBase(save), services_(services), reason_(save.GrantReason), claim_(save.Claim.value_or(std::string{})),
      shortName_(TranslateMain(services.Localization, "CurrencyNameDiamonds"))
{}

std::string PremiumCurrencyReward::RewardIcon() const
{
    return SharedSprite(services_.SharedResources, "PremiumSharedIcon");
}

std::string PremiumCurrencyReward::Description() const
{
    if (!services_.Localization) return {};
    return CurrencyPresentation::GetCurrencyDescription(Core::CurrencyType::Premium, *services_.Localization);
}

// The outcome arrives through the callback, which logs a refusal. It captures nothing, so it may
// run after this reward is gone.
void PremiumCurrencyReward::ApplyReward()
{
    services_.Premium.GrantDiamonds(static_cast<int32_t>(Amount()), reason_, Claim(), [](bool granted) {
        if (!granted)
            kLog.Error("PremiumCurrencyReward failed to grant premium currency on application. Something went wrong "
                       "with online API.");
    });
}

Persistence::Union<Persistence::RewardSaveBase> PremiumCurrencyReward::GetSaveSnapshot() const
{
    Persistence::PremiumCurrencyRewardSaveModel save;
    WriteBase(save);
    save.GrantReason = reason_;
    // Written only when there is one, so a reward without a claim saves the field as absent and
    // not as an empty text.
    if (!claim_.empty()) save.Claim = claim_;
    return AsUnion(std::move(save));
}

// ---- experience ----------------------------------------------------------------------------------------------

ExperienceReward::ExperienceReward(RegionalRewardServices services, float amount, std::optional<std::string> receiverId)
    : RewardBase(amount), services_(services), receiverId_(std::move(receiverId)),
      shortName_(TranslateMain(services.Localization, "ExperienceName"))
{}

ExperienceReward::ExperienceReward(RegionalRewardServices services, const Persistence::ExperienceRewardSaveModel& save)
    : RewardBase(save), services_(services), receiverId_(save.ReceiverId),
      shortName_(TranslateMain(services.Localization, "ExperienceName"))
{}

std::string ExperienceReward::RewardIcon() const
{
    return SharedSprite(services_.SharedResources, "ExperienceSharedIcon");
}

std::string ExperienceReward::Description() const
{
    return TranslateMain(services_.Localization, "RewardDescriptionExperience");
}

// The signal carries a whole number and the cast drops any fraction. Amounts from
// CreateExperienceReward are already rounded, so 125.0 is sent as 125.
void ExperienceReward::Grant(const std::string& receiverId)
{
    services_.Bus.Fire(ExperienceGrantedSignal{static_cast<int32_t>(Amount()), receiverId});
}

// A named receiver gets the experience directly, whatever the regions are. Without one, a single
// active region leads to an immediate grant, while none or three would send the reward to the
// waiting room. Applying it again while it waits throws there, because its id is already known.
void ExperienceReward::ApplyReward()
{
    if (receiverId_) {
        Grant(*receiverId_);
        return;
    }
    if (HasSingleActiveRegion(services_.World))
        ApplyInCurrentRegion();
    else
        services_.WaitingRoom.AddToInventory(SelfAsRegional(*this));
}

void ExperienceReward::ApplyInCurrentRegion()
{
    const std::optional<int32_t> current = services_.World.CurrentRegionId();
    // Thrown before the signal is fired, so a reward used from the waiting room is neither granted
    // nor removed.
    if (!current) throw Core::InvalidOperationError("There is no current region to receive the experience.");
    // Receivers are named by text, so the region's number is first turned into its generated id.
    Grant(Core::IdGenerator::GenerateRegionId(*current));
}

Persistence::ExperienceRewardSaveModel ExperienceReward::GetSave() const
{
    Persistence::ExperienceRewardSaveModel save;
    // The id is saved as well, so the waiting room's read flags, which are keyed by id, still
    // match after a load.
    WriteBase(save);
    save.ReceiverId = receiverId_;
    return save;
}

Persistence::Union<Persistence::RewardSaveBase> ExperienceReward::GetSaveSnapshot() const
{
    return AsUnion(GetSave());
}

// ---- premium items -------------------------------------------------------------------------------------------

std::string_view PremiumItemName(Core::PremiumIds::Item item)
{
    using Core::PremiumIds::Item;
    switch (item) {
    case Item::VehicleBoostButton:
        return "VehicleBoostButton";
    case Item::VehicleBoostPower:
        return "VehicleBoostPower";
    case Item::FortuneTellerRate:
        return "FortuneTellerRate";
    case Item::CarsSpeed:
        return "CarsSpeed";
    case Item::PlanesSpeed:
        return "PlanesSpeed";
    case Item::ExtractorsSpeed:
        return "ExtractorsSpeed";
    case Item::ProcessorsSpeed:
        return "ProcessorsSpeed";
    case Item::MaxFortuneTellers:
        return "MaxFortuneTellers";
    }
    // Reached by a value outside the listed items, such as one read from a save; RewardIcon takes
    // the empty name as the sign to throw.
    return {};
}

// The count is kept in the base's float, exact for whole numbers up to 16,777,216, and is cast
// back to an integer when applied.
PremiumItemReward::PremiumItemReward(PremiumItemRewardServices services, Core::PremiumIds::Item item, int32_t amount,
                                     double duration)
    : RewardBase(static_cast<float>(amount)), services_(services), item_(item), duration_(duration)
{}

PremiumItemReward::PremiumItemReward(PremiumItemRewardServices services,
                                     const Persistence::PremiumItemRewardSaveModel& save)
    : RewardBase(save), services_(services), item_(save.Item), duration_(save.Duration)
{}

std::string PremiumItemReward::RewardIcon() const
{
    const std::string_view name = PremiumItemName(item_);
    if (name.empty()) throw Core::ArgumentOutOfRangeError("item");
    // The name is part of the sprite key, so CarsSpeed looks up "PremiumItemCarsSpeed"; changing a
    // name above changes the sprite that is asked for.
    return SharedSprite(services_.SharedResources, "PremiumItem" + std::string(name));
}

// Replaces the base's amount label with the duration.
std::string PremiumItemReward::DisplayValue() const
{
    return FormatDurationLabel(duration_, services_.Localization);
}

std::string PremiumItemReward::DisplayShortName() const
{
    return services_.Items.GetItemName(item_);
}

std::string PremiumItemReward::Description() const
{
    // Shown under the item's name in its tooltip: how long one item lasts.
    return DisplayShortName() + " · " + FormatDurationLabel(duration_, services_.Localization);
}

void PremiumItemReward::ApplyReward()
{
    services_.Items.AwardItem(item_, static_cast<int32_t>(Amount()), duration_);
}

Persistence::Union<Persistence::RewardSaveBase> PremiumItemReward::GetSaveSnapshot() const
{
    Persistence::PremiumItemRewardSaveModel save;
    WriteBase(save);
    save.Item = item_;
    save.Duration = duration_;
    return AsUnion(std::move(save));
}

// ---- vehicles ------------------------------------------------------------------------------------------------

VehicleReward::VehicleReward(VehicleRewardServices services, std::string vehicleId)
    : RewardBase(1.0f), services_(services), vehicleId_(std::move(vehicleId))
{}

// The amount comes from the save, while a new vehicle reward sets it to 1. A missing vehicle id
// becomes an empty string.
VehicleReward::VehicleReward(VehicleRewardServices services, const Persistence::VehicleRewardSaveModel& save)
    : RewardBase(save), services_(services), vehicleId_(save.VehicleId.value_or(std::string{}))
{}

// The record is fetched again on each call, as the reward keeps nothing of the vehicle but its id.
std::string VehicleReward::RewardIcon() const
{
    return services_.Vehicles.GetTransporter(vehicleId_).Icon;
}

std::string VehicleReward::DisplayShortName() const
{
    return services_.Vehicles.GetTransporter(vehicleId_).Name;
}

// The notice is set apart by a blank line and shown at 75% size.
std::string VehicleReward::Description() const
{
    return services_.Vehicles.GetTransporter(vehicleId_).Description + "\n\n<size=75%>" +
           TranslateMain(services_.Localization, "RewardDescriptionVehicleNotice") + "</size>";
}

void VehicleReward::ApplyReward()
{
    // The type is neither stored in the reward nor saved, so it has to be looked up before the
    // route can be chosen.
    const TransporterRewardInfo transporter = services_.Vehicles.GetTransporter(vehicleId_);
    switch (transporter.Type) {
    case Core::VehicleType::Plane:
        // Planes are granted without a region, so they skip the region count and the waiting room.
        services_.Vehicles.GrantPlane(vehicleId_);
        return;
    case Core::VehicleType::Car:
        if (HasSingleActiveRegion(services_.World))
            ApplyInCurrentRegion();
        else
            services_.WaitingRoom.AddToInventory(SelfAsRegional(*this));
        return;
    }
    // Reached when the type is neither plane nor car; nothing has been granted by then.
    throw Core::ArgumentOutOfRangeError("Type");
}

// Called from ApplyReward when one region is active, or by the waiting room for the region the
// player is in. Without a current region it throws before granting, so a waiting car stays in the
// room.
void VehicleReward::ApplyInCurrentRegion()
{
    const std::optional<int32_t> current = services_.World.CurrentRegionId();
    if (!current) throw Core::InvalidOperationError("There is no current region to receive the vehicle.");
    services_.Vehicles.GrantCar(*current, vehicleId_);
}

Persistence::Union<Persistence::RewardSaveBase> VehicleReward::GetSaveSnapshot() const
{
    Persistence::VehicleRewardSaveModel save;
    WriteBase(save);
    save.VehicleId = vehicleId_;
    return AsUnion(std::move(save));
}

} // namespace QMX::Economy

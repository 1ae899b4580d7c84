/*
 * Turns an effect into the icon, short name and description text that are shown for it. A fixed
 * table maps a game property to keys of the "Effects" string table, and RowOf is the single way
 * into it for lookups by property. A description is chosen in steps: special owners first, then a
 * matching override, then the standard entry, with a separate format for percentage extraction
 * amounts. There is no state apart from a completeness check of the table that runs on first use.
 */
#include "economy/effects/EffectDescriptionResolver.hpp"

#include <cmath>

#include "core/resources/SharedResources.hpp"
#include "core/shared/Errors.hpp"
#include "core/util/NumbersFormat.hpp"
#include "engine/l10n/Localization.hpp"

namespace QMX::Economy {

namespace {

using P = ApplicableGameProperty;

// The string-table keys of one game property. They are keys, not texts: Entry pairs them with the
// "Effects" table, and the localization turns them into words.
struct Row
{
    P Property;
    const char* ShortName;
    const char* Description;
    const char* SingleDescription; // for one object; null where the standard entry serves both
};

// Row order has no meaning as long as a property appears once, since RowOf returns the first
// match. Two properties may share a short name, as CollectionBasicBoxChance and
// ProcessingCommonBoxChance do. A new property needs a row here, or the first lookup of any
// property throws.
constexpr Row Rows[] = {
    {P::ExtractionSpeedIncrease, "EffectShortNameExtractionSpeedIncrease", "ExtractionSpeedIncreaseGeneric",
     "ExtractionSpeedIncreaseSingle"},
    {P::ExtractionAmountIncrease, "EffectShortNameExtractionAmountIncrease", "ExtractionAmountIncrease", nullptr},
    {P::ProductionSpeedIncrease, "EffectShortNameProductionSpeed", "ProductionSpeedIncrease",
     "ProductionSpeedIncreaseSingle"},
    {P::ExperienceRewardIncrease, "EffectShortNameExperienceRewardsIncrease", "ExperienceRewardIncrease", nullptr},
    {P::CurrencyRewardIncrease, "EffectShortNameCurrencyRewardIncrease", "CurrencyRewardIncrease", nullptr},
    {P::VehicleSpeedBoostIncrease, "EffectShortNameVehicleSpeedBoostIncrease", "SpeedBoostIncrease", nullptr},
    {P::VehiclesSpeedIncrease, "EffectShortNameVehiclesSpeedIncrease", "VehicleSpeedIncrease", nullptr},
    {P::CarVehiclesSpeedIncrease, "EffectShortNameCarVehiclesSpeedIncrease", "CarVehicleSpeedIncrease", nullptr},
    {P::PlaneVehiclesSpeedIncrease, "EffectShortNamePlaneVehiclesSpeedIncrease", "PlaneVehicleSpeedIncrease", nullptr},
    {P::StorageBufferSize, "EffectShortNameStorageBufferSize", "BufferSizeIncrease", nullptr},
    {P::JobQueueSizeIncrease, "EffectShortNameJobQueueSizeIncrease", "ProcessorJobQueueIncrease", nullptr},
    {P::AutoUnloadTickAmount, "EffectShortNameAutoUnloadTickAmount", "AutoUnloadAmountFlatIncrease", nullptr},
    {P::AutoUnloadSpeedIncrease, "EffectShortNameAutoUnloadSpeedIncrease", "AutoUnloadSpeedIncrease", nullptr},
    {P::FortuneTellerSpawnRateIncrease, "EffectShortNameFortuneTellerSpawnRateIncrease",
     "FortuneTellerPremiumSpawnRate", nullptr},
    {P::VehicleTapBoostStrengthIncrease, "EffectShortNameVehicleTapBoostStrengthIncrease",
     "VehicleTapBoostStrengthIncrease", nullptr},
    {P::CollectionBasicBoxChance, "EffectShortNameBasicBoxChance", "CollectionBasicBoxChance", nullptr},
    {P::LuckyCollectionChance, "EffectShortNameLuckyCollectionChance", "LuckyCollectionChance", nullptr},
    {P::BufferAutoTransferChance, "EffectShortNameBufferAutoTransferChance", "BufferAutoTransferChance", nullptr},
    {P::CollectionRareBoxChance, "EffectShortNameRareBoxChance", "CollectionRareBoxChance", nullptr},
    {P::BoxBonusCertificateChance, "EffectShortNameBoxBonusCertificateChance", "BoxBonusCertificateChance", nullptr},
    {P::CollectionMinigameSkipChance, "EffectShortNameCollectionMinigameSkipChance", "CollectionMinigameSkipChance",
     nullptr},
    {P::ProcessingCommonBoxChance, "EffectShortNameBasicBoxChance", "ProductionBasicBoxChance", nullptr},
    {P::ProcessingRareBoxChance, "EffectShortNameRareBoxChance", "ProductionRareBoxChance", nullptr},
    {P::ProcessorDoubleProductionChance, "EffectShortNameProcessorDoubleProductionChance",
     "ProcessorDoubleProductionChance", nullptr},
    {P::BoxBonusLandChance, "EffectShortNameBoxBonusLandChance", "BoxBonusLandChance", nullptr},
    {P::BoxBonusBusinessPointsChance, "EffectShortNameBoxBonusBusinessPointChance", "BoxBonusBusinessPointChance",
     nullptr},
    {P::FuelStationRandomTapBoostChance, "EffectShortNameFuelStationRandomTapBoostChance",
     "FuelStationRandomTapBoostChance", nullptr},
    {P::FuelStationTapBoostDurationIncrease, "EffectShortNameFuelStationTapBoostDurationIncrease",
     "FuelStationTapBoostDurationIncrease", nullptr},
    {P::MaxPlanesOnMissionIncrease, "EffectShortNameMaxPlanesOnMissionIncrease", "MaxPlanesOnMissionIncrease", nullptr},
    {P::MaxBasicOrdersIncrease, "EffectShortNameMaxBasicOrdersIncrease", "MaxBasicOrdersIncrease", nullptr},
    {P::MaxStandardOrdersIncrease, "EffectShortNameMaxStandardOrdersIncrease", "MaxStandardOrdersIncrease", nullptr},
    {P::MaxGreaterOrdersIncrease, "EffectShortNameMaxGreaterOrdersIncrease", "MaxGreaterOrdersIncrease", nullptr},
    {P::MaxCarsOnMissionIncrease, "EffectShortNameMaxCarsOnMissionIncrease", "MaxCarsOnMissionIncrease", nullptr},
    {P::MaxOwnedMinivanCountIncrease, "EffectShortNameMaxOwnedMinivanCountIncrease", "MaxOwnedMinivanCountIncrease",
     nullptr},
    {P::MaxOwnedVanCountIncrease, "EffectShortNameMaxOwnedVanCountIncrease", "MaxOwnedVanCountIncrease", nullptr},
    {P::MaxOwnedTruckCountIncrease, "EffectShortNameMaxOwnedTruckCountIncrease", "MaxOwnedTrucksCountIncrease",
     nullptr},
    {P::MaxOwnedSemiTruckCountIncrease, "EffectShortNameMaxOwnedSemiTruckCountIncrease",
     "MaxOwnedSemiTruckCountIncrease", nullptr},
    {P::MaxOwnedPlanesCountIncrease, "EffectShortNameMaxOwnedPlanesCountIncrease", "MaxOwnedPlanesCountIncrease",
     nullptr},
    {P::MaxFortuneTellersIncrease, "EffectShortNameMaxFortuneTellersIncrease", "MaxFortuneTellersIncrease", nullptr},
    {P::ProcessorTripleProductionChance, "EffectShortNameProcessorTripleProductionChance",
     "ProcessorTripleProductionChance", nullptr},
    {P::ProcessorInputRefundChance, "EffectShortNameProcessorInputRefundChance", "ProcessorInputRefundChanceChance",
     nullptr},
    {P::BoxBonusExtractionSpeedIncrease, "EffectShortNameBoxBonusExtractionSpeedIncrease",
     "BoxBonusExtractionSpeedIncrease", nullptr},
    {P::BoxBonusProcessorSpeedIncrease, "EffectShortNameBoxBonusProcessorSpeedIncrease",
     "BoxBonusProcessorSpeedIncrease", nullptr},
};

// Links an effect owner's id to the key of the shared sprite whose emoji replaces the effect's own
// icon.
struct SpecialOwner
{
    const char* OwnerId;
    const char* SpriteKey;
};

// These ids are compared with OwnerId() as exact text, so they must stay equal to the ids under
// which the effects are created.
constexpr SpecialOwner SpecialOwners[] = {
    {"AdStackBuffSystem", "AdStackingEffectIcon"},
    {"PremiumTapBoostEffectOwner", "PremiumItemVehicleBoostPower"},
    {"PremiumDoubleFortuneTellerOwner", "PremiumItemFortuneTellerRate"},
    {"PremiumCarsSpeedEffectOwner", "PremiumItemCarsSpeed"},
    {"PremiumPlanesSpeedEffectOwner", "PremiumItemPlanesSpeed"},
    {"PremiumExtractorsSpeedEffectOwner", "PremiumItemExtractorsSpeed"},
    {"PremiumProcessorSpeedEffectOwner", "PremiumItemProcessorsSpeed"},
};

// The two owners below also have description texts of their own. Their ids repeat entries of
// SpecialOwners and must change together with them; otherwise the icon and the description would
// follow different rules.
constexpr std::string_view AdStackOwner = "AdStackBuffSystem";
constexpr std::string_view DoubleFortuneTellerOwner = "PremiumDoubleFortuneTellerOwner";

/// Every property has a row: a property added without texts is found on the first use.
const Row& RowOf(P property, const char* parameter)
{
    // The check runs once, on the first call, and compares the whole property list with the table,
    // so a missing row shows up even if another property was asked for. If it throws, the static
    // stays uninitialised and the next call checks again.
    static const bool complete = [] {
        for (P p : AllApplicableGameProperties) {
            bool found = false;
            for (const Row& row : Rows)
                found = found || row.Property == p;
            if (!found)
                throw Core::ArgumentOutOfRangeError("gameProperty",
                                                    "No effect texts for " + std::string(EnumName(p)) + ".");
        }
        return true;
    }();
    (void)complete;
    // A value outside the enum, for example one cast from a bad number, passes the completeness
    // check but matches no row. It ends in the throw below, which names the caller's parameter and
    // the number.
    for (const Row& row : Rows)
        if (row.Property == property) return row;
    throw Core::ArgumentOutOfRangeError(parameter, "No effect texts for game property " +
                                                       std::to_string(static_cast<int>(property)) + ".");
}

LocalizedString Entry(std::string_view key)
{
    // Both views are copied into strings, so the result does not depend on the lifetime of the key
    // passed in.
    return {std::string(EffectDescriptionResolver::EffectsTable), std::string(key)};
}

} // namespace

std::string EffectDescriptionResolver::GetEffectIcon(const IEffect& effect, Core::ISharedResources* shared)
{
    // Without shared resources even a special owner falls through to the effect's own icon.
    if (shared)
        for (const SpecialOwner& owner : SpecialOwners)
            if (effect.OwnerId() == owner.OwnerId) return shared->GetSharedSprite(owner.SpriteKey).Emoji();
    return effect.EffectIcon();
}

LocalizedString EffectDescriptionResolver::GetEffectShortNameString(Core::ApplicableGameProperty property)
{
    // The short name does not depend on value type or target, so a flat and a percentage effect of
    // the same property share it.
    return Entry(RowOf(property, "gameProperty").ShortName);
}

std::string EffectDescriptionResolver::GetEffectShortName(Core::ApplicableGameProperty property,
                                                          const engine::Localization& texts)
{
    // Going through GetEffectShortNameString keeps the shown text and the returned key on the same
    // table row.
    const LocalizedString entry = GetEffectShortNameString(property);
    return texts.Get(entry.Table, entry.Entry);
}

LocalizedString EffectDescriptionResolver::GetStandardEffectDescriptionString(Core::ApplicableGameProperty property,
                                                                              Core::EffectTargetType targetType)
{
    const Row& row = RowOf(property, "gameProperty");
    // Both conditions are needed: a property without a single-object text uses its general entry
    // for a specific object too. ExtractionSpeedIncrease gives "ExtractionSpeedIncreaseSingle" for
    // one object and "ExtractionSpeedIncreaseGeneric" for a global effect, while StorageBufferSize
    // gives "BufferSizeIncrease" for both.
    if (targetType == Core::EffectTargetType::SpecificObjectId && row.SingleDescription)
        return Entry(row.SingleDescription);
    return Entry(row.Description);
}

std::string EffectDescriptionResolver::FormatPercentageString(const IEffect& effect, float value)
{
    // Only the value type is taken from the effect; the number is the caller's, so a value other
    // than the effect's own can be formatted the same way. A percentage of 0.25 is formatted as 25
    // with "%" added, while a flat 0.25 is formatted as it is.
    if (effect.EffectAddress().EffectValueType() == Core::EffectValueType::Percentage)
        return Core::NumbersFormat::FormatNumber(value * 100.0f) + "%";
    return Core::NumbersFormat::FormatNumber(value);
}

std::string EffectDescriptionResolver::GetEffectDescription(const IEffect& effect,
                                                            std::span<const EffectDescriptionOverride> overrides,
                                                            const engine::Localization& texts)
{
    // Special owners are settled before the overrides are looked at, so an override cannot change
    // their texts. The ad-stack text is given the fixed AdStackDescribedPercent instead of the
    // effect's value.
    if (effect.OwnerId() == AdStackOwner)
        return texts.Format(MainTable, "AdStackingEffectDescription", AdStackDescribedPercent);
    if (effect.OwnerId() == DoubleFortuneTellerOwner)
        return texts.Get(EffectsTable, "PremiumEffectDoubleFortuneTellerSpawnRate");

    // An override has to match both value type and property; the target type plays no part. The
    // first match wins, so the order of the span matters when two overrides cover the same pair.
    const EffectAddress& address = effect.EffectAddress();
    const EffectDescriptionOverride* chosen = nullptr;
    for (const EffectDescriptionOverride& o : overrides)
        if (o.EffectValueType() == address.EffectValueType() &&
            o.ApplicableGameProperty() == address.ApplicableGameProperty()) {
            chosen = &o;
            break;
        }
    // The standard entry is looked up only when no override matched, so the throw for a property
    // without a row can happen only on that path.
    const LocalizedString entry =
        chosen ? chosen->EffectDescription()
               : GetStandardEffectDescriptionString(address.ApplicableGameProperty(), address.EffectTargetType());

    // Only the percentage form is split into whole units and a fraction. A flat amount increase
    // takes the general path at the end. In this branch the override supplies just the icon, and
    // the entry is the fixed "ExtractionAmountIncrease".
    if (address.EffectValueType() == Core::EffectValueType::Percentage &&
        address.ApplicableGameProperty() == Core::ApplicableGameProperty::ExtractionAmountIncrease) {
        // An amount increase as a fraction of whole units: 2.5 is two units, and one more every second cycle.
        std::string icon;
        // Without an override, or with one that has no arguments, the icon stays an empty text. If
        // a first argument is present it must hold a string; another kind throws.
        if (chosen && !chosen->CustomArguments().empty()) {
            const auto* text = std::get_if<std::string>(&chosen->CustomArguments()[0].Value());
            if (!text) throw Core::InvalidOperationError("Unable to cast the product icon of the override to a text.");
            icon = *text;
        }
        const float v = effect.EffectValue();
        const float whole = std::floor(v);
        const float fraction = std::fmod(v, 1.0f);
        // The inverse is the number of cycles per extra unit: 3.25 gives whole 3, fraction 0.25
        // and inverse 4. A whole value such as 3 has fraction 0, and the test then yields 0
        // instead of dividing by zero.
        const float inverse = fraction > 0 ? 1.0f / fraction : 0.0f;
        // The string entry relies on this argument order: whole units, icon, cycles per extra
        // unit, fraction.
        return texts.Format(EffectsTable, "ExtractionAmountIncrease", whole, icon, inverse, fraction);
    }

    // The formatted value must stay the first argument, as the custom arguments of an override are
    // written to follow it.
    std::vector<engine::LogValue> args{engine::LogValue::From(FormatPercentageString(effect, effect.EffectValue()))};
    if (chosen) args.insert(args.end(), chosen->CustomArguments().begin(), chosen->CustomArguments().end());
    return texts.Get(entry.Table, entry.Entry, args);
}

// Collects keys straight from the table without RowOf, so it works even when a property has no row
// yet. Keys shared by two rows appear twice in the result.
std::vector<LocalizedString> EffectDescriptionResolver::AllEntries()
{
    std::vector<LocalizedString> entries;
    for (const Row& row : Rows) {
        entries.push_back(Entry(row.ShortName));
        entries.push_back(Entry(row.Description));
        if (row.SingleDescription) entries.push_back(Entry(row.SingleDescription));
    }
    // No row holds this key, so it has to be added by hand to be part of the check.
    entries.push_back(Entry("ExtractionSpeedIncrease"));
    // The next two belong to the special owners in GetEffectDescription and are not in the table
    // either. The ad-stack text lives in MainTable, which is why it does not go through Entry.
    entries.push_back(Entry("PremiumEffectDoubleFortuneTellerSpawnRate"));
    entries.push_back({std::string(MainTable), "AdStackingEffectDescription"});
    return entries;
}

} // namespace QMX::Economy

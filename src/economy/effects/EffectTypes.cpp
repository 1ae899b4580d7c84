/*
 * Converts the effect enumerations to their names and the property and value type back again.
 * Names are the single source of truth: IsDefined asks EnumName whether a value has one, and the
 * parsers compare against the same texts. An unknown value gives an empty name and an unknown name
 * gives no value, so callers must check the result.
 */
#include "economy/effects/EffectTypes.hpp"

#include <utility>

namespace QMX::Economy {

namespace {

using P = ApplicableGameProperty;

// The texts are what ParseApplicableGameProperty accepts, so changing one changes the input it
// understands. Row order has no effect on results, as lookups compare values or texts and do not
// index.
constexpr std::pair<P, std::string_view> PropertyNames[] = {
    {P::ExtractionSpeedIncrease, "ExtractionSpeedIncrease"},
    {P::ExtractionAmountIncrease, "ExtractionAmountIncrease"},
    {P::ProductionSpeedIncrease, "ProductionSpeedIncrease"},
    {P::ExperienceRewardIncrease, "ExperienceRewardIncrease"},
    {P::CurrencyRewardIncrease, "CurrencyRewardIncrease"},
    {P::VehicleSpeedBoostIncrease, "VehicleSpeedBoostIncrease"},
    {P::VehiclesSpeedIncrease, "VehiclesSpeedIncrease"},
    {P::CarVehiclesSpeedIncrease, "CarVehiclesSpeedIncrease"},
    {P::PlaneVehiclesSpeedIncrease, "PlaneVehiclesSpeedIncrease"},
    {P::StorageBufferSize, "StorageBufferSize"},
    {P::JobQueueSizeIncrease, "JobQueueSizeIncrease"},
    {P::AutoUnloadTickAmount, "AutoUnloadTickAmount"},
    {P::AutoUnloadSpeedIncrease, "AutoUnloadSpeedIncrease"},
    {P::FortuneTellerSpawnRateIncrease, "FortuneTellerSpawnRateIncrease"},
    {P::VehicleTapBoostStrengthIncrease, "VehicleTapBoostStrengthIncrease"},
    {P::CollectionBasicBoxChance, "CollectionBasicBoxChance"},
    {P::LuckyCollectionChance, "LuckyCollectionChance"},
    {P::BufferAutoTransferChance, "BufferAutoTransferChance"},
    {P::CollectionRareBoxChance, "CollectionRareBoxChance"},
    {P::BoxBonusCertificateChance, "BoxBonusCertificateChance"},
    {P::CollectionMinigameSkipChance, "CollectionMinigameSkipChance"},
    {P::ProcessingCommonBoxChance, "ProcessingCommonBoxChance"},
    {P::ProcessingRareBoxChance, "ProcessingRareBoxChance"},
    {P::ProcessorDoubleProductionChance, "ProcessorDoubleProductionChance"},
    {P::BoxBonusLandChance, "BoxBonusLandChance"},
    {P::BoxBonusBusinessPointsChance, "BoxBonusBusinessPointsChance"},
    {P::FuelStationRandomTapBoostChance, "FuelStationRandomTapBoostChance"},
    {P::FuelStationTapBoostDurationIncrease, "FuelStationTapBoostDurationIncrease"},
    {P::MaxPlanesOnMissionIncrease, "MaxPlanesOnMissionIncrease"},
    {P::MaxBasicOrdersIncrease, "MaxBasicOrdersIncrease"},
    {P::MaxStandardOrdersIncrease, "MaxStandardOrdersIncrease"},
    {P::MaxGreaterOrdersIncrease, "MaxGreaterOrdersIncrease"},
    {P::MaxCarsOnMissionIncrease, "MaxCarsOnMissionIncrease"},
    {P::MaxOwnedMinivanCountIncrease, "MaxOwnedMinivanCountIncrease"},
    {P::MaxOwnedVanCountIncrease, "MaxOwnedVanCountIncrease"},
    {P::MaxOwnedTruckCountIncrease, "MaxOwnedTruckCountIncrease"},
    {P::MaxOwnedSemiTruckCountIncrease, "MaxOwnedSemiTruckCountIncrease"},
    {P::MaxOwnedPlanesCountIncrease, "MaxOwnedPlanesCountIncrease"},
    {P::MaxFortuneTellersIncrease, "MaxFortuneTellersIncrease"},
    {P::ProcessorTripleProductionChance, "ProcessorTripleProductionChance"},
    {P::ProcessorInputRefundChance, "ProcessorInputRefundChance"},
    {P::BoxBonusExtractionSpeedIncrease, "BoxBonusExtractionSpeedIncrease"},
    {P::BoxBonusProcessorSpeedIncrease, "BoxBonusProcessorSpeedIncrease"},
};
// Stops the build when a property is added to the full list but not here. It compares sizes only,
// so a repeated row or a misspelled text gets past it.
static_assert(std::size(PropertyNames) == AllApplicableGameProperties.size());

} // namespace

std::string_view EnumName(ApplicableGameProperty value)
{
    for (const auto& [property, name] : PropertyNames)
        if (property == value) return name;
    // Reached by a number cast to the enumeration that has no row above. The names returned are
    // views of string literals, so they stay valid for the whole run.
    return {};
}

std::string_view EnumName(EffectValueType value)
{
    switch (value) {
    case EffectValueType::Percentage:
        return "Percentage";
    case EffectValueType::Flat:
        return "Flat";
    }
    // An enumeration can hold a number outside its named values, so the switch may match no case;
    // the empty view then makes IsDefined false.
    return {};
}

std::string_view EnumName(EffectTargetType value)
{
    switch (value) {
    case EffectTargetType::Global:
        return "Global";
    case EffectTargetType::SpecificObjectId:
        return "SpecificObjectId";
    }
    return {};
}

bool IsDefined(ApplicableGameProperty value)
{
    return !EnumName(value).empty();
}

bool IsDefined(EffectValueType value)
{
    return !EnumName(value).empty();
}

bool IsDefined(EffectTargetType value)
{
    return !EnumName(value).empty();
}

std::optional<ApplicableGameProperty> ParseApplicableGameProperty(std::string_view name)
{
    // Compares the whole text, case included: "StorageBufferSize" is found, "storagebuffersize" is
    // not. An empty name matches no row.
    for (const auto& [property, text] : PropertyNames)
        if (text == name) return property;
    return std::nullopt;
}

std::optional<EffectValueType> ParseEffectValueType(std::string_view name)
{
    // Goes through the list of types and asks EnumName for each, so a new type needs both a list
    // entry and a case there before it can be parsed.
    for (EffectValueType type : AllEffectValueTypes)
        if (EnumName(type) == name) return type;
    return std::nullopt;
}

} // namespace QMX::Economy

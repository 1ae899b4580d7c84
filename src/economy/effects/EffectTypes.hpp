#pragma once

/// The vocabulary of effects: the game properties they modify, their value and target types, by name and
/// number, and a small set of properties.

#include <array>
#include <cstdint>
#include <initializer_list>
#include <optional>
#include <string>
#include <string_view>

#include "core/shared/SharedEnums.hpp"

namespace QMX::Economy {

using Core::ApplicableGameProperty;
using Core::EffectTargetType;
using Core::EffectValueType;

/// Every game property, ascending by number (the order the enumeration lists them in).
inline constexpr std::array<ApplicableGameProperty, 43> AllApplicableGameProperties = {
    ApplicableGameProperty::ExtractionSpeedIncrease,
    ApplicableGameProperty::ExtractionAmountIncrease,
    ApplicableGameProperty::ProductionSpeedIncrease,
    ApplicableGameProperty::ExperienceRewardIncrease,
    ApplicableGameProperty::CurrencyRewardIncrease,
    ApplicableGameProperty::VehicleSpeedBoostIncrease,
    ApplicableGameProperty::VehiclesSpeedIncrease,
    ApplicableGameProperty::CarVehiclesSpeedIncrease,
    ApplicableGameProperty::PlaneVehiclesSpeedIncrease,
    ApplicableGameProperty::StorageBufferSize,
    ApplicableGameProperty::JobQueueSizeIncrease,
    ApplicableGameProperty::AutoUnloadTickAmount,
    ApplicableGameProperty::AutoUnloadSpeedIncrease,
    ApplicableGameProperty::FortuneTellerSpawnRateIncrease,
    ApplicableGameProperty::VehicleTapBoostStrengthIncrease,
    ApplicableGameProperty::CollectionBasicBoxChance,
    ApplicableGameProperty::LuckyCollectionChance,
    ApplicableGameProperty::BufferAutoTransferChance,
    ApplicableGameProperty::CollectionRareBoxChance,
    ApplicableGameProperty::BoxBonusCertificateChance,
    ApplicableGameProperty::CollectionMinigameSkipChance,
    ApplicableGameProperty::ProcessingCommonBoxChance,
    ApplicableGameProperty::ProcessingRareBoxChance,
    ApplicableGameProperty::ProcessorDoubleProductionChance,
    ApplicableGameProperty::BoxBonusLandChance,
    ApplicableGameProperty::BoxBonusBusinessPointsChance,
    ApplicableGameProperty::FuelStationRandomTapBoostChance,
    ApplicableGameProperty::FuelStationTapBoostDurationIncrease,
    ApplicableGameProperty::MaxPlanesOnMissionIncrease,
    ApplicableGameProperty::MaxBasicOrdersIncrease,
    ApplicableGameProperty::MaxStandardOrdersIncrease,
    ApplicableGameProperty::MaxGreaterOrdersIncrease,
    ApplicableGameProperty::MaxCarsOnMissionIncrease,
    ApplicableGameProperty::MaxOwnedMinivanCountIncrease,
    ApplicableGameProperty::MaxOwnedVanCountIncrease,
    ApplicableGameProperty::MaxOwnedTruckCountIncrease,
    ApplicableGameProperty::MaxOwnedSemiTruckCountIncrease,
    ApplicableGameProperty::MaxOwnedPlanesCountIncrease,
    ApplicableGameProperty::MaxFortuneTellersIncrease,
    ApplicableGameProperty::ProcessorTripleProductionChance,
    ApplicableGameProperty::ProcessorInputRefundChance,
    ApplicableGameProperty::BoxBonusExtractionSpeedIncrease,
    ApplicableGameProperty::BoxBonusProcessorSpeedIncrease,
};

/// Both value types, by number.
inline constexpr std::array<EffectValueType, 2> AllEffectValueTypes = {EffectValueType::Percentage,
                                                                       EffectValueType::Flat};

/// The member name, or empty for a number outside the enumeration.
std::string_view EnumName(ApplicableGameProperty value);
std::string_view EnumName(EffectValueType value);
std::string_view EnumName(EffectTargetType value);

/// The member name, or the number for a value outside the enumeration (a save may hold one).
template <class E> std::string NameOrNumber(E value)
{
    const std::string_view name = EnumName(value);
    return name.empty() ? std::to_string(static_cast<int32_t>(value)) : std::string(name);
}

/// Whether the number is a member of the enumeration (saves and definition files store numbers).
bool IsDefined(ApplicableGameProperty value);
bool IsDefined(EffectValueType value);
bool IsDefined(EffectTargetType value);

/// The member of that exact name (case-sensitive); none for anything else, numbers included.
std::optional<ApplicableGameProperty> ParseApplicableGameProperty(std::string_view name);
std::optional<EffectValueType> ParseEffectValueType(std::string_view name);

/// How a route's length is measured; the speed zones of fuel stations report road changes with it.
enum class DistanceCalculationMode : int32_t
{
    Driving = 0,
    Flying = 1,
};

/// A set of game properties as bits (every property number is below 64), cheap to copy and to test.
class ApplicableGamePropertySet
{
public:
    constexpr ApplicableGamePropertySet() = default;
    constexpr ApplicableGamePropertySet(std::initializer_list<ApplicableGameProperty> properties)
    {
        for (ApplicableGameProperty p : properties)
            Insert(p);
    }

    constexpr void Insert(ApplicableGameProperty property) { bits_ |= Bit(property); }
    constexpr void Erase(ApplicableGameProperty property) { bits_ &= ~Bit(property); }
    constexpr bool Contains(ApplicableGameProperty property) const { return (bits_ & Bit(property)) != 0; }
    constexpr bool Empty() const { return bits_ == 0; }
    constexpr uint64_t Bits() const { return bits_; }
    constexpr bool operator==(const ApplicableGamePropertySet&) const = default;

private:
    static constexpr uint64_t Bit(ApplicableGameProperty property)
    {
        const auto n = static_cast<uint32_t>(property);
        return n < 64 ? uint64_t{1} << n : 0;
    }
    uint64_t bits_ = 0;
};

} // namespace QMX::Economy

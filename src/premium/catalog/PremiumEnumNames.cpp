/*
 * Translates shop enumerations to text and back by scanning small constant tables, so both
 * directions share one spelling. EnumName goes from value to text and gives an empty view when no
 * row matches; ParseEnumName goes from text to value and gives nothing when no row matches.
 * Currencies and progress unlocks have no name table here: their text comes from
 * Economy::EnumName, and parsing tries candidate values until one has the wanted name.
 */
#include "premium/catalog/PremiumEnumNames.hpp"

#include <array>
#include <utility>

#include "economy/shared/EnumNames.hpp"

namespace QMX::Premium {

namespace {

using Core::PremiumIds::Item;

// N must equal the number of rows. Too many rows fail to compile, but too few leave trailing pairs
// with value zero and an empty name, and parsing an empty string would then find one.
template <class E, size_t N> using NameTable = std::array<std::pair<E, std::string_view>, N>;

// A member without a row here has an empty name and cannot be parsed, so a new member needs its
// row added. The same holds for the name tables below.
constexpr NameTable<Item, 8> ItemNames{{
    {Item::VehicleBoostButton, "VehicleBoostButton"},
    {Item::VehicleBoostPower, "VehicleBoostPower"},
    {Item::FortuneTellerRate, "FortuneTellerRate"},
    {Item::CarsSpeed, "CarsSpeed"},
    {Item::PlanesSpeed, "PlanesSpeed"},
    {Item::ExtractorsSpeed, "ExtractorsSpeed"},
    {Item::ProcessorsSpeed, "ProcessorsSpeed"},
    {Item::MaxFortuneTellers, "MaxFortuneTellers"},
}};

constexpr NameTable<PremiumItemExpiration, 3> ExpirationNames{{
    {PremiumItemExpiration::Consumable, "Consumable"},
    {PremiumItemExpiration::Timed, "Timed"},
    {PremiumItemExpiration::Permanent, "Permanent"},
}};

constexpr NameTable<PremiumProductDescriptionType, 3> DescriptionNames{{
    {PremiumProductDescriptionType::Textual, "Textual"},
    {PremiumProductDescriptionType::StashContents, "StashContents"},
    {PremiumProductDescriptionType::Grant, "Grant"},
}};

constexpr NameTable<Core::SpecialOfferGroup, 4> GroupNames{{
    {Core::SpecialOfferGroup::Ungrouped, "Ungrouped"},
    {Core::SpecialOfferGroup::PlayerPoke, "PlayerPoke"},
    {Core::SpecialOfferGroup::VehiclePacks, "VehiclePacks"},
    {Core::SpecialOfferGroup::UtilBuffs, "UtilBuffs"},
}};

// Spellings differ from the notification table below in places: IndustrialPackage and
// ReturningPlayerPack here are IndustrialPack and ReturningPack there, so text for one cannot be
// parsed as the other.
constexpr NameTable<Core::SpecialOfferWindowVariant, 6> WindowNames{{
    {Core::SpecialOfferWindowVariant::StarterPack, "StarterPack"},
    {Core::SpecialOfferWindowVariant::VehiclePack, "VehiclePack"},
    {Core::SpecialOfferWindowVariant::TarotPack, "TarotPack"},
    {Core::SpecialOfferWindowVariant::FlashSale, "FlashSale"},
    {Core::SpecialOfferWindowVariant::ReturningPlayerPack, "ReturningPlayerPack"},
    {Core::SpecialOfferWindowVariant::IndustrialPackage, "IndustrialPackage"},
}};

constexpr NameTable<Core::NotificationVariant, 8> NotificationNames{{
    {Core::NotificationVariant::Regular, "Regular"},
    {Core::NotificationVariant::VehiclePack, "VehiclePack"},
    {Core::NotificationVariant::TarotPack, "TarotPack"},
    {Core::NotificationVariant::FlashSale, "FlashSale"},
    {Core::NotificationVariant::ActiveManagerPack, "ActiveManagerPack"},
    {Core::NotificationVariant::IndustrialPack, "IndustrialPack"},
    {Core::NotificationVariant::StarterPack, "StarterPack"},
    {Core::NotificationVariant::ReturningPack, "ReturningPack"},
}};

constexpr NameTable<UI::SpecialOfferHotTriggerType, 3> TriggerNames{{
    {UI::SpecialOfferHotTriggerType::LowDiamonds, "LowDiamonds"},
    {UI::SpecialOfferHotTriggerType::NoVehicles, "NoVehicles"},
    {UI::SpecialOfferHotTriggerType::RealMoneyPurchaseCompleted, "RealMoneyPurchaseCompleted"},
}};

// The candidates tried when a currency name is parsed. For a currency left out of this list
// EnumName still asks the economy for its text, but parsing never finds it.
constexpr std::array<Core::CurrencyType, 7> Currencies{Core::CurrencyType::Money,          Core::CurrencyType::Medals,
                                                       Core::CurrencyType::BusinessPoints, Core::CurrencyType::Lands,
                                                       Core::CurrencyType::Certificates,   Core::CurrencyType::Premium,
                                                       Core::CurrencyType::AdTickets};

// Returns a view of a string literal from the table, so it stays valid for the whole run of the
// program.
template <class E, size_t N> std::string_view NameOf(const NameTable<E, N>& table, E value)
{
    for (const auto& [member, name] : table)
        if (member == value) return name;
    return {};
}

// Compares exactly, case included: "Timed" gives a member where "timed" gives none.
template <class E, size_t N> std::optional<E> ValueOf(const NameTable<E, N>& table, std::string_view name)
{
    for (const auto& [member, memberName] : table)
        if (memberName == name) return member;
    return std::nullopt;
}

} // namespace

std::string_view EnumName(Item value)
{
    return NameOf(ItemNames, value);
}
std::string_view EnumName(PremiumItemExpiration value)
{
    return NameOf(ExpirationNames, value);
}
std::string_view EnumName(PremiumProductDescriptionType value)
{
    return NameOf(DescriptionNames, value);
}
std::string_view EnumName(Core::SpecialOfferGroup value)
{
    return NameOf(GroupNames, value);
}
std::string_view EnumName(Core::SpecialOfferWindowVariant value)
{
    return NameOf(WindowNames, value);
}
std::string_view EnumName(Core::NotificationVariant value)
{
    return NameOf(NotificationNames, value);
}
std::string_view EnumName(UI::SpecialOfferHotTriggerType value)
{
    return NameOf(TriggerNames, value);
}
std::string_view EnumName(Core::CurrencyType value)
{
    return Economy::EnumName(value);
}

// The enumeration appears only in the return type, so callers must name it as the template
// argument. A type without a specialization has no body to link against.
template <> std::optional<Item> ParseEnumName<Item>(std::string_view name)
{
    return ValueOf(ItemNames, name);
}
template <> std::optional<PremiumItemExpiration> ParseEnumName<PremiumItemExpiration>(std::string_view name)
{
    return ValueOf(ExpirationNames, name);
}
template <>
std::optional<PremiumProductDescriptionType> ParseEnumName<PremiumProductDescriptionType>(std::string_view name)
{
    return ValueOf(DescriptionNames, name);
}
template <> std::optional<Core::SpecialOfferGroup> ParseEnumName<Core::SpecialOfferGroup>(std::string_view name)
{
    return ValueOf(GroupNames, name);
}
template <>
std::optional<Core::SpecialOfferWindowVariant> ParseEnumName<Core::SpecialOfferWindowVariant>(std::string_view name)
{
    return ValueOf(WindowNames, name);
}
template <> std::optional<Core::NotificationVariant> ParseEnumName<Core::NotificationVariant>(std::string_view name)
{
    return ValueOf(NotificationNames, name);
}
template <>
std::optional<UI::SpecialOfferHotTriggerType> ParseEnumName<UI::SpecialOfferHotTriggerType>(std::string_view name)
{
    return ValueOf(TriggerNames, name);
}
template <> std::optional<Core::CurrencyType> ParseEnumName<Core::CurrencyType>(std::string_view name)
{
    // Asks the economy for each name in turn, so both directions follow its spelling.
    for (Core::CurrencyType type : Currencies)
        if (Economy::EnumName(type) == name) return type;
    return std::nullopt;
}
template <> std::optional<Core::ProgressUnlockType> ParseEnumName<Core::ProgressUnlockType>(std::string_view name)
{
    // The flags are numbered with gaps; every member lies below 256.
    for (int32_t v = 0; v < 256; ++v) {
        const auto type = static_cast<Core::ProgressUnlockType>(v);
        // Numbers in the gaps have an empty name. The emptiness test keeps an empty input from
        // matching the first of them.
        if (!Economy::EnumName(type).empty() && Economy::EnumName(type) == name) return type;
    }
    return std::nullopt;
}

} // namespace QMX::Premium

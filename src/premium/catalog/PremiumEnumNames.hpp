#pragma once

/// The names of the premium shop's enumerations, as the catalog files and the validation messages spell them.

#include <optional>
#include <string_view>

#include "core/contracts/Premium.hpp"
#include "core/shared/SharedEnums.hpp"
#include "premium/catalog/PremiumCatalogDefinition.hpp"
#include "ui/dialogs/DialogWindows.hpp"

namespace QMX::Premium {

/// The member name, or empty for a value outside the enumeration.
std::string_view EnumName(Core::PremiumIds::Item value);
std::string_view EnumName(PremiumItemExpiration value);
std::string_view EnumName(PremiumProductDescriptionType value);
std::string_view EnumName(Core::SpecialOfferGroup value);
std::string_view EnumName(Core::SpecialOfferWindowVariant value);
std::string_view EnumName(Core::NotificationVariant value);
std::string_view EnumName(UI::SpecialOfferHotTriggerType value);
/// Currencies by the economy's names.
std::string_view EnumName(Core::CurrencyType value);

/// The member of that name, or none.
template <class E> std::optional<E> ParseEnumName(std::string_view name);
template <> std::optional<Core::PremiumIds::Item> ParseEnumName<Core::PremiumIds::Item>(std::string_view name);
template <> std::optional<PremiumItemExpiration> ParseEnumName<PremiumItemExpiration>(std::string_view name);
template <>
std::optional<PremiumProductDescriptionType> ParseEnumName<PremiumProductDescriptionType>(std::string_view name);
template <> std::optional<Core::SpecialOfferGroup> ParseEnumName<Core::SpecialOfferGroup>(std::string_view name);
template <>
std::optional<Core::SpecialOfferWindowVariant> ParseEnumName<Core::SpecialOfferWindowVariant>(std::string_view name);
template <> std::optional<Core::NotificationVariant> ParseEnumName<Core::NotificationVariant>(std::string_view name);
template <>
std::optional<UI::SpecialOfferHotTriggerType> ParseEnumName<UI::SpecialOfferHotTriggerType>(std::string_view name);
template <> std::optional<Core::CurrencyType> ParseEnumName<Core::CurrencyType>(std::string_view name);
template <> std::optional<Core::ProgressUnlockType> ParseEnumName<Core::ProgressUnlockType>(std::string_view name);

} // namespace QMX::Premium

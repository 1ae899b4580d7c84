#pragma once

/// Replaces the caret tags of shop texts: currency icons everywhere, and values of the grant a text describes
/// (its currency total and list, its first item's duration, its number of reward boxes).

#include <optional>
#include <string>

#include "premium/catalog/PremiumCatalogDefinition.hpp"

namespace QMX::Economy {
struct CurrencyDescriptor;
}

namespace QMX::Premium {

class PremiumStringFormatter
{
public:
    enum class Mode : int32_t
    {
        Emoji = 0,
        SpriteTags = 1,
    };

    static constexpr std::string_view CurrencyCountTag = "^CURRENCY:$COUNT^";
    static constexpr std::string_view CurrencyListTag = "^CURRENCY:$LIST^";
    static constexpr std::string_view ItemDurationTag = "^ITEM:$DURATION^";
    static constexpr std::string_view StashCountTag = "^STASH:$COUNT^";
    static constexpr std::string_view ErrorText = "<ERROR>";
    static constexpr std::string_view InfiniteText = "<INF>";
    static constexpr std::string_view MissingIconText = "<MISSING ICON>";

    /// None stays none. Without a grant the value tags stay as written. A mode outside the two throws
    /// Core::ArgumentOutOfRangeError on "mode".
    static std::optional<std::string> Format(const std::optional<std::string>& text, Mode mode,
                                             const PremiumGrantDefinition* grant);
    static std::string Format(std::string text, Mode mode, const PremiumGrantDefinition* grant);

    static std::string GetTag(const Economy::CurrencyDescriptor& descriptor, Mode mode);

    static std::string FormatCurrencyAmountTag(std::string text, const PremiumGrantDefinition& grant);
    static std::string FormatCurrencyListTag(std::string text, Mode mode, const PremiumGrantDefinition& grant);
    static std::string FormatItemDurationTag(std::string text, const PremiumGrantDefinition& grant);
    static std::string FormatStashCountTag(std::string text, const PremiumGrantDefinition& grant);
};

} // namespace QMX::Premium

/*
 * Turns amounts into short display text: a number is scaled and given a letter by size, and a
 * price puts an icon tag in front of it. The currency overload looks up the tag and passes it to
 * the overload that takes any tag.
 */
#include "core/util/NumbersFormat.hpp"

#include "core/geometry/scene/TextSpriteUtils.hpp"
#include "core/util/Cultures.hpp"
#include "engine/text/NetFormat.hpp"

namespace QMX::Core {

std::string NumbersFormat::FormatNumber(float n)
{
    const auto& culture = Cultures::Current();
    // The largest limit is tested first, since a billion also passes the smaller ones. Thousands
    // shorten only from 10'000: 12'500 becomes 12.5 with "k", while 9'500 is printed undivided.
    if (n >= 1'000'000'000.f) return engine::FormatFloat(n / 1'000'000'000.f, "#######0.##", culture) + "B";
    if (n >= 1'000'000.f) return engine::FormatFloat(n / 1'000'000.f, "#######0.##", culture) + "M";
    if (n >= 10'000.f) return engine::FormatFloat(n / 1'000.f, "#######0.##", culture) + "k";
    return engine::FormatFloat(n, "###0.##", culture);
}

std::string NumbersFormat::FormatCurrencyPrice(float amount, CurrencyType currencyType)
{
    return FormatCurrencyPrice(amount, GetInTextIconForCurrency(currencyType));
}

std::string NumbersFormat::FormatCurrencyPrice(float amount, std::string_view iconTag)
{
    // The no-break space keeps icon and number on the same line when text wraps.
    return std::string(iconTag) + "\u00A0" + FormatNumber(amount);
}

std::string NumbersFormat::GetInTextIconForCurrency(CurrencyType currencyType)
{
    auto sprite = [](std::string_view name) { return TextSpriteUtils::BuildSpriteTag("TextIcons", name); };
    switch (currencyType) {
    case CurrencyType::Money:
        return sprite("coin");
    case CurrencyType::BusinessPoints:
        return sprite("bp");
    case CurrencyType::Lands:
        return sprite("land");
    case CurrencyType::Certificates:
        return sprite("certificate");
    case CurrencyType::Premium:
        return sprite("premium");
    case CurrencyType::AdTickets:
        return sprite("adticket");
    case CurrencyType::Medals:
        return "<medals icon missing on atlas>";
    }
    // A value that matches no case yields an empty tag, so its price starts with the no-break
    // space.
    return {};
}

} // namespace QMX::Core

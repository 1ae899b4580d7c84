/*
 * Fills in the caret tags of shop texts in two stages. Currency icon tags are replaced first, as
 * emoji or sprite tags by mode; then, if a grant is given, each value tag found in the text is
 * replaced by a figure worked out from that grant. The helper for a value tag replaces all its
 * occurrences and puts a visible error text in place when the grant's list it reads is empty.
 */
#include "premium/catalog/PremiumStringFormatter.hpp"

#include "core/shared/Errors.hpp"
#include "core/util/NumbersFormat.hpp"
#include "core/util/TimeFormatter.hpp"
#include "economy/currencies/CurrencyDefinitions.hpp"
#include "engine/log/Log.hpp"
#include "premium/catalog/PremiumEnumNames.hpp"

namespace QMX::Premium {

namespace {

const engine::Logger kLog{"PremiumStringFormatter"};

// Searching resumes after the inserted text, so a replacement that contains the tag cannot loop
// forever. The tag must not be empty, since an empty one matches at every position.
std::string ReplaceAll(std::string text, std::string_view tag, const std::string& replacement)
{
    for (size_t at = text.find(tag); at != std::string::npos; at = text.find(tag, at + replacement.size()))
        text.replace(at, tag.size(), replacement);
    return text;
}

// Rejects numbers cast to Mode that match neither member; later code can then treat anything but
// Emoji as sprite tags.
void CheckMode(PremiumStringFormatter::Mode mode)
{
    if (mode != PremiumStringFormatter::Mode::Emoji && mode != PremiumStringFormatter::Mode::SpriteTags)
        throw Core::ArgumentOutOfRangeError("mode");
}

} // namespace

std::string PremiumStringFormatter::GetTag(const Economy::CurrencyDescriptor& descriptor, Mode mode)
{
    CheckMode(mode);
    return mode == Mode::Emoji ? std::string(descriptor.Emoji) : descriptor.SpriteTag();
}

std::optional<std::string> PremiumStringFormatter::Format(const std::optional<std::string>& text, Mode mode,
                                                          const PremiumGrantDefinition* grant)
{
    if (!text) return std::nullopt;
    return Format(*text, mode, grant);
}

std::string PremiumStringFormatter::Format(std::string text, Mode mode, const PremiumGrantDefinition* grant)
{
    CheckMode(mode);
    text = Economy::CurrencyDescriptors::ReplaceCaretTags(std::move(text), mode == Mode::SpriteTags);
    if (!grant) return text;
    if (text.find(CurrencyCountTag) != std::string::npos) text = FormatCurrencyAmountTag(std::move(text), *grant);
    if (text.find(CurrencyListTag) != std::string::npos) text = FormatCurrencyListTag(std::move(text), mode, *grant);
    if (text.find(ItemDurationTag) != std::string::npos) text = FormatItemDurationTag(std::move(text), *grant);
    if (text.find(StashCountTag) != std::string::npos) text = FormatStashCountTag(std::move(text), *grant);
    return text;
}

std::string PremiumStringFormatter::FormatCurrencyAmountTag(std::string text, const PremiumGrantDefinition& grant)
{
    if (grant.Currencies.empty()) return ReplaceAll(std::move(text), CurrencyCountTag, std::string(ErrorText));
    // Amounts are added whatever their currency: 100 of one and 50 of another add up to 150.
    int64_t sum = 0;
    for (const auto& currency : grant.Currencies)
        sum += currency.Amount;
    return ReplaceAll(std::move(text), CurrencyCountTag, Core::NumbersFormat::FormatNumber(static_cast<float>(sum)));
}

std::string PremiumStringFormatter::FormatCurrencyListTag(std::string text, Mode mode,
                                                          const PremiumGrantDefinition& grant)
{
    if (grant.Currencies.empty()) return ReplaceAll(std::move(text), CurrencyListTag, std::string(ErrorText));
    std::string list;
    for (const auto& currency : grant.Currencies) {
        std::string icon;
        if (const Economy::CurrencyDescriptor* descriptor = Economy::CurrencyDescriptors::Find(currency.CurrencyType)) {
            icon = GetTag(*descriptor, mode);
        } else {
            // A currency without a descriptor still gets its entry in the list, with a placeholder
            // where the icon belongs.
            kLog.Error("Missing currency icon for {Currency}", EnumName(currency.CurrencyType));
            icon = MissingIconText;
        }
        if (!list.empty()) list += ", ";
        list += Core::NumbersFormat::FormatCurrencyPrice(static_cast<float>(currency.Amount), icon);
    }
    return ReplaceAll(std::move(text), CurrencyListTag, list);
}

std::string PremiumStringFormatter::FormatItemDurationTag(std::string text, const PremiumGrantDefinition& grant)
{
    if (grant.Items.empty()) return ReplaceAll(std::move(text), ItemDurationTag, std::string(ErrorText));
    const auto& first = grant.Items.front();
    // Only the first item counts. The duration is kept in hours and formatted from seconds, so 1.5
    // becomes 5400; items that do not expire by time show the infinite text.
    const std::string duration = first.Expiration == PremiumItemExpiration::Timed
                                     ? Core::TimeFormatter::SecondsToShortTimeString(first.ItemDuration * 3600.0)
                                     : std::string(InfiniteText);
    return ReplaceAll(std::move(text), ItemDurationTag, duration);
}

std::string PremiumStringFormatter::FormatStashCountTag(std::string text, const PremiumGrantDefinition& grant)
{
    // Counts list entries, not distinct boxes: the same box listed twice counts as 2.
    if (grant.DropStashes.empty()) return ReplaceAll(std::move(text), StashCountTag, std::string(ErrorText));
    return ReplaceAll(std::move(text), StashCountTag, std::to_string(grant.DropStashes.size()));
}

} // namespace QMX::Premium

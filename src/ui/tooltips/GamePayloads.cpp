/*
 * Turns game objects into the icon, header and text strings a tooltip asks for, computing them
 * anew on each call instead of storing them. Currency and building payloads hold references, so
 * what they refer to must outlive them; reward and premium item payloads share ownership and give
 * empty strings when the pointer is null. The product payload supplies only an icon and refuses
 * the other two.
 */
#include "ui/tooltips/GamePayloads.hpp"

#include "core/contracts/Premium.hpp"
#include "core/shared/Errors.hpp"
#include "core/util/NumbersFormat.hpp"
#include "economy/currencies/CurrencyDefinitions.hpp"
#include "economy/products/IProductDefinitions.hpp"
#include "economy/rewards/GameReward.hpp"
#include "mapobjects/definitions/BuildingDefinitions.hpp"
#include "ui/localisation/Translations.hpp"
#include "ui/localisation/Translator.hpp"

namespace QMX::UI {

namespace {
constexpr const char* NoticeColour = "<color=#90E1EA>";
}

std::string CurrencyTooltipPayload::Icon() const
{
    return Economy::CurrencyPresentation::GetCurrencyIcon(currency_, definitions_);
}

std::string CurrencyTooltipPayload::Header() const
{
    return Economy::CurrencyPresentation::GetCurrencyName(currency_, texts_);
}

std::string CurrencyTooltipPayload::Text() const
{
    return Economy::CurrencyPresentation::GetCurrencyDescription(currency_, texts_);
}

std::string GameRewardTooltipPayload::Icon() const
{
    if (!Reward) return {};
    // A box's icon is a drawing's path; the tooltip draws emoji only, so a gift stands in.
    std::string icon = Reward->RewardIcon();
    // The slash is the whole test: "Sprites/box" becomes the gift, while an emoji passes through
    // unchanged.
    return icon.find('/') != std::string::npos ? std::string("🎁") : icon;
}

std::string GameRewardTooltipPayload::Header() const
{
    if (!Reward) return {};
    return Reward->DisplayShortName() + " (" + Core::NumbersFormat::FormatNumber(Reward->Amount()) + ")";
}

std::string GameRewardTooltipPayload::Text() const
{
    return Reward ? Reward->Description() : std::string();
}

std::string PremiumContentItemTooltipPayload::Icon() const
{
    return Item ? Item->ItemIcon() : std::string();
}

std::string PremiumContentItemTooltipPayload::Header() const
{
    return Item ? Item->Name() : std::string();
}

std::string PremiumContentItemTooltipPayload::Text() const
{
    if (!Item) return {};
    std::string text = Item->Description();
    // The notice depends on the optional holding a value, not on its size, so an item without a
    // duration shows its description alone. The size tag opens before the colour tag and closes
    // after it, keeping the two properly nested.
    if (const std::optional<int32_t> days = Item->DurationDays())
        text += "\n\n<size=85%>" + std::string(NoticeColour) +
                Translator::Get(Translations::ItemDurationNotice, *days, Item->Name()) + "</color></size>";
    return text;
}

std::string BuildingDefinitionTooltipPayload::Icon() const
{
    return definition_.Icon();
}

std::string BuildingDefinitionTooltipPayload::Header() const
{
    return definition_.TranslatedName();
}

std::string BuildingDefinitionTooltipPayload::Text() const
{
    // The special kind is the default, kept by any definition that is neither extractor nor
    // processor. Subtype and notice are switched together so that the label and the closing
    // explanation describe the same kind.
    const TranslationEntry* subtype = &Translations::BuildingSubtypeSpecial;
    const TranslationEntry* notice = &Translations::BuildingDescriptionSpecialNotice;
    if (dynamic_cast<const MapObjects::ProductExtractorBuildingDefinition*>(&definition_)) {
        subtype = &Translations::BuildingSubtypeExtractor;
        notice = &Translations::BuildingDescriptionExtractorNotice;
    } else if (dynamic_cast<const MapObjects::ProductProcessorBuildingDefinition*>(&definition_)) {
        subtype = &Translations::BuildingSubtypeProcessor;
        notice = &Translations::BuildingDescriptionProcessorNotice;
    }
    return std::string(NoticeColour) +
           Translator::Get(Translations::BuildingSubtypeLabel, Translator::GetTranslation(*subtype)) + "</color>\n\n" +
           definition_.Description() + "\n\n<size=75%>" + Translator::GetTranslation(*notice) + "</size>";
}

std::string ProductDefinitionTooltipPayload::Icon() const
{
    return ProductDefinition ? ProductDefinition->Icon() : std::string();
}

std::string ProductDefinitionTooltipPayload::Header() const
{
    // Thrown even for a null definition, so a caller holding a plain ITooltipPayload must
    // recognise this type before asking for its header or text.
    throw Core::InvalidOperationError(Refusal);
}

std::string ProductDefinitionTooltipPayload::Text() const
{
    throw Core::InvalidOperationError(Refusal);
}

} // namespace QMX::UI

/*
 * The product payload refuses all three string getters by throwing, so callers must recognise its
 * type before asking for text. The decorators compose their text on each call: the wrapped
 * payload's text first, then a coloured, translated notice, which lets them be stacked.
 */
#include "ui/tooltips/TooltipPayloads.hpp"

#include <stdexcept>

#include "ui/localisation/Translations.hpp"
#include "ui/localisation/Translator.hpp"

namespace QMX::UI {

namespace {
[[noreturn]] void Refuse()
{
    throw std::logic_error("ProductTooltipPayload is a special case. Don't use base interface implementation.");
}
} // namespace

std::string ProductTooltipPayload::Icon() const
{
    Refuse();
}
std::string ProductTooltipPayload::Header() const
{
    Refuse();
}
std::string ProductTooltipPayload::Text() const
{
    Refuse();
}

std::string HotSpecialOfferBonusTooltipDecorator::Text() const
{
    // The wrapped payload must be non-null and no product payload, whose Text() would throw here.
    return payload_->Text() + "\n\n<color=#FF654A>" +
           Translator::GetTranslation(Translations::SpecialOfferItemHotVersionTooltipNotice) + "</color>";
}

std::string HotSpecialOfferBonusCurrencyTooltipDecorator::Text() const
{
    // An icon tag T and a bonus of 50 give "T 50".
    const std::string bonus = icon_ + " " + std::to_string(bonus_);
    return payload_->Text() + "\n\n<color=#FF654A>" +
           Translator::GetTranslation(Translations::SpecialOfferTooltipDecorHotOfferBonusAmount,
                                      {engine::LogValue::From(bonus)}) +
           "</color>";
}

std::string UpgradeInfoTooltipDecorator::Text() const
{
    return payload_->Text() + "<br><br><color=#00DBFF><size=80%>" +
           Translator::GetTranslation(Translations::TooltipUpgradeEntityNotice) + "</size></color>";
}

} // namespace QMX::UI

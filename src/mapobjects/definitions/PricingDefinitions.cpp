/*
 * Computes prices per level: each row of a model gives one currency's price from its own curve,
 * and the model rounds these up and can join them into a text.
 */
#include "mapobjects/definitions/PricingDefinitions.hpp"

#include <cmath>

#include "core/shared/Errors.hpp"
#include "core/util/NumbersFormat.hpp"

namespace QMX::MapObjects {

float CurrencyPricingDefinition::GetPriceForLevel(int32_t level) const
{
    const auto l = static_cast<float>(level);
    // With base 100, factor 2 and level 3, linear gives 100 + 2 * 2 = 104, geometric 100 + 4^2 =
    // 116 and exponential 100 + 2^4 * 4 = 164. Only linear yields the bare base price at level 1.
    switch (Scaling) {
    case PriceScaling::Linear:
        return BasePrice + PriceFactor * (l - 1);
    case PriceScaling::Geometric:
        return BasePrice + std::pow(l + 1, PriceFactor);
    case PriceScaling::Exponential:
        return BasePrice + std::pow(PriceFactor, l + 1) * (l + 1);
    }
    throw Core::ArgumentOutOfRangeError("priceScaling");
}

std::vector<std::pair<CurrencyType, float>> CurrencyPricingModelDefinition::GetPriceForLevel(int32_t level) const
{
    std::vector<std::pair<CurrencyType, float>> prices;
    if (level == 0) return prices;
    prices.reserve(Pricing.size());
    for (const CurrencyPricingDefinition& row : Pricing)
        prices.emplace_back(row.Currency, std::ceil(row.GetPriceForLevel(level)));
    return prices;
}

std::string CurrencyPricingModelDefinition::GetPriceString(int32_t level) const
{
    std::string text;
    // Uses the rounded prices, so the text is empty at level 0.
    for (const auto& [currency, price] : GetPriceForLevel(level)) {
        if (!text.empty()) text += ' ';
        text += Core::NumbersFormat::FormatCurrencyPrice(price, currency);
    }
    return text;
}

} // namespace QMX::MapObjects

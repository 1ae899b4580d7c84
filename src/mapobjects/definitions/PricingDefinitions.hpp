#pragma once

/// Purchase data and currency pricing models that building and vehicle definitions share.

#include <cstdint>
#include <string>
#include <utility>
#include <vector>

#include "core/shared/Definition.hpp"
#include "core/shared/SharedEnums.hpp"
#include "mapobjects/definitions/ProductDefinitions.hpp"

namespace QMX::MapObjects {

using Core::CurrencyType;

enum class PriceScaling : int32_t
{
    Linear = 0,
    Geometric = 1,
    Exponential = 2,
};

class IPurchasableDefinition
{
public:
    virtual ~IPurchasableDefinition() = default;
    virtual float PurchaseTime() const = 0;
    virtual float SellTime() const = 0;
    virtual CurrencyType CostCurrencyType() const = 0;
    virtual float Cost() const = 0;
};

/// The purchase data of buildings, its numbers taken from shared values.
class PurchasableData final : public Core::Definition, public IPurchasableDefinition
{
public:
    const SharedValue* PurchaseTimeValue = nullptr;
    const SharedValue* SellTimeValue = nullptr;
    CurrencyType CostCurrency = CurrencyType::Money;
    const SharedValue* CostValue = nullptr;

    float PurchaseTime() const override { return PurchaseTimeValue ? PurchaseTimeValue->Value : 0; }
    float SellTime() const override { return SellTimeValue ? SellTimeValue->Value : 0; }
    CurrencyType CostCurrencyType() const override { return CostCurrency; }
    float Cost() const override { return CostValue ? CostValue->Value : 0; }
    bool IsDefinitionValid() const override { return PurchaseTimeValue && SellTimeValue && CostValue; }
};

/// The purchase data written into a vehicle definition.
struct ManualPurchasableDataDefinition final : IPurchasableDefinition
{
    float PurchaseTimeSeconds = 0;
    float SellTimeSeconds = 0;
    CurrencyType CostCurrency = CurrencyType::Money;
    int32_t BaseCost = 0;

    float PurchaseTime() const override { return PurchaseTimeSeconds; }
    float SellTime() const override { return SellTimeSeconds; }
    CurrencyType CostCurrencyType() const override { return CostCurrency; }
    float Cost() const override { return static_cast<float>(BaseCost); }
};

/// One row of a pricing model: one currency and its curve over levels.
struct CurrencyPricingDefinition
{
    CurrencyType Currency = CurrencyType::Money;
    PriceScaling Scaling = PriceScaling::Linear;
    float BasePrice = 0;
    float PriceFactor = 0;

    /// Throws ArgumentOutOfRangeError for a scaling outside the three.
    float GetPriceForLevel(int32_t level) const;
};

class ICurrencyPricingModelDefinition
{
public:
    virtual ~ICurrencyPricingModelDefinition() = default;
    virtual std::vector<std::pair<CurrencyType, float>> GetPriceForLevel(int32_t level) const = 0;
    virtual std::string GetPriceString(int32_t level) const = 0;
};

class CurrencyPricingModelDefinition final : public Core::Definition, public ICurrencyPricingModelDefinition
{
public:
    std::vector<CurrencyPricingDefinition> Pricing;

    /// None at level 0; else each row's price rounded up, in row order.
    std::vector<std::pair<CurrencyType, float>> GetPriceForLevel(int32_t level) const override;
    /// Every price as its currency text, joined by one blank.
    std::string GetPriceString(int32_t level) const override;
    bool IsDefinitionValid() const override { return !Pricing.empty(); }
};

} // namespace QMX::MapObjects

/*
 * Turns an order's power into product definitions and unit counts, through three strategies over
 * one shared base. Each strategy passes its own limits to the needs generator, then sizes a chosen
 * product through the base's amount formula. Standard and Greater first derive a difficulty factor
 * from the product's tier in the region's chain, while Filler uses power alone and may scale the
 * result down. The base holds the noise source, so equal input can give different amounts.
 */
#include "economy/orders/ProductOrderNeedsStrategy.hpp"

#include <algorithm>
#include <cmath>
#include <limits>

#include "core/geometry/extensions/CommonExtensions.hpp"
#include "core/random/DefaultRandomnessSource.hpp"
#include "economy/orders/IProductOrderRegion.hpp"
#include "economy/orders/ProductOrderConfig.hpp"
#include "economy/orders/ProductOrderNeedsGenerator.hpp"
#include "economy/products/IProductDefinitions.hpp"
#include "economy/products/Product.hpp"

namespace QMX::Economy {

namespace {

float Clamp(float v, float lo, float hi)
{
    return v < lo ? lo : (v > hi ? hi : v);
}

/// An integral float as a 64-bit amount, at least 1 and at most the largest 64-bit value.
int64_t ToAmount(float x)
{
    // 2^63 is exactly representable in float; anything from there on (or infinity) would overflow the cast.
    constexpr float limit = 9223372036854775808.0f;
    // The negated comparison also catches NaN, besides zero and negative values.
    if (!(x >= 1.0f)) return 1;
    if (x >= limit) return std::numeric_limits<int64_t>::max();
    // Rounding up instead of truncating turns a noisy 42.3 into 43 units.
    return static_cast<int64_t>(std::ceil(x));
}

bool IsMacro(const IProductDefinition& product)
{
    return product.Tier() >= Product::MacroProductsStartTier;
}

} // namespace

BaseProductOrderNeedsStrategy::BaseProductOrderNeedsStrategy(ProductOrderNeedsGenerator& needsGenerator,
                                                             const IOrderProductValuation& valueEstimator,
                                                             std::unique_ptr<Core::IRandomnessSource> randomnessSource)
    : needsGenerator_(needsGenerator), valueEstimator_(valueEstimator), randomnessSource_(std::move(randomnessSource))
{
    // The amount formula draws noise without a null check, so a source has to exist from here on.
    if (!randomnessSource_) randomnessSource_ = std::make_unique<Core::DefaultRandomnessSource>();
}

// With power 10, a range of 20 to 45 and a chain of 5 products, top is 30 and the step 2: tier 0
// gets k = 4 and so 22, while tiers 3 and 4 both get k = 1 and so 28. The data's RelatedRegion
// must be set.
float BaseProductOrderNeedsStrategy::CalculateDifficultyFactor(const ProductOrderNeedsInputData& data,
                                                               const IProductDefinition& productDefinition,
                                                               float rangeStart, float rangeEnd) const
{
    const float top = Clamp(static_cast<float>(data.OrderPower) + rangeStart, rangeStart, rangeEnd);
    const IProductionChainDefinition* chain = data.RelatedRegion->StrategicRegion().ProductionChain;
    const auto n = static_cast<int32_t>(chain ? needsGenerator_.ChainProducts(*chain).size() : 0);
    // Without chain products there is nothing to divide by, and std::clamp needs an upper bound of
    // at least 1.
    if (n <= 0) return top;
    const int32_t k = std::clamp(n - 1 - productDefinition.Tier(), 1, n);
    return top - ((top - rangeStart) / static_cast<float>(n)) * static_cast<float>(k);
}

int64_t BaseProductOrderNeedsStrategy::CalculateAmountFromDifficultyFactor(int32_t orderPower,
                                                                           const IProductDefinition& productDefinition,
                                                                           const IProductOrderRegion& relatedRegion,
                                                                           float difficultyFactor,
                                                                           float amountMultiplier)
{
    const auto t = static_cast<float>(valueEstimator_.GetTimeValuationSec(productDefinition.ProductId()));
    const float power = static_cast<float>(orderPower);
    // At power 0 the time valuation itself is the base, and both the difficulty factor and the
    // multiplier are ignored. The square is taken in 64 bits because an int32_t would overflow
    // from 46341 on.
    const float base = orderPower == 0 ? t
                                       : static_cast<float>(static_cast<int64_t>(orderPower) * orderPower) *
                                             difficultyFactor * amountMultiplier / t;
    const float b = std::ceil(base);
    // Power 1 is damped to a fifth and power 5 or more not at all; the next factor grows from 1 at
    // power 10 to 1.5 at 15. Power 10, factor 28 and a time of 60 give 2800 / 60, so b and d are
    // both 47.
    const float powerScale = Clamp(power * 0.2f, 0.01f, 1.0f);
    const float highPowerScale = orderPower >= 10 ? Clamp(1.0f + (power - 10.0f) * 0.1f, 1.0f, 1.5f) : 1.0f;
    const float d = std::ceil(powerScale * b * highPowerScale);
    // One draw per call, within a tenth of d either way: 47 ends between 42.3 and 51.7.
    const float noise = randomnessSource_->NextFloat(-0.1f * d, 0.1f * d);
    float x = d + noise;
    if (needsGenerator_.IsImported(relatedRegion, productDefinition))
        x = std::ceil(x * (1.0f / ProductOrderConfigDatabase::ImportedProductAmountNeedDivider));
    return ToAmount(x);
}

std::vector<const IProductDefinition*>
FillerOrderNeedsStrategy::NeededProductDefinitionsFormula(const ProductOrderNeedsInputData& data)
{
    return needsGenerator_.GetValidDefinitions(data, ProductChainScope::ProducedByPlayer, 0, 1, 1, false, false);
}

int64_t FillerOrderNeedsStrategy::NeedAmountFormula(const ProductOrderNeedsInputData& data,
                                                    const IProductDefinition& product)
{
    const int32_t factor = std::clamp(data.OrderPower + 20, 20, 30);
    const int64_t a = CalculateAmountFromDifficultyFactor(data.OrderPower, product, *data.RelatedRegion,
                                                          static_cast<float>(factor), 1.0f);
    // The clamp keeps the scale between a quarter and the whole, so an amount of 47 ends between
    // 12 and 47.
    const float scale =
        Clamp(Core::CommonExtensions::RescaleRange(static_cast<float>(data.OrderPower), 5, 10, 1, 0.25f), 0.25f, 1.0f);
    return ToAmount(std::ceil(scale * static_cast<float>(a)));
}

std::vector<const IProductDefinition*>
StandardOrderNeedsStrategy::NeededProductDefinitionsFormula(const ProductOrderNeedsInputData& data)
{
    return needsGenerator_.GetValidDefinitions(data, ProductChainScope::AvailableToPlayer, 0, 2, 2, false, true);
}

int64_t StandardOrderNeedsStrategy::NeedAmountFormula(const ProductOrderNeedsInputData& data,
                                                      const IProductDefinition& product)
{
    const float factor = CalculateDifficultyFactor(data, product, 20, 45);
    return CalculateAmountFromDifficultyFactor(data.OrderPower, product, *data.RelatedRegion, factor, 1.0f);
}

std::vector<const IProductDefinition*>
GreaterOrderNeedsStrategy::NeededProductDefinitionsFormula(const ProductOrderNeedsInputData& data)
{
    // Three types as both minimum and maximum, with a macro product wanted whenever one is
    // available; Standard asks for two and does not insist on a macro product.
    return needsGenerator_.GetValidDefinitions(data, ProductChainScope::AvailableToPlayer, 0, 3, 3, true, true);
}

int64_t GreaterOrderNeedsStrategy::NeedAmountFormula(const ProductOrderNeedsInputData& data,
                                                     const IProductDefinition& product)
{
    const float factor = CalculateDifficultyFactor(data, product, 30, 55);
    return CalculateAmountFromDifficultyFactor(data.OrderPower, product, *data.RelatedRegion, factor,
                                               IsMacro(product) ? 3.8f : 1.0f);
}

} // namespace QMX::Economy

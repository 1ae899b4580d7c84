#pragma once

/// How a generated order sizes its needs: which definitions it asks for and how many units of each.

#include <cstdint>
#include <memory>
#include <vector>

#include "core/random/IRandomnessSource.hpp"

namespace QMX::Economy {

class IOrderProductValuation;
class IProductDefinition;
class IProductOrderRegion;
class ProductOrderNeedsGenerator;
struct ProductOrderNeedsInputData;

class BaseProductOrderNeedsStrategy
{
public:
    /// Without a random source, an unseeded one of its own.
    BaseProductOrderNeedsStrategy(ProductOrderNeedsGenerator& needsGenerator,
                                  const IOrderProductValuation& valueEstimator,
                                  std::unique_ptr<Core::IRandomnessSource> randomnessSource = nullptr);
    virtual ~BaseProductOrderNeedsStrategy() = default;

    virtual std::vector<const IProductDefinition*>
    NeededProductDefinitionsFormula(const ProductOrderNeedsInputData& data) = 0;
    virtual int64_t NeedAmountFormula(const ProductOrderNeedsInputData& data,
                                      const IProductDefinition& productDefinition) = 0;

    /// From rangeStart + step for tier 0 up to top - step for the chain's highest tiers; step = (top - start) / n.
    float CalculateDifficultyFactor(const ProductOrderNeedsInputData& data, const IProductDefinition& productDefinition,
                                    float rangeStart, float rangeEnd) const;
    /// At least 1; a result beyond 64 bits is held at the largest 64-bit value.
    int64_t CalculateAmountFromDifficultyFactor(int32_t orderPower, const IProductDefinition& productDefinition,
                                                const IProductOrderRegion& relatedRegion, float difficultyFactor,
                                                float amountMultiplier);

    /// Replaces the noise source, for tests that need to know the draws.
    void SetRandomnessSource(std::unique_ptr<Core::IRandomnessSource> source) { randomnessSource_ = std::move(source); }

protected:
    ProductOrderNeedsGenerator& needsGenerator_;
    const IOrderProductValuation& valueEstimator_;
    std::unique_ptr<Core::IRandomnessSource> randomnessSource_;
};

class FillerOrderNeedsStrategy final : public BaseProductOrderNeedsStrategy
{
public:
    using BaseProductOrderNeedsStrategy::BaseProductOrderNeedsStrategy;
    std::vector<const IProductDefinition*>
    NeededProductDefinitionsFormula(const ProductOrderNeedsInputData& data) override;
    int64_t NeedAmountFormula(const ProductOrderNeedsInputData& data, const IProductDefinition& product) override;
};

class StandardOrderNeedsStrategy final : public BaseProductOrderNeedsStrategy
{
public:
    using BaseProductOrderNeedsStrategy::BaseProductOrderNeedsStrategy;
    std::vector<const IProductDefinition*>
    NeededProductDefinitionsFormula(const ProductOrderNeedsInputData& data) override;
    int64_t NeedAmountFormula(const ProductOrderNeedsInputData& data, const IProductDefinition& product) override;
};

class GreaterOrderNeedsStrategy final : public BaseProductOrderNeedsStrategy
{
public:
    using BaseProductOrderNeedsStrategy::BaseProductOrderNeedsStrategy;
    std::vector<const IProductDefinition*>
    NeededProductDefinitionsFormula(const ProductOrderNeedsInputData& data) override;
    int64_t NeedAmountFormula(const ProductOrderNeedsInputData& data, const IProductDefinition& product) override;
};

} // namespace QMX::Economy

#pragma once

/// The rules of the three generated order categories: when they spawn, what they ask for and what they pay.

#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "core/shared/SharedEnums.hpp"
#include "engine/math/Vector.hpp"

namespace QMX::Economy {

class BaseProductOrderNeedsStrategy;
class IProduct;
class IProductDefinition;
class IProductOrderRegion;
class ProductOrderNeedsGenerator;
struct ProductOrderNeedsInputData;

/// What the order formulas read of product values; the product value estimator behind it in the game.
class IOrderProductValuation
{
public:
    virtual ~IOrderProductValuation() = default;
    virtual double GetTimeValuationSec(const std::string& productId) const = 0;
    virtual float GetMoneyValuationForPlayer(const std::string& productId) const = 0;
};

class ProductValueEstimatorSystem;

/// The estimator's valuations, worked out once per product: the designers' data does not change during a run,
/// and the estimator walks the producer lists on every call.
class CachedProductValuation final : public IOrderProductValuation
{
public:
    explicit CachedProductValuation(const ProductValueEstimatorSystem& estimator) : estimator_(estimator) {}
    double GetTimeValuationSec(const std::string& productId) const override;
    float GetMoneyValuationForPlayer(const std::string& productId) const override;

private:
    const ProductValueEstimatorSystem& estimator_;
    mutable std::map<std::string, double, std::less<>> time_;
    mutable std::map<std::string, float, std::less<>> money_;
};

struct ProductOrderSpawnRules
{
    float SpawnCooldownSec = 0;
    int32_t MaxSimultaneous = 0;
    int32_t MinRequestedOrderPowerToSpawn = 0;
};

/// What the reward formulas are given, once per generated order.
struct ProductOrderRewardsInputData
{
    int32_t OrderPower = 0;
    std::vector<const IProduct*> NeededProducts;
    const IProductOrderRegion* RelatedRegion = nullptr;
    engine::Vec3 RelatedMapObjectPosition{};

    bool operator==(const ProductOrderRewardsInputData&) const = default;
    std::string ToString() const;
};

using DropStashRewardCount = std::pair<Core::DropStashType, int32_t>;

struct ProductOrderRewardRules
{
    std::function<float(const ProductOrderRewardsInputData&)> StandardCurrencyRewardFormula;
    std::function<std::optional<float>(const ProductOrderRewardsInputData&)> ExperienceRewardFormula;
    std::function<std::optional<DropStashRewardCount>(const ProductOrderRewardsInputData&)> DropStashRewardFormula;
};

struct ProductOrderConfig
{
    std::optional<ProductOrderSpawnRules> OrderSpawningRules;
    std::unique_ptr<BaseProductOrderNeedsStrategy> OrderNeedRules;
    std::optional<ProductOrderRewardRules> OrderRewardRules;

    ProductOrderConfig();
    ProductOrderConfig(ProductOrderConfig&&) noexcept;
    ProductOrderConfig& operator=(ProductOrderConfig&&) noexcept;
    ~ProductOrderConfig();
};

class ProductOrderConfigBuilder
{
public:
    ProductOrderConfigBuilder& CreateSpawnRules(float spawnCooldownSec, int32_t maxSimultaneous,
                                                int32_t minRequestedOrderPowerToSpawn);
    ProductOrderConfigBuilder& CreateOrderNeedRules(std::unique_ptr<BaseProductOrderNeedsStrategy> strategy);
    ProductOrderConfigBuilder& CreateOrderRewardRules(
        std::function<float(const ProductOrderRewardsInputData&)> standardCurrencyRewardFormula,
        std::function<std::optional<float>(const ProductOrderRewardsInputData&)> experienceRewardFormula,
        std::function<std::optional<DropStashRewardCount>(const ProductOrderRewardsInputData&)> dropStashRewardFormula);
    /// Hands the configuration over; a missing rule set throws InvalidOperationError naming it.
    ProductOrderConfig GetConfig();

private:
    ProductOrderConfig orderConfig_;
};

/// The three configurations, built on first request and kept for the game scene.
class ProductOrderConfigDatabase
{
public:
    static constexpr float StandardCurrencyFlatBonus = 65.0f;
    static constexpr float ImportedProductAmountNeedDivider = 4.0f;

    ProductOrderConfigDatabase(const IOrderProductValuation& valueEstimator,
                               ProductOrderNeedsGenerator& needsGenerator);
    ~ProductOrderConfigDatabase();

    /// Custom (or any other category without rules) throws ArgumentError.
    const ProductOrderConfig& GetConfig(Core::ProductOrderCategory orderCategory);
    /// V: the money value of the needs, rounded up.
    float GetStandardCurrencyValueFromProducts(const ProductOrderRewardsInputData& data) const;
    int32_t FactorImportedProductsInExperienceReward(const ProductOrderRewardsInputData& inputData,
                                                     int32_t rewardedExpBase) const;

    /// The filler experience before the import bonus: 10 up to power 5, falling to 2 from power 14 on.
    static int32_t FillerExperienceBase(int32_t orderPower);

private:
    void BuildConfigs();
    int32_t ImportedStacks(const ProductOrderRewardsInputData& data) const;

    const IOrderProductValuation& valueEstimator_;
    ProductOrderNeedsGenerator& needsGenerator_;
    std::optional<std::map<Core::ProductOrderCategory, ProductOrderConfig>> configs_;
};

} // namespace QMX::Economy

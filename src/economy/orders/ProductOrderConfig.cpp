/*
 * Builds and serves the rules for spawning orders, choosing their needs and paying their rewards.
 * The database creates its configs on the first request, through a builder that refuses to hand
 * out an incomplete one. Reward rules are stored as functions and run later on the data of a
 * concrete order; they share the helpers that value products and count imported ones. Those
 * functions point back to the database, its estimator and its needs generator, so all three must
 * outlive every use of a config.
 */
#include "economy/orders/ProductOrderConfig.hpp"

#include <algorithm>
#include <cmath>
#include <sstream>

#include "core/geometry/extensions/CommonExtensions.hpp"
#include "core/shared/Errors.hpp"
#include "core/util/Ensure.hpp"
#include "economy/orders/IProductOrderRegion.hpp"
#include "economy/orders/ProductOrderNeedsGenerator.hpp"
#include "economy/orders/ProductOrderNeedsStrategy.hpp"
#include "economy/products/Product.hpp"
#include "economy/products/ProductValueEstimatorSystem.hpp"
#include "economy/shared/EnumNames.hpp"

namespace QMX::Economy {

namespace {

float Clamp(float v, float lo, float hi)
{
    return v < lo ? lo : (v > hi ? hi : v);
}

// The power may lie outside the input range, so each caller clamps the result to the output range.
float Rescale(int32_t power, float inMin, float inMax, float outMin, float outMax)
{
    return Core::CommonExtensions::RescaleRange(static_cast<float>(power), inMin, inMax, outMin, outMax);
}

bool IsMacro(const IProductDefinition& product)
{
    return product.Tier() >= Product::MacroProductsStartTier;
}

} // namespace

// Accepts a missing region and prints "null" for it, but every product pointer in the list must be
// set.
std::string ProductOrderRewardsInputData::ToString() const
{
    std::ostringstream out;
    out << "ProductOrderRewardsInputData { OrderPower = " << OrderPower << ", NeededProducts = [";
    for (size_t i = 0; i < NeededProducts.size(); ++i)
        out << (i ? ", " : "") << NeededProducts[i]->ProductDefinition().ProductId() << " ("
            << NeededProducts[i]->Amount() << ")";
    out << "], RelatedRegion = " << (RelatedRegion ? std::to_string(RelatedRegion->RegionId()) : "null")
        << ", RelatedMapObjectPosition = (" << RelatedMapObjectPosition.x << ", " << RelatedMapObjectPosition.y << ", "
        << RelatedMapObjectPosition.z << ") }";
    return out.str();
}

// Asks the estimator once per product id and keeps the answer as long as this object lives. Later
// changes in the estimator are not seen, so a fresh valuation needs a new object. Although const,
// the call may add to the cache.
double CachedProductValuation::GetTimeValuationSec(const std::string& productId) const
{
    auto it = time_.find(productId);
    if (it == time_.end()) it = time_.emplace(productId, estimator_.GetTimeValuationSec(productId)).first;
    return it->second;
}

// Kept in a cache of its own, so asking for a product's money value does not trigger its time
// valuation.
float CachedProductValuation::GetMoneyValuationForPlayer(const std::string& productId) const
{
    auto it = money_.find(productId);
    if (it == money_.end()) it = money_.emplace(productId, estimator_.GetMoneyValuationForPlayer(productId)).first;
    return it->second;
}

// The special members are defined here, where the needs strategy is a complete type that can be
// deleted.
ProductOrderConfig::ProductOrderConfig() = default;
ProductOrderConfig::ProductOrderConfig(ProductOrderConfig&&) noexcept = default;
ProductOrderConfig& ProductOrderConfig::operator=(ProductOrderConfig&&) noexcept = default;
ProductOrderConfig::~ProductOrderConfig() = default;

ProductOrderConfigBuilder& ProductOrderConfigBuilder::CreateSpawnRules(float spawnCooldownSec, int32_t maxSimultaneous,
                                                                       int32_t minRequestedOrderPowerToSpawn)
{
    orderConfig_.OrderSpawningRules =
        ProductOrderSpawnRules{spawnCooldownSec, maxSimultaneous, minRequestedOrderPowerToSpawn};
    return *this;
}

// The builder takes over the strategy. Passing null leaves the rule unset, and GetConfig then
// throws.
ProductOrderConfigBuilder&
ProductOrderConfigBuilder::CreateOrderNeedRules(std::unique_ptr<BaseProductOrderNeedsStrategy> strategy)
{
    orderConfig_.OrderNeedRules = std::move(strategy);
    return *this;
}

// The second and third formulas may return no value, meaning that the order has no such reward;
// the money formula always yields an amount.
ProductOrderConfigBuilder& ProductOrderConfigBuilder::CreateOrderRewardRules(
    std::function<float(const ProductOrderRewardsInputData&)> standardCurrencyRewardFormula,
    std::function<std::optional<float>(const ProductOrderRewardsInputData&)> experienceRewardFormula,
    std::function<std::optional<DropStashRewardCount>(const ProductOrderRewardsInputData&)> dropStashRewardFormula)
{
    orderConfig_.OrderRewardRules =
        ProductOrderRewardRules{std::move(standardCurrencyRewardFormula), std::move(experienceRewardFormula),
                                std::move(dropStashRewardFormula)};
    return *this;
}

// All three rule sets are required, in whatever order they were added. The config is moved out, so
// use a new builder for each category.
ProductOrderConfig ProductOrderConfigBuilder::GetConfig()
{
    if (!orderConfig_.OrderSpawningRules)
        throw Core::InvalidOperationError("No defined spawn rules in order config. Call CreateSpawnRules() in the "
                                          "builder.");
    if (!orderConfig_.OrderNeedRules)
        throw Core::InvalidOperationError("No defined needs rules in order config. Call CreateOrderNeedsRules() in "
                                          "the builder.");
    if (!orderConfig_.OrderRewardRules)
        throw Core::InvalidOperationError("No defined reward rules in order config. Call CreateOrderRewardRules() in "
                                          "the builder.");
    return std::move(orderConfig_);
}

ProductOrderConfigDatabase::ProductOrderConfigDatabase(const IOrderProductValuation& valueEstimator,
                                                       ProductOrderNeedsGenerator& needsGenerator)
    : valueEstimator_(valueEstimator), needsGenerator_(needsGenerator)
{}

ProductOrderConfigDatabase::~ProductOrderConfigDatabase() = default;

// The returned reference points into the stored map, which is built once and then kept, so it
// stays valid as long as the database does. Custom has no entry and therefore throws.
const ProductOrderConfig& ProductOrderConfigDatabase::GetConfig(Core::ProductOrderCategory orderCategory)
{
    if (!configs_) BuildConfigs();
    const auto it = configs_->find(orderCategory);
    if (it == configs_->end())
        throw Core::ArgumentError("There is no config defined for specified ProductOrder category: " +
                                  std::string(EnumName(orderCategory)));
    return it->second;
}

// Values the needs in money. An imported product counts tenfold and a macro product half, and both
// factors can apply: 4 units worth 2 each give 8, then 80 when imported, then 40 when also macro.
// The region must be set if there are needs.
float ProductOrderConfigDatabase::GetStandardCurrencyValueFromProducts(const ProductOrderRewardsInputData& data) const
{
    float sum = 0;
    for (const IProduct* need : data.NeededProducts) {
        const IProductDefinition& product = need->ProductDefinition();
        float value =
            valueEstimator_.GetMoneyValuationForPlayer(product.ProductId()) * static_cast<float>(need->Amount());
        if (needsGenerator_.IsImported(*data.RelatedRegion, product)) value *= 10.0f;
        if (IsMacro(product)) value *= 0.5f;
        sum += value;
    }
    // Rounded up once for the whole sum, not per product: 10.25 and 10.25 give 21, not 22.
    return std::ceil(sum);
}

// Counts entries of the needs list, not units, so 50 units of one imported product count as one.
int32_t ProductOrderConfigDatabase::ImportedStacks(const ProductOrderRewardsInputData& data) const
{
    return static_cast<int32_t>(std::count_if(data.NeededProducts.begin(), data.NeededProducts.end(), [&](auto* p) {
        return needsGenerator_.IsImported(*data.RelatedRegion, p->ProductDefinition());
    }));
}

// Each imported entry adds a quarter of the base, and the result is rounded up: a base of 15 with
// two imported entries gives 1.5 x 15 = 22.5, so 23. With none, the base is returned unchanged.
int32_t
ProductOrderConfigDatabase::FactorImportedProductsInExperienceReward(const ProductOrderRewardsInputData& inputData,
                                                                     int32_t rewardedExpBase) const
{
    const int32_t imported = ImportedStacks(inputData);
    if (imported == 0) return rewardedExpBase;
    return static_cast<int32_t>(
        std::ceil((static_cast<float>(imported) * 0.25f + 1.0f) * static_cast<float>(rewardedExpBase)));
}

// Filler experience falls as power rises: 10 up to power 5, down to 2 at power 15 and above.
// Fractions are dropped, and the clamp keeps the result from 2 to 10.
int32_t ProductOrderConfigDatabase::FillerExperienceBase(int32_t orderPower)
{
    if (orderPower < 5) return 10;
    return static_cast<int32_t>(std::floor(Clamp(Rescale(orderPower, 5, 15, 10, 2), 2, 10)));
}

void ProductOrderConfigDatabase::BuildConfigs()
{
    // Filled locally and stored only when complete. If a builder throws, configs_ stays unset and
    // the next GetConfig tries again.
    std::map<Core::ProductOrderCategory, ProductOrderConfig> configs;
    // Makes the box formula for Standard and Greater orders: one box, or two once at least two
    // needs are imported. The inner function copies the type because it outlives this helper.
    auto boxes = [this](Core::DropStashType type) {
        return [this, type](const ProductOrderRewardsInputData& d) -> std::optional<DropStashRewardCount> {
            return DropStashRewardCount{type, ImportedStacks(d) >= 2 ? 2 : 1};
        };
    };

    // The only category here without a box. Its experience depends on the order's power, while the
    // other two start from a fixed base.
    configs.emplace(
        Core::ProductOrderCategory::Filler,
        ProductOrderConfigBuilder()
            .CreateSpawnRules(10, 2, 0)
            .CreateOrderNeedRules(std::make_unique<FillerOrderNeedsStrategy>(needsGenerator_, valueEstimator_))
            .CreateOrderRewardRules(
                [this](const ProductOrderRewardsInputData& d) {
                    return GetStandardCurrencyValueFromProducts(d) + StandardCurrencyFlatBonus;
                },
                [this](const ProductOrderRewardsInputData& d) -> std::optional<float> {
                    return static_cast<float>(
                        FactorImportedProductsInExperienceReward(d, FillerExperienceBase(d.OrderPower)));
                },
                [](const ProductOrderRewardsInputData&) -> std::optional<DropStashRewardCount> { return std::nullopt; })
            .GetConfig());

    configs.emplace(
        Core::ProductOrderCategory::Standard,
        ProductOrderConfigBuilder()
            .CreateSpawnRules(30, 1, 2)
            .CreateOrderNeedRules(std::make_unique<StandardOrderNeedsStrategy>(needsGenerator_, valueEstimator_))
            .CreateOrderRewardRules(
                [this](const ProductOrderRewardsInputData& d) {
                    Core::Ensure::Should(d.OrderPower < 60, {}, "GetConfig", "ProductOrderConfigDatabase", 96);
                    // Stronger orders already ask for more valuable goods, and this factor lowers
                    // the rate paid for them: 1 up to power 10, down to 0.5 from power 25 on.
                    const float m = Clamp(Rescale(d.OrderPower, 10, 25, 1, 0.5f), 0.5f, 1);
                    // Only the product value is scaled; the 100 is added in full. Products worth
                    // 1000 pay 600 at power 25.
                    return std::ceil(GetStandardCurrencyValueFromProducts(d) * m) + 100.0f;
                },
                [this](const ProductOrderRewardsInputData& d) -> std::optional<float> {
                    return static_cast<float>(FactorImportedProductsInExperienceReward(d, 15));
                },
                boxes(Core::DropStashType::StandardProductOrderStash))
            .GetConfig());

    configs.emplace(
        Core::ProductOrderCategory::Greater,
        ProductOrderConfigBuilder()
            .CreateSpawnRules(360, 1, 5)
            .CreateOrderNeedRules(std::make_unique<GreaterOrderNeedsStrategy>(needsGenerator_, valueEstimator_))
            .CreateOrderRewardRules(
                [this](const ProductOrderRewardsInputData& d) {
                    Core::Ensure::Should(d.OrderPower < 60, {}, "GetConfig", "ProductOrderConfigDatabase", 131);
                    // Falls further than for Standard orders, from 1 at power 10 to 0.2 from power
                    // 30 on.
                    const float g = Clamp(Rescale(d.OrderPower, 10, 30, 1, 0.2f), 0.2f, 1);
                    // The 5 percent extra applies to the scaled product value before rounding, not
                    // to the flat 165. Products worth 1000 at power 10 pay 1050 + 165 = 1215.
                    return std::ceil(GetStandardCurrencyValueFromProducts(d) * g * 1.05f) + 165.0f;
                },
                [this](const ProductOrderRewardsInputData& d) -> std::optional<float> {
                    return static_cast<float>(FactorImportedProductsInExperienceReward(d, 30));
                },
                boxes(Core::DropStashType::GreaterProductOrderStash))
            .GetConfig());

    configs_ = std::move(configs);
}

} // namespace QMX::Economy

#pragma once

/// Makes city orders: from given needs and rewards, generated from a category's rules, or restored from a save.
/// The order is a component on the city's scene object, watching the city's storage.

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "core/shared/MapObjectSystem.hpp"
#include "core/shared/SharedEnums.hpp"
#include "economy/orders/ProductOrderServices.hpp"
#include "persistence/records/RewardRecords.hpp"

namespace QMX::MapObjects {
class MapObject;
}

namespace QMX::Economy {

class IProduct;
class ProductOrder;
class ProductOrderConfigDatabase;
class ProductOrderRewardPackage;
class ProductOrderRewardsGenerator;
struct ProductOrderConfig;
struct ProductOrderNeedsInputData;

/// What every new order needs to know: its city, power, category and the products it must not ask for.
struct ProductOrderSettings
{
    std::string RelatedMapObjectId;
    int32_t OrderPower = 0;
    Core::ProductOrderCategory OrderCategory = Core::ProductOrderCategory::Custom;
    std::vector<std::string> BlackListedProductIds;
};

class ProductOrderFactory
{
public:
    using MapObjects_ = Core::IMapObjectSystemInformation<MapObjects::MapObject>;

    ProductOrderFactory(ProductOrderServices services, const MapObjects_& mapObjectSystem,
                        ProductOrderRewardsGenerator& rewardsGenerator, ProductOrderConfigDatabase& ordersDatabase);
    /// Cancels the late work of the orders it made.
    ~ProductOrderFactory();

    /// Exactly the given needs and package; the blacklist is not read. An unknown city or one without storage
    /// logs the failed assertion and throws InvalidOperationError, leaving no component behind.
    ProductOrder& CreateCustom(std::vector<std::unique_ptr<IProduct>> orderNeeds,
                               ProductOrderRewardPackage rewardPackage,
                               const ProductOrderSettings& productOrderSettings);
    /// Needs and rewards from the category's rules; Custom throws the configuration's ArgumentError first.
    ProductOrder& CreateFromGenerator(int32_t orderPower, const IProductOrderRegion& relatedRegion,
                                      const ProductOrderSettings& productOrderSettings);
    ProductOrder& CreateFromSave(const Persistence::ProductOrderSaveModel& productOrderSaveModel,
                                 const IProductOrderRegion& relatedRegion);
    std::vector<std::unique_ptr<IProduct>> CreateNeeds(const ProductOrderConfig& config,
                                                       const ProductOrderNeedsInputData& inputData);

    const ProductOrderServices& Services() const { return services_; }

private:
    MapObjects::MapObject& FindMapObject(const std::string& id) const;

    engine::CancellationTokenSource lifetime_;
    ProductOrderServices services_;
    const MapObjects_& mapObjectSystem_;
    ProductOrderRewardsGenerator& rewardsGenerator_;
    ProductOrderConfigDatabase& ordersDatabase_;
};

} // namespace QMX::Economy

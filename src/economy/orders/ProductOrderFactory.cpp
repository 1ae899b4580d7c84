/*
 * Turns order requests into ProductOrder components attached to a city's scene object, each bound
 * to that city's storage. The generated path looks up the category's configuration, builds the
 * needs, derives the reward package from them and then joins the path for explicitly given needs;
 * restoring from a save creates its component separately. City and storage are resolved before a
 * component is added, and a failed Initialize removes the component again, so an exception leaves
 * no half-made order on the city. Orders receive a copy of the shared services, including a
 * lifetime token that this factory cancels.
 */
#include "economy/orders/ProductOrderFactory.hpp"

#include "core/shared/Errors.hpp"
#include "core/util/Ensure.hpp"
#include "economy/orders/ProductOrder.hpp"
#include "economy/orders/ProductOrderConfig.hpp"
#include "economy/orders/ProductOrderNeedsGenerator.hpp"
#include "economy/orders/ProductOrderNeedsStrategy.hpp"
#include "economy/orders/ProductOrderRewardPackage.hpp"
#include "economy/products/ProductFactory.hpp"
#include "engine/scene/SceneObject.hpp"
#include "mapobjects/components/MapObject.hpp"
#include "mapobjects/components/Storage.hpp"

namespace QMX::Economy {

namespace {

/// A failed assertion is logged, then the call fails: a caller passed a city that is not there.
[[noreturn]] void Fail(const std::string& text)
{
    Core::Ensure::Should(false, text);
    throw Core::InvalidOperationError(text);
}

// The reference is valid past the check because Fail does not return.
MapObjects::Storage& StorageOf(MapObjects::MapObject& mapObject)
{
    auto* storage = mapObject.GetComponent<MapObjects::Storage>();
    if (!storage)
        Fail("Tried to spawn ProductOrder on MapObject (Name: " + mapObject.Name() +
             ") that do not contain Storage component.");
    return *storage;
}

} // namespace

ProductOrderFactory::ProductOrderFactory(ProductOrderServices services, const MapObjects_& mapObjectSystem,
                                         ProductOrderRewardsGenerator& rewardsGenerator,
                                         ProductOrderConfigDatabase& ordersDatabase)
    : services_(services), mapObjectSystem_(mapObjectSystem), rewardsGenerator_(rewardsGenerator),
      ordersDatabase_(ordersDatabase)
{
    // The token must be in services_ before the first order is made, since each order is
    // constructed from services_ as it stands then.
    services_.Lifetime = lifetime_.Token();
}

ProductOrderFactory::~ProductOrderFactory()
{
    lifetime_.Cancel();
}

MapObjects::MapObject& ProductOrderFactory::FindMapObject(const std::string& id) const
{
    MapObjects::MapObject* mapObject = mapObjectSystem_.GetMapObjectById(id);
    if (!mapObject)
        Fail("Tried to spawn ProductOrder related to " + id + " but the object with this Id is not in the system.");
    return *mapObject;
}

ProductOrder& ProductOrderFactory::CreateCustom(std::vector<std::unique_ptr<IProduct>> orderNeeds,
                                                ProductOrderRewardPackage rewardPackage,
                                                const ProductOrderSettings& productOrderSettings)
{
    MapObjects::MapObject& mapObject = FindMapObject(productOrderSettings.RelatedMapObjectId);
    MapObjects::Storage& storage = StorageOf(mapObject);
    // The component has to exist before it can be initialized, so the checks that can fail without
    // it come first.
    auto& order = mapObject.Object().AddComponent<ProductOrder>(services_);
    try {
        order.Initialize(productOrderSettings.OrderPower, productOrderSettings.OrderCategory,
                         productOrderSettings.RelatedMapObjectId, std::move(orderNeeds), storage,
                         std::move(rewardPackage));
    } catch (...) {
        // The order is already attached at this point; it is destroyed at once and the original
        // exception passes on to the caller.
        order.DestroyImmediate();
        throw;
    }
    return order;
}

ProductOrder& ProductOrderFactory::CreateFromGenerator(int32_t orderPower, const IProductOrderRegion& relatedRegion,
                                                       const ProductOrderSettings& productOrderSettings)
{
    MapObjects::MapObject& mapObject = FindMapObject(productOrderSettings.RelatedMapObjectId);
    // The configuration is fetched before anything is created, so a category without rules throws
    // while the city is still untouched.
    const ProductOrderConfig& config = ordersDatabase_.GetConfig(productOrderSettings.OrderCategory);
    const ProductOrderNeedsInputData needsInput{orderPower, &relatedRegion, productOrderSettings.BlackListedProductIds};
    auto needs = CreateNeeds(config, needsInput);
    // The rewards input borrows raw pointers to the needs, which stay owned by the needs vector.
    // The package must therefore be computed while that vector is alive, before ownership moves
    // into CreateCustom.
    ProductOrderRewardsInputData rewardsInput{orderPower, {}, &relatedRegion, mapObject.Position()};
    rewardsInput.NeededProducts.reserve(needs.size());
    for (const auto& need : needs)
        rewardsInput.NeededProducts.push_back(need.get());
    auto package = rewardsGenerator_.CreateRewardPackage(config, rewardsInput);
    return CreateCustom(std::move(needs), std::move(package), productOrderSettings);
}

ProductOrder& ProductOrderFactory::CreateFromSave(const Persistence::ProductOrderSaveModel& productOrderSaveModel,
                                                  const IProductOrderRegion&)
{
    // A record without a city id is looked up under an empty id and goes through the same check as
    // any other.
    MapObjects::MapObject& mapObject = FindMapObject(productOrderSaveModel.RelatedMapObjectId.value_or(""));
    MapObjects::Storage& storage = StorageOf(mapObject);
    auto& order = mapObject.Object().AddComponent<ProductOrder>(services_);
    try {
        order.Initialize(productOrderSaveModel, storage);
    } catch (...) {
        order.DestroyImmediate();
        throw;
    }
    return order;
}

// The strategy first picks the definitions, then gives an amount for each, so needs come out in
// the strategy's order. The configuration must hold need rules, because the pointer is
// dereferenced unchecked.
std::vector<std::unique_ptr<IProduct>> ProductOrderFactory::CreateNeeds(const ProductOrderConfig& config,
                                                                        const ProductOrderNeedsInputData& inputData)
{
    BaseProductOrderNeedsStrategy& strategy = *config.OrderNeedRules;
    std::vector<std::unique_ptr<IProduct>> needs;
    for (const IProductDefinition* definition : strategy.NeededProductDefinitionsFormula(inputData))
        needs.push_back(services_.Products->Create(*definition, strategy.NeedAmountFormula(inputData, *definition)));
    return needs;
}

} // namespace QMX::Economy

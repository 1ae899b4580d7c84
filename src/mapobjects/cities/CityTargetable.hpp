#pragma once

/// A city's entrance for transport: deliveries go into its storage, and it asks for what its active order lacks.

#include <functional>

#include "mapobjects/components/Targetable.hpp"

namespace QMX::Economy {
class IProductLibrary;
}

namespace QMX::MapObjects {

class StorageFulfillmentTracker;

struct CityTargetableServices
{
    Economy::IProductLibrary* Products = nullptr;
    /// The tracker of the city's active order, by city id; none without an active order.
    std::function<const StorageFulfillmentTracker*(const std::string& cityId)> ActiveOrderNeeds;
    /// Opens the order-fulfilment selection for the city's order; when not given, the targetable asks for it
    /// with the city's active order on the bus.
    std::function<void(Targetable& city)> StartOrderFulfilment;
};

class CityTargetable final : public RegionalTargetable
{
public:
    CityTargetable(Economy::IProductFactory& factory, IParentRegion* parentRegion, engine::SignalBus* bus,
                   CityTargetableServices services)
        : RegionalTargetable(factory, parentRegion, bus), services_(std::move(services))
    {}
    void Initialize(const std::string& relatedObjectId);
    void Initialize(const Persistence::TargetableComponentSaveModel& saveSnapshot);

    /// Pull: the products the active order needs, in its order; nothing for push or without an order.
    std::vector<const Economy::IProductDefinition*>
    GetMovedProductDefinitions(MissionDirection direction) const override;
    /// Pull: each needed product the order still lacks at least 1 of, with the lacking amount.
    std::vector<ProductTransfer> GetMovedProducts(MissionDirection direction) const override;
    void StartTargetSelection(MissionDirection direction) override;

private:
    void AttachParts();
    const StorageFulfillmentTracker* Needs() const;

    CityTargetableServices services_;
};

} // namespace QMX::MapObjects

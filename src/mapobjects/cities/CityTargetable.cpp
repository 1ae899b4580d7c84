/*
 * Answers what transport may bring to a city by asking the tracker of its active order, and starts
 * the vehicle selection for that order. Both Initialize overloads attach the city's storage, so
 * Storage has to be on the object by then. Only a pull yields products; a push gets an empty list,
 * as does a city without an active order.
 */
#include "mapobjects/cities/CityTargetable.hpp"

#include <stdexcept>

#include "economy/orders/ProductOrder.hpp"
#include "economy/products/Product.hpp"
#include "economy/products/ProductLibrary.hpp"
#include "engine/log/Log.hpp"
#include "engine/scene/SceneObject.hpp"
#include "engine/signals/SignalBus.hpp"
#include "mapobjects/cities/City.hpp"
#include "mapobjects/components/Storage.hpp"
#include "mapobjects/components/StorageFulfillmentTracker.hpp"

namespace QMX::MapObjects {

void CityTargetable::Initialize(const std::string& relatedObjectId)
{
    RegionalTargetable::Initialize(relatedObjectId);
    AttachParts();
}

void CityTargetable::Initialize(const Persistence::TargetableComponentSaveModel& saveSnapshot)
{
    RegionalTargetable::Initialize(saveSnapshot);
    AttachParts();
}

void CityTargetable::AttachParts()
{
    Storage* storage = Object().GetComponent<Storage>();
    if (!storage) throw std::logic_error("A city's targetable needs the city's storage.");
    // The same Storage serves as the attached storage and as the decider on deposits.
    SetAttachedStorage(storage);
    SetDepositDecider(storage);
}

// Asks afresh on each call and keeps no tracker. Null stands alike for a missing City, an unset
// callback and a city without an active order.
const StorageFulfillmentTracker* CityTargetable::Needs() const
{
    const City* city = Object().GetComponent<City>();
    if (!city || !services_.ActiveOrderNeeds) return nullptr;
    return services_.ActiveOrderNeeds(city->Id());
}

std::vector<const Economy::IProductDefinition*>
CityTargetable::GetMovedProductDefinitions(MissionDirection direction) const
{
    const StorageFulfillmentTracker* needs = direction == MissionDirection::Pull ? Needs() : nullptr;
    if (!needs) return {};
    std::vector<const Economy::IProductDefinition*> out;
    for (const Economy::IProduct* need : needs->NeededProducts()) {
        const std::string& id = need->ProductDefinition().ProductId();
        // The library's definition for the id is preferred; without a library the order's own is
        // passed on. The lacking amount is not checked here, unlike in GetMovedProducts.
        out.push_back(services_.Products ? &services_.Products->GetProductDefinitionById(id)
                                         : &need->ProductDefinition());
    }
    return out;
}

std::vector<ProductTransfer> CityTargetable::GetMovedProducts(MissionDirection direction) const
{
    if (!Object().GetComponent<City>()) {
        engine::Log::Error("No City component on CityTargetable.");
        return {};
    }
    const StorageFulfillmentTracker* needs = direction == MissionDirection::Pull ? Needs() : nullptr;
    if (!needs) return {};
    std::vector<ProductTransfer> out;
    for (const Economy::IProduct* need : needs->NeededProducts()) {
        const std::string& id = need->ProductDefinition().ProductId();
        const int64_t lacking = needs->GetLackingProductAmount(id);
        // With 10 still lacking the transfer is {id, 10}; at 0 or below the product is left out.
        if (lacking >= 1) out.push_back({id, lacking});
    }
    return out;
}

void CityTargetable::StartTargetSelection(MissionDirection direction)
{
    (void)direction;
    // A given callback takes over completely: no order is looked up and no signal fires.
    if (services_.StartOrderFulfilment) {
        services_.StartOrderFulfilment(*this);
        return;
    }
    // The city's own order component; a discarded one may linger until the frame ends.
    Economy::ProductOrder* order = nullptr;
    for (Economy::ProductOrder* candidate : Object().GetComponents<Economy::ProductOrder>())
        if (!candidate->IsDiscarded()) {
            order = candidate;
            break;
        }
    if (!order) {
        engine::Log::Error("CityTargetable: no active ProductOrder to fill.");
        return;
    }
    if (engine::SignalBus* bus = Bus()) bus->Fire(ProductOrderFulfillmentVehicleSelectionStartedSignal{this, order});
}

} // namespace QMX::MapObjects

#include "hud/planning/OrderFulfillmentMode.hpp"

#include "economy/orders/ProductOrder.hpp"
#include "economy/products/IProductDefinitions.hpp"
#include "economy/products/Product.hpp"
#include "engine/signals/SignalBus.hpp"
#include "mapobjects/components/Storage.hpp"
#include "mapobjects/components/StorageFulfillmentTracker.hpp"
#include "mapobjects/components/Targetable.hpp"
#include "ui/contracts/HudSignals.hpp"

namespace QMX::Hud {

void OrderFulfillmentMode::StartVehicleSelection(MapObjects::Targetable* initiator, Economy::ProductOrder* order)
{
    OrderFulfillmentView::StartVehicleSelection(initiator, order);
    std::vector<MapObjects::ProductTransfer> lacking;
    icons_.clear();
    if (const auto* tracker = order ? order->StorageFulfillment() : nullptr)
        for (const Economy::IProduct* need : tracker->NeededProducts()) {
            const std::string& id = need->ProductDefinition().ProductId();
            icons_[id] = need->ProductDefinition().Icon();
            lacking.push_back({id, tracker->GetLackingProductAmount(id)});
        }
    StartWithNeeds(initiator, lacking);
}

void OrderFulfillmentMode::StartWithNeeds(MapObjects::Targetable* city,
                                          const std::vector<MapObjects::ProductTransfer>& lacking)
{
    cars_.Clear();
    city_ = city;
    sender_end_ = city && region_ ? region_->ClosestRegionAccess(city->EntrancePosition()) : nullptr;
    const MapObjects::Storage* stock = sender_end_ ? region_->StorageOf(*sender_end_) : nullptr;
    // Never more than the headquarters hold: a send beyond the stock would book what is not there.
    products_ = OrderFulfillmentTransfers(
        lacking, [stock](const std::string& id) { return stock ? stock->GetStoredProductAmount(id) : int64_t{0}; });
}

const std::string& OrderFulfillmentMode::IconOf(const std::string& productId) const
{
    const auto it = icons_.find(productId);
    return it == icons_.end() || it->second.empty() ? productId : it->second;
}

bool OrderFulfillmentMode::CanConfirmMissionSelection() const
{
    return sender_end_ && city_ && !products_.empty() && !cars_.Chosen().empty();
}

void OrderFulfillmentMode::Confirm()
{
    if (CanConfirmMissionSelection())
        SendMission(sender_, *city_, products_, *sender_end_, *city_,
                    cars_.Transporters(sender_end_->EntrancePosition()));
    End();
}

void OrderFulfillmentMode::Cancel()
{
    HintOfferWithoutCars(region_ ? region_->Cars() : nullptr, Bus());
    End();
}

void OrderFulfillmentMode::End()
{
    if (auto* bus = Bus()) bus->TryFire(UI::StartMapViewSignal{});
}

void OrderFulfillmentMode::CloseView()
{
    cars_.Clear();
    OrderFulfillmentView::CloseView();
}

} // namespace QMX::Hud

/*
 * Plans the delivery for one order. Starting fixes the sending headquarters, the city and the
 * products; after that only the chosen cars change, and each change refreshes the estimate through
 * the callback set in the constructor. Confirm tries to send the mission and Cancel drops the
 * plan, and both leave through End, which asks for the map view.
 */
#include "hud/planning/OrderFulfillmentMode.hpp"

#include "core/contracts/HudSignals.hpp"
#include "economy/orders/ProductOrder.hpp"
#include "economy/products/IProductDefinitions.hpp"
#include "economy/products/Product.hpp"
#include "engine/signals/SignalBus.hpp"
#include "mapobjects/components/Storage.hpp"
#include "mapobjects/components/StorageFulfillmentTracker.hpp"
#include "mapobjects/components/Targetable.hpp"

namespace QMX::Hud {

void OrderFulfillmentMode::StartVehicleSelection(MapObjects::Targetable* initiator, Economy::ProductOrder* order)
{
    OrderFulfillmentView::StartVehicleSelection(initiator, order);
    std::vector<MapObjects::ProductTransfer> lacking;
    icons_.clear();
    // Without an order or a tracker the list stays empty and the start still goes ahead with it.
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
    // The old plan goes first. Clearing the cars does not call the change callback, so the
    // estimate needs its own clear, and no old marks stay when no headquarters is found.
    cars_.Clear();
    estimate_.Clear();
    decor_.Clear();
    city_ = city;
    sender_end_ = city && region_ ? region_->ClosestRegionAccess(city->EntrancePosition()) : nullptr;
    if (sender_end_ && city_) {
        decor_.DrawParabola(sender_end_->ParaboleTouchPoint(), city_->ParaboleTouchPoint(), ParabolaLook{});
        decor_.DrawRoadLine(sender_end_->EntrancePosition(), city_->EntrancePosition());
    }
    // sender_end_ is set only when region_ is there, so region_ needs no test here. Without a
    // storage each product counts as 0 in stock; with 50 lacking and 30 stored, 30 go.
    const MapObjects::Storage* stock = sender_end_ ? region_->StorageOf(*sender_end_) : nullptr;
    // Never more than the headquarters hold: a send beyond the stock would book what is not there.
    products_ = OrderFulfillmentTransfers(
        lacking, [stock](const std::string& id) { return stock ? stock->GetStoredProductAmount(id) : int64_t{0}; });
}

// The result refers either into icons_ or to the argument itself, so a caller must keep productId
// alive while using it.
const std::string& OrderFulfillmentMode::IconOf(const std::string& productId) const
{
    const auto it = icons_.find(productId);
    return it == icons_.end() || it->second.empty() ? productId : it->second;
}

void OrderFulfillmentMode::RefreshEstimate()
{
    if (cars_.Chosen().empty() || !sender_end_) return;
    estimate_.Refresh(routes_, cars_.Transporters(sender_end_->EntrancePosition()), sender_end_, city_, products_);
}

bool OrderFulfillmentMode::CanConfirmMissionSelection() const
{
    return sender_end_ && city_ && !products_.empty() && !cars_.Chosen().empty();
}

void OrderFulfillmentMode::Confirm()
{
    const bool refused =
        CanConfirmMissionSelection() && !SendMission(sender_, *city_, products_, *sender_end_, *city_,
                                                     cars_.Transporters(sender_end_->EntrancePosition()));
    // Kept in a local because End fires a signal whose listeners may change the mode. The refusal
    // is shown after End, so that the details view is asked for last and the map view does not
    // replace it.
    MapObjects::Targetable* city = city_;
    End();
    if (refused && city) ShowRefusedSend(Bus(), *city);
}

void OrderFulfillmentMode::Cancel()
{
    HintOfferWithoutCars(region_ ? region_->Cars() : nullptr, Bus());
    End();
}

void OrderFulfillmentMode::End()
{
    // The cars stay chosen here; CloseView or the next start clears them.
    decor_.Clear();
    if (auto* bus = Bus()) bus->Fire(Core::StartMapViewSignal{});
}

void OrderFulfillmentMode::CloseView()
{
    cars_.Clear();
    decor_.Clear();
    OrderFulfillmentView::CloseView();
}

} // namespace QMX::Hud

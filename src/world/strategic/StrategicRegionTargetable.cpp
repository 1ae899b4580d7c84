/*
 * Makes a strategic region an end point for product transfers between regions. The first
 * Initialize ties it to its region and the signal bus, and the second, run on a load, only takes
 * over the saved id and attaches again. When some region starts a target selection, each
 * subscribed targetable decides through CanReceiveFrom whether it can be chosen, and a map view
 * signal ends that. GetMovedProducts lists what a region can give or take, and the checks on an
 * opening region's needs are built on it.
 */
#include "world/strategic/StrategicRegionTargetable.hpp"

#include <limits>

#include "core/shared/Errors.hpp"
#include "economy/products/IProductDefinitions.hpp"
#include "economy/products/ProductLibrary.hpp"
#include "engine/signals/SignalBus.hpp"
#include "mapobjects/components/Storage.hpp"
#include "world/atlas/RegionInformation.hpp"
#include "world/strategic/IStrategicRegion.hpp"
#include "world/strategic/RegionComponentData.hpp"
#include "world/strategic/RegionStorageTargetable.hpp"
#include "world/strategic/StrategicSignals.hpp"

namespace QMX::World {

// Throws before subscribing if the region lacks its storage or global buffer. Without a bus it can
// still list products but never becomes selectable.
void StrategicRegionTargetable::Initialize(IStrategicRegion& region, engine::SignalBus* bus,
                                           const Economy::IProductLibrary* products)
{
    id_ = region.Id();
    region_ = &region;
    bus_ = bus;
    products_ = products;
    const Core::Coord city = region.Info().BiggestCityPosition();
    // Transfers enter at the region's biggest city, not at its centroid.
    entrance_ = {static_cast<float>(city.x), static_cast<float>(city.y), 0};
    AttachStorage();
    AttachStorageEnd();
    if (!bus_) return;
    onSelection_ = bus_->Subscribe<InterRegionProductTransferTargetSelectionStartedSignal>(
        [this](const InterRegionProductTransferTargetSelectionStartedSignal& s) {
            // The region that started the selection gets its own signal too and is turned down by
            // CanReceiveFrom. A signal without a targetable makes every receiver unselectable.
            SetCanBeSelected(s.Targetable && CanReceiveFrom(*s.Targetable));
        });
    onMapView_ = bus_->Subscribe<StartMapViewSignal>([this](const StartMapViewSignal&) { SetCanBeSelected(false); });
}

// Needs the first overload to have run, since region_ is set only there and AttachStorage throws
// without it.
void StrategicRegionTargetable::Initialize(const Persistence::StrategicRegionSaveModel& save)
{
    if (save.Id) id_ = *save.Id;
    AttachStorage();
    AttachStorageEnd();
}

void StrategicRegionTargetable::AttachStorageEnd()
{
    // Planes carry between the regions' storage ends; a loaded region keeps its saved id for their missions.
    if (auto* end = Object().GetComponent<RegionStorageTargetable>()) end->Attach(*this);
}

// Only checks that both exist and stores nothing; AttachedStorage asks the region anew each time.
void StrategicRegionTargetable::AttachStorage()
{
    if (!region_ || !region_->Components().Storage() || !region_->Components().GlobalStorageBuffer)
        throw Core::InvalidOperationError("A strategic region's targetable needs its region storage and global "
                                          "storage buffer.");
}

MapObjects::Storage* StrategicRegionTargetable::AttachedStorage() const
{
    return region_ ? region_->Components().Storage() : nullptr;
}

// The event is raised only on a real change, after the value is stored.
void StrategicRegionTargetable::SetCanBeSelected(bool value)
{
    if (canBeSelected_ == value) return;
    canBeSelected_ = value;
    OnCanBeSelectedChanged.Invoke(value);
}

std::string StrategicRegionTargetable::AnalyticalType() const
{
    return region_ ? region_->AnalyticalType() : std::string{};
}

// Push lists what the storage holds, from one unit up; Pull lists what the region would take. Any
// other direction gives an empty list. The region must be set before this is called.
std::vector<MapObjects::ProductTransfer>
StrategicRegionTargetable::GetMovedProducts(MapObjects::MissionDirection direction) const
{
    std::vector<MapObjects::ProductTransfer> out;
    if (direction == MapObjects::MissionDirection::Push) {
        for (const Economy::IProduct* p : AttachedStorage()->GetStoredProducts())
            if (p->Amount() >= 1) out.push_back({p->ProductDefinition().ProductId(), p->Amount()});
        return out;
    }
    if (direction != MapObjects::MissionDirection::Pull) return out;
    if (region_->State() == RegionState::InOpeningProcess) {
        if (const RegionOpeningTracker* tracker = region_->OpeningTracker())
            for (const StoredProduct& need : tracker->Needs()) {
                // A need of 100 with 40 on the way asks for 60 more; with 100 on the way the
                // product is left out.
                const int64_t onTheWay = AttachedStorage()->GetStoredProduct(need.ProductId).DeliveredAmount();
                if (need.Amount - onTheWay >= 1) out.push_back({need.ProductId, need.Amount - onTheWay});
            }
        return out;
    }
    // Outside the opening phase the largest int64 stands for no limit. Two such amounts must not
    // be added, as the sum would overflow, which is why CanReceiveFrom settles the other states
    // before it sums.
    if (products_)
        for (const auto& [id, definition] : products_->AvailableProducts())
            out.push_back({definition->ProductId(), std::numeric_limits<int64_t>::max()});
    return out;
}

std::vector<MapObjects::ProductTransfer> StrategicRegionTargetable::GetStillNeededForFulfillment() const
{
    // In any other state Pull would return the unlimited amounts instead of real needs.
    if (region_->State() != RegionState::InOpeningProcess)
        throw Core::InvalidOperationError(
            "Cannot get needed for fulfillment for region that is not in the opening state.");
    return GetMovedProducts(MapObjects::MissionDirection::Pull);
}

// The direction is not used; the signal carries only this targetable as the sender.
void StrategicRegionTargetable::StartTargetSelection(MapObjects::MissionDirection)
{
    if (bus_) bus_->Fire(InterRegionProductTransferTargetSelectionStartedSignal{this});
}

bool StrategicRegionTargetable::CanReceiveFrom(const StrategicRegionTargetable& sender) const
{
    if (&sender == this) return false;
    switch (region_->State()) {
    case RegionState::Inactive:
        return false;
    case RegionState::Playable:
    case RegionState::Frozen:
        return true;
    case RegionState::InOpeningProcess:
        break;
    }
    // Each listed need is at least 1, so a sum of 0 means that nothing more is wanted.
    int64_t stillNeeded = 0;
    const std::vector<MapObjects::ProductTransfer> needs = GetMovedProducts(MapObjects::MissionDirection::Pull);
    for (const MapObjects::ProductTransfer& n : needs)
        stillNeeded += n.Amount;
    if (stillNeeded <= 0) return false;
    const MapObjects::Storage* senderStorage = sender.AttachedStorage();
    // One unit of one needed product is enough: if 60 of a product are missing and the sender
    // holds 1, the answer is true. A sender without storage never qualifies.
    for (const MapObjects::ProductTransfer& n : needs)
        if (senderStorage && senderStorage->HasProduct(n.ProductId, 1)) return true;
    return false;
}

} // namespace QMX::World

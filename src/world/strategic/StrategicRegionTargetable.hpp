#pragma once
/// Makes a strategic region a place planes deliver to or collect from, and decides whether it may be the
/// other end of a transfer another region starts.

#include <cstdint>
#include <string>
#include <vector>

#include "engine/math/Vector.hpp"
#include "engine/scene/Component.hpp"
#include "engine/signals/Event.hpp"
#include "engine/signals/Subscription.hpp"
#include "mapobjects/components/MapObjectInterfaces.hpp"
#include "persistence/records/WorldRecords.hpp"
#include "world/strategic/RegionOpeningTracker.hpp"

namespace engine {
class SignalBus;
}

namespace QMX::Economy {
class IProductLibrary;
}

namespace QMX::MapObjects {
class Storage;
}

namespace QMX::World {

class IStrategicRegion;

class StrategicRegionTargetable final : public engine::Component
{
public:
    engine::Event<bool> OnCanBeSelectedChanged;

    void Initialize(IStrategicRegion& region, engine::SignalBus* bus, const Economy::IProductLibrary* products);
    void Initialize(const Persistence::StrategicRegionSaveModel& save);

    const std::string& Id() const { return id_; }
    IStrategicRegion& StrategicRegion() const { return *region_; }
    engine::Vec3 EntrancePosition() const { return entrance_; }
    MapObjects::Storage* AttachedStorage() const;
    bool CanBeSelected() const { return canBeSelected_; }
    void SetCanBeSelected(bool value);
    std::string AnalyticalType() const;

    std::vector<MapObjects::ProductTransfer> GetMovedProducts(MapObjects::MissionDirection direction) const;
    /// Only while the region is opening; otherwise throws InvalidOperationError.
    std::vector<MapObjects::ProductTransfer> GetStillNeededForFulfillment() const;
    void StartTargetSelection(MapObjects::MissionDirection direction);
    /// Whether this region may receive a transfer that `sender` starts.
    bool CanReceiveFrom(const StrategicRegionTargetable& sender) const;

private:
    void AttachStorage();
    void AttachStorageEnd();

    std::string id_;
    IStrategicRegion* region_ = nullptr;
    engine::SignalBus* bus_ = nullptr;
    const Economy::IProductLibrary* products_ = nullptr;
    engine::Vec3 entrance_{};
    bool canBeSelected_ = false;
    engine::Subscription onSelection_, onMapView_;
};

} // namespace QMX::World

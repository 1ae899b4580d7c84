#pragma once

/// What the claim trackers share: an arrow per tracked object while the HUD shows the map, all of them
/// rebuilt from scratch on every HUD mode switch and every switch between the regional and the strategic map.

#include <functional>
#include <map>
#include <string>
#include <vector>

#include "core/shared/SharedEnums.hpp"
#include "engine/di/Lifecycle.hpp"
#include "engine/math/Vector.hpp"
#include "engine/signals/Subscription.hpp"

namespace engine {
class SignalBus;
class Transform;
} // namespace engine
namespace QMX::Hud {
class IHud;
class ILeadingPointerSystem;
class PointerSettings;
} // namespace QMX::Hud
namespace QMX::Economy {
class ProductOrderSystem;
}
namespace QMX::MapObjects {
class BuildingSystem;
class StorageBuffer;
} // namespace QMX::MapObjects
namespace QMX::World {
class IWorld;
struct WorldSlot;
} // namespace QMX::World

namespace QMX::Guidance {

/// What the trackers read of the current region's regional map; all none while it is not built.
struct TrackedRegion
{
    MapObjects::BuildingSystem* Buildings = nullptr;
    Economy::ProductOrderSystem* Orders = nullptr;
    MapObjects::StorageBuffer* LocalRegionStorageBuffer = nullptr;
};

/// What every tracker works with.
struct TrackerServices
{
    /// None before the scene made its world.
    std::function<World::IWorld*()> World;
    std::function<TrackedRegion()> CurrentRegion;
    engine::SignalBus& SignalBus;
    Hud::ILeadingPointerSystem& PointerSystem;
    Hud::IHud& Hud;
};

/// The trackers' view of the game scene's world.
TrackerServices TrackerServicesOf(const World::WorldSlot& world, engine::SignalBus& bus,
                                  Hud::ILeadingPointerSystem& pointers, Hud::IHud& hud);

class MapViewTrackerBase : public engine::IInitializable
{
public:
    explicit MapViewTrackerBase(TrackerServices services) : services_(services) {}

    /// Subscribes the refresh to the HUD's mode switches and the map's view switches; each tracker then adds
    /// its own signals.
    void Initialize() override;
    /// Clears this tracker's arrows, then, in map view, spawns every one that holds now.
    void CheckGameState();
    std::size_t PointerCount() const { return spawnedLeadingPointers_.size(); }
    /// The arrow's id for a tracked object, empty for none.
    std::string PointerFor(const engine::Transform& trackedItem) const;

protected:
    virtual void SpawnAllActivePointers(Core::MapViewState mapViewState) = 0;

    void SpawnNewPointer(const engine::Transform& trackedItem, const Hud::PointerSettings& pointerVisualSettings);
    /// At a position of its own (a region's centroid), kept under the object's transform.
    void SpawnNewPointer(const engine::Transform& trackedItem, engine::Vec3 at,
                         const Hud::PointerSettings& pointerVisualSettings);
    void RemovePointer(const engine::Transform& trackedItem);
    void ClearAllPointers();
    bool Holds(const engine::Transform& trackedItem) const { return spawnedLeadingPointers_.contains(&trackedItem); }

    bool InMapView() const;
    /// None before the scene made its world.
    World::IWorld* CurrentWorld() const;
    Core::MapViewState CurrentView() const;
    TrackedRegion CurrentRegion() const { return services_.CurrentRegion(); }
    void Keep(engine::Subscription subscription) { subscriptions_.push_back(std::move(subscription)); }
    engine::SignalBus& Bus() const { return services_.SignalBus; }

private:
    TrackerServices services_;
    std::map<const engine::Transform*, std::string> spawnedLeadingPointers_;
    std::vector<engine::Subscription> subscriptions_;
};

} // namespace QMX::Guidance

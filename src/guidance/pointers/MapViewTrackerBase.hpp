#pragma once

/// What the claim trackers share: an arrow per tracked object while the HUD shows the map, all of them
/// rebuilt from scratch on every HUD mode switch and every switch between the regional and the strategic map.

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
namespace QMX::World {
class IWorld;
class Region;
struct WorldSlot;
} // namespace QMX::World

namespace QMX::Guidance {

/// What every tracker works with.
struct TrackerServices
{
    World::WorldSlot& World;
    engine::SignalBus& SignalBus;
    Hud::ILeadingPointerSystem& PointerSystem;
    Hud::IHud& Hud;
};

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
    /// The current region's regional map while it is built, else none.
    World::Region* CurrentRegionalMap() const;
    void Keep(engine::Subscription subscription) { subscriptions_.push_back(std::move(subscription)); }
    engine::SignalBus& Bus() const { return services_.SignalBus; }

private:
    TrackerServices services_;
    std::map<const engine::Transform*, std::string> spawnedLeadingPointers_;
    std::vector<engine::Subscription> subscriptions_;
};

} // namespace QMX::Guidance

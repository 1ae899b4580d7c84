#pragma once

/// The strategic map's views of every region: a nameplate over each region and, on each region object, the
/// details the HUD shows when it is tapped. Made once the map holds its regions.

#include <functional>
#include <string>
#include <vector>

#include "engine/scene/Component.hpp"
#include "engine/scene/Ref.hpp"
#include "engine/signals/Subscription.hpp"
#include "hud/strategic/StrategicViewServices.hpp"
#include "world/mapinput/MapInputServices.hpp"

namespace engine {
class Container;
class Scene;
class SceneObject;
} // namespace engine

namespace QMX::World {
class IWorld;
class StrategicRegion;
} // namespace QMX::World

namespace QMX::Hud {

class StrategicRegionMapView;

/// What a tapped region shows in the object-details mode.
class StrategicRegionObjectDetails final : public engine::Component, public World::IObjectDetails
{
public:
    StrategicRegionObjectDetails(World::StrategicRegion& region, StrategicViewServices services)
        : region_(region), services_(services)
    {}
    bool CanBeOpened() const override;
    std::string Id() const override;
    engine::Vec3 Position() const override;
    std::string Name() const override;
    std::string Icon() const override { return "🗺️"; }
    void GetDetailsView(engine::SceneObject& host) override;

private:
    World::StrategicRegion& region_;
    StrategicViewServices services_;
};

/// Lives on the billboard host; shows it only on the strategic map.
class StrategicRegionViews final : public engine::Component
{
public:
    explicit StrategicRegionViews(StrategicViewServices services) : services_(services) {}

    const std::vector<StrategicRegionMapView*>& Nameplates() const { return plates_; }
    /// What the plates are made with, for other views that follow the regions.
    const StrategicViewServices& Services() const { return services_; }
    /// How a region's details show another of their tabs; set before the views are made.
    void SetOpenTab(std::function<void(const std::string&)> open) { services_.OpenTab = std::move(open); }
    /// Makes the views of regions that have none yet; true when the map held regions.
    bool SpawnViews();

    /// The host canvas of the plates, under the HUD, and this component on it; the cameras and the lens are
    /// found in the scene.
    static StrategicRegionViews& Build(engine::Scene& scene, engine::Container& context, World::IWorld* world);
    static constexpr int CanvasSortingOrder = 50;

protected:
    void Start() override;
    void Update() override;
    void OnDestroy() override { onView_ = {}; }

private:
    void ApplyView();

    StrategicViewServices services_;
    std::vector<StrategicRegionMapView*> plates_;
    std::vector<engine::Ref<engine::SceneObject>> regionsSeen_;
    engine::Subscription onView_;
    bool spawned_ = false;
};

} // namespace QMX::Hud

#pragma once

/// The level badge over an upgradable building on the regional map, just below the building, with a glow while
/// an upgrade can start.

#include <optional>

#include "core/util/CooldownedAction.hpp"
#include "engine/math/Vector.hpp"
#include "engine/scene/Ref.hpp"
#include "engine/signals/Subscription.hpp"
#include "world/mapviews/MapView.hpp"

namespace engine {
class Container;
class IFrameClock;
class SceneObject;
class Text;
} // namespace engine
namespace QMX::Core {
class IMapViewUIConfig;
}
namespace QMX::MapObjects {
struct BuildingViewLibrary;
class Upgradable;
} // namespace QMX::MapObjects

namespace QMX::Hud {

class UpgradableMapView final : public World::MapView
{
public:
    static constexpr float CanUpgradeCheckSeconds = 0.5f;

    struct Parts
    {
        engine::Text* LevelLabel = nullptr;
        engine::SceneObject* CanUpgradeEffect = nullptr;
    };
    UpgradableMapView(const Core::IMapViewUIConfig& config, const World::CameraLibrary* cameras,
                      const engine::IFrameClock& clock, Parts parts)
        : MapView(config, cameras, nullptr), clock_(clock), parts_(parts)
    {}
    /// Sits half way below the building's middle, on its own object, under the plates' host.
    void Initialize(MapObjects::Upgradable& upgradable, engine::SceneObject& viewHost);

    float MapViewHeight() const override { return 0; }
    engine::Vec2 PlanarShift() const override { return planarShift_; }

    /// Gives the building views their level badge; buildings made from now on show it.
    static void Extend(MapObjects::BuildingViewLibrary& library, const Core::IMapViewUIConfig* config,
                       const engine::IFrameClock* clock);
    static void Attach(engine::Container& context);

protected:
    void LateUpdate() override;
    void OnDestroy() override { onLevel_ = {}; }

private:
    void RefreshLabel();

    const engine::IFrameClock& clock_;
    Parts parts_;
    engine::Vec2 planarShift_{12, -12};
    engine::Ref<MapObjects::Upgradable> upgradable_;
    std::optional<Core::CooldownedAction> check_;
    engine::Subscription onLevel_;
};

} // namespace QMX::Hud

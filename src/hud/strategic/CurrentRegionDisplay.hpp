#pragma once

/// The HUD's strip of the region being played: its name and stars, a button that centres the camera on it
/// (its centre on the strategic map, its biggest city on its own map) and one that opens what its levels unlock.

#include <optional>

#include "engine/math/Vector.hpp"
#include "engine/scene/Component.hpp"
#include "engine/signals/Subscription.hpp"
#include "hud/strategic/StrategicViewServices.hpp"

namespace engine {
class Button;
class SceneManager;
class SceneObject;
class Text;
} // namespace engine

namespace QMX::World {
class IMapCameraController;
class IStrategicRegion;
class IWorld;
} // namespace QMX::World

namespace QMX::Hud {

class CurrentRegionDisplay final : public engine::Component
{
public:
    static constexpr float CentringSpeed = 2;
    engine::SceneObject* contentHolder = nullptr;
    engine::Text* regionName = nullptr;
    engine::Text* regionStars = nullptr;
    engine::Button* centerButton = nullptr;
    engine::Button* unlocksButton = nullptr;

    CurrentRegionDisplay(StrategicViewServices services, World::IMapCameraController& camera)
        : services_(services), camera_(camera)
    {}
    /// The strip at the bottom middle of the HUD's map view.
    static CurrentRegionDisplay& Build(engine::SceneObject& mapView, StrategicViewServices services,
                                       World::IMapCameraController& camera);
    /// Where the centre button looks: the region's centre, or on its own map its biggest city.
    std::optional<engine::Vec2> CentringTarget() const;

protected:
    void Start() override;
    void Update() override;
    void OnDestroy() override;

private:
    void InitializeElements();
    void Centre();
    void OpenUnlocks();

    StrategicViewServices services_;
    World::IMapCameraController& camera_;
    int32_t shownLevel_ = -1;
    engine::Subscription onRegion_, onCentre_, onUnlocks_;
};

} // namespace QMX::Hud

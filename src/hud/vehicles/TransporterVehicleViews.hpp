#pragma once
/// The plate over a player's vehicle: an empty look while its hold is empty, and the first carried product's icon
/// with the carried total once it is loaded, fading between the two.

#include <cstdint>

#include "engine/scene/Ref.hpp"
#include "engine/signals/Subscription.hpp"
#include "engine/tween/TweenManager.hpp"
#include "world/mapviews/MapView.hpp"

namespace engine {
class CanvasGroup;
class Text;
} // namespace engine
namespace QMX::MapObjects {
class Storage;
}
namespace QMX::World {
class MapViewLOD;
}
namespace QMX::Transport {
class TransporterVehicle;
}

namespace QMX::Hud {

/// The vehicle's map-object plate, at the vehicles' plate height.
class TransporterVehicleMapView final : public World::MapObjectMapView
{
public:
    using MapObjectMapView::MapObjectMapView;
    float MapViewHeight() const override;
    /// Names and places the plate, then initialises every vehicle view under it, inactive ones included.
    void Initialize(const Core::IIdentifiable& mapObject, engine::SceneObject& viewHost,
                    engine::SceneObject& trackedObject) override;
};

class TransporterVehicleView final : public engine::Component
{
public:
    enum class State : int32_t
    {
        Empty = 0,
        Cargo = 1,
    };
    static constexpr float FadeSeconds = 0.2f;
    static constexpr const char* SequenceId = "TransporterMapView.VisualStateChange";

    /// `tweens` plays the look changes; without it they change at once.
    explicit TransporterVehicleView(engine::TweenManager* tweens) : tweens_(tweens) {}

    /// The plate's parts, set by its template.
    void SetParts(engine::Text* goodsIcon, engine::Text* tonnageLabel, engine::CanvasGroup* emptyState,
                  engine::CanvasGroup* filledState);
    /// Throws InvalidOperationError when the vehicle has no storage.
    void Initialize(Transport::TransporterVehicle& vehicle);

    State CurrentState() const { return currentState_; }
    bool IsDirty() const { return isDirty_; }
    bool IsAnimating() const { return viewSequence_.IsActive(); }

protected:
    void Update() override;
    void OnEnable() override;
    void OnDestroy() override;

private:
    void EvalState();
    void UpdateVisuals(bool animate);

    engine::TweenManager* tweens_;
    Transport::TransporterVehicle* vehicle_ = nullptr;
    MapObjects::Storage* storage_ = nullptr;
    engine::Ref<World::MapViewLOD> mapViewLod_;
    engine::Ref<engine::Text> goodsIcon_, tonnageLabel_;
    engine::Ref<engine::CanvasGroup> emptyState_, filledState_;
    State currentState_ = State::Empty, previousState_ = State::Empty;
    bool isInitialized_ = false, isDirty_ = false;
    engine::SequenceHandle viewSequence_;
    engine::Subscription onLod_, onPresence_, onState_;
};

} // namespace QMX::Hud

#pragma once

/// What every map object's look shares: its model, its name plate, and the selection that follows the HUD's
/// details requests.

#include "engine/scene/Component.hpp"
#include "engine/scene/Ref.hpp"
#include "engine/signals/Subscription.hpp"

namespace engine {
class SignalBus;
class SceneObject;
} // namespace engine

namespace QMX::MapObjects {

/// The object whose details open is selected and every other one deselected; the return to the map deselects all.
/// While selected the name plate gives way to the details.
class MapObjectVisualizer : public engine::Component
{
public:
    /// Hides the name plate; kinds add their highlights.
    virtual void SelectMapObject();
    /// Shows the name plate again; kinds remove their highlights.
    virtual void DeselectMapObject();
    bool IsSelected() const { return selected_; }

    void SetModelVisibility(bool isVisible);
    void SetViewVisibility(bool isVisible);
    engine::SceneObject* SpawnedModel() const { return model_.Get(); }
    engine::SceneObject* SpawnedMapView() const { return mapView_.Get(); }

protected:
    /// Follows the details requests and the returns to the map on `bus`. A bus without the HUD's mode requests
    /// (a map object composed without a HUD, as in tools) has nothing that selects.
    void FollowSelection(engine::SignalBus* bus);
    /// A plate spawned while selected stays hidden until the deselection.
    void KeepPlateHiddenWhileSelected();
    void OnDestroy() override;

    engine::Ref<engine::SceneObject> model_, mapView_;

private:
    bool selected_ = false;
    engine::Subscription onDetails_, onMap_;
};

} // namespace QMX::MapObjects

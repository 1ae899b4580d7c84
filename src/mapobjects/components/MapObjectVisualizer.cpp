/*
 * Ties the name plate to the HUD's mode signals: a details request selects or deselects the
 * object, a return to the map deselects it, and both end in SetViewVisibility. The selected flag
 * outlasts the plate itself, so one spawned later can still be hidden.
 */
#include "mapobjects/components/MapObjectVisualizer.hpp"

#include "core/shared/HudRequestSignals.hpp"
#include "engine/scene/SceneObject.hpp"
#include "engine/signals/SignalBus.hpp"

namespace QMX::MapObjects {

void MapObjectVisualizer::FollowSelection(engine::SignalBus* bus)
{
    if (!bus) return;
    if (bus->IsDeclared<Core::StartObjectDetailsViewSignal>())
        onDetails_ =
            bus->Subscribe<Core::StartObjectDetailsViewSignal>([this](const Core::StartObjectDetailsViewSignal& s) {
                // Every visualiser hears every request: the one it names is selected, the others let go.
                if (s.Intent.DetailedObject.Get() == &Object())
                    SelectMapObject();
                else
                    DeselectMapObject();
            });
    // Each signal is checked on its own, so a bus that declares just one of them is still followed
    // for that one.
    if (bus->IsDeclared<Core::StartMapViewSignal>())
        onMap_ =
            bus->Subscribe<Core::StartMapViewSignal>([this](const Core::StartMapViewSignal&) { DeselectMapObject(); });
}

void MapObjectVisualizer::SelectMapObject()
{
    selected_ = true;
    SetViewVisibility(false);
}

void MapObjectVisualizer::DeselectMapObject()
{
    selected_ = false;
    SetViewVisibility(true);
}

void MapObjectVisualizer::KeepPlateHiddenWhileSelected()
{
    if (selected_) SetViewVisibility(false);
}

void MapObjectVisualizer::SetModelVisibility(bool isVisible)
{
    if (engine::SceneObject* model = model_.Get()) model->SetActive(isVisible);
}

void MapObjectVisualizer::SetViewVisibility(bool isVisible)
{
    engine::SceneObject* view = mapView_.Get();
    // The plate may be unset or on its way out, and SetActive is called only on a real change.
    if (view && !view->IsDestroying() && view->ActiveSelf() != isVisible) view->SetActive(isVisible);
}

void MapObjectVisualizer::OnDestroy()
{
    // Both handlers capture this object, so the subscriptions are dropped with it.
    onDetails_ = {};
    onMap_ = {};
}

} // namespace QMX::MapObjects

/*
 * Switches a region's content on and off as the current region and the map view change. Start
 * settles the parent region, subscribes to the signals that may change visibility and applies the
 * first state; Update then compares the view with the one it saw last and acts on a difference.
 * Both paths end in SetVisibility, where the three flags choose what is switched.
 */
#include "world/region/RegionStateHandler.hpp"

#include "core/shared/Errors.hpp"
#include "core/shared/SharedSignals.hpp"
#include "engine/log/Log.hpp"
#include "engine/physics3d/Body3D.hpp"
#include "engine/render/MeshSplitter.hpp"
#include "engine/render/Renderer.hpp"
#include "engine/scene/SceneObject.hpp"
#include "engine/signals/SignalBus.hpp"
#include "engine/ui/Graphic.hpp"
#include "persistence/store/PersistenceSignals.hpp"
#include "world/atlas/RegionInformation.hpp"
#include "world/region/Region.hpp"
#include "world/strategic/IStrategicRegion.hpp"
#include "world/strategic/IWorld.hpp"

namespace QMX::World {
namespace {

const engine::Logger kLog{"Region"};

} // namespace

bool RegionStateHandler::IsCurrentRegion() const
{
    // Without a world, a current region or a parent region the answer is false. The match is by
    // id, because one side is a strategic region and the other the scene's Region.
    const IStrategicRegion* current = world_ ? world_->CurrentRegion() : nullptr;
    return current && parentRegion_ && current->Info().RegionId() == parentRegion_->RegionId();
}

bool RegionStateHandler::IsInLocalView() const
{
    // world_ can be dereferenced here because IsCurrentRegion is false when it is null, and &&
    // stops there.
    return IsCurrentRegion() && world_->CurrentMapViewState() == Core::MapViewState::Local;
}

void RegionStateHandler::SetVisibility(bool visible)
{
    // Switching the whole object takes precedence: the two narrower flags are not looked at then.
    if (DisableEverything) {
        Object().SetActive(visible);
        return;
    }
    if (DisableColliders)
        for (engine::Body3D* body : Object().GetComponentsInChildren<engine::Body3D>(true))
            body->SetEnabled(visible);
    if (!DisableGraphics) return;
    for (engine::Renderer* renderer : Object().GetComponentsInChildren<engine::Renderer>(true)) {
        // A renderer whose mesh went into split pieces stays off; its pieces are switched instead.
        const bool split = renderer->Object().GetComponent<engine::MeshSplitter>() != nullptr;
        renderer->SetEnabled(visible && !split);
    }
    // Name plates and other world-space UI of region content.
    for (engine::Graphic* graphic : Object().GetComponentsInChildren<engine::Graphic>(true))
        graphic->SetEnabled(visible);
}

void RegionStateHandler::Start()
{
    if (!parentRegion_) {
        parentRegion_ = GetComponentInParent<Region>(true);
        if (parentRegion_)
            kLog.Warning("The parent region of {Object} was found through the scene, not given", Object().Name());
    }
    // The subscriptions below dereference the parent region, so Start ends here when neither the
    // constructor nor the scene supplied one.
    if (!parentRegion_) throw Core::InvalidOperationError("parentRegion != null");
    if (bus_) {
        onView_ = bus_->Subscribe<Core::MapViewChanged>(
            [this](const Core::MapViewChanged&) { SetVisibility(IsInLocalView()); });
        onLoad_ = bus_->Subscribe<Persistence::LoadSignal>(
            [this](const Persistence::LoadSignal&) { SetVisibility(IsInLocalView()); });
    }
    if (IStrategicRegion* strategic = parentRegion_->StrategicRegion())
        onState_ = strategic->OnStateChanged.Subscribe(
            [this](const IStrategicRegion&, Core::ValueChangedArgs<RegionState>) { SetVisibility(IsCurrentRegion()); });
    onVisibility_ =
        parentRegion_->VisibilityChanged.Subscribe([this](const Region&, bool visible) { SetVisibility(visible); });
    // Content that starts out of view has to be hidden here: previouslyVisible_ begins as false,
    // so a first Update that also finds false sees no change and does nothing.
    SetVisibility(IsInLocalView());
}

void RegionStateHandler::Update()
{
    const bool visible = IsInLocalView();
    if (visible != previouslyVisible_) SetVisibility(visible);
    previouslyVisible_ = visible;
}

void RegionStateHandler::OnDestroy()
{
    // The callbacks capture this, so the subscriptions are dropped before the component goes away.
    onView_ = {};
    onLoad_ = {};
    onState_ = {};
    onVisibility_ = {};
}

} // namespace QMX::World

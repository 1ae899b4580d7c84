/*
 * Runs the presentation side of a tutorial step. The scripts take their collaborators from the
 * container when constructed, then act in OnStart, and those that change something lasting undo it
 * in OnEnd. The highlight and pointer scripts look up game state at the moment they run, and when
 * a piece is absent they log a skip and leave the step running. The dialog script also repeats its
 * check each late update, since the shadow can move while the step is open. The last two just fire
 * a signal or play a sound at the start.
 */
#include "guidance/tutorial/PresentationScripts.hpp"

#include "core/shared/HudRequestSignals.hpp"
#include "engine/di/Container.hpp"
#include "engine/render/Camera.hpp"
#include "engine/scene/SceneObject.hpp"
#include "engine/signals/SignalBus.hpp"
#include "guidance/tutorial/TutorialGameLookup.hpp"
#include "guidance/tutorial/TutorialInterfaces.hpp"
#include "guidance/tutorial/TutorialScriptSupport.hpp"
#include "hud/construction/ConstructionPlacementView.hpp"
#include "hud/modes/HUDViewController.hpp"
#include "ui/audio/IAudioSystem.hpp"
#include "world/region/ResourcePatch.hpp"
#include "world/strategic/IStrategicRegion.hpp"
#include "world/strategic/IWorld.hpp"
#include "world/strategic/StrategicMap.hpp"
#include "world/strategic/StrategicRegionVisualizer.hpp"

namespace QMX::Guidance {

HighlightRegionsTutorialScript::HighlightRegionsTutorialScript(engine::Container& container)
    : lookup_(container.Get<ITutorialGameLookup>())
{}

void HighlightRegionsTutorialScript::OnStart()
{
    Highlight(true);
}

void HighlightRegionsTutorialScript::OnEnd()
{
    Highlight(false);
}

// Serves both OnStart and OnEnd, so the regions are looked up again when the step ends and no
// pointers to them are held in between.
void HighlightRegionsTutorialScript::Highlight(bool highlight)
{
    const World::IWorld* world = lookup_.World();
    if (!world || !world->HasStrategicMap()) return WarnSkipped("HighlightRegionsTutorialScript", "strategic map");
    for (World::IStrategicRegion* region : world->StrategicMap().StrategicRegions()) {
        // The region interface gives no access to a scene object, so a region is usable here when
        // it is also a component; others are passed over.
        const auto* component = dynamic_cast<const engine::Component*>(region);
        if (!component) continue;
        // The search goes child by child and stops at the first visualizer found, so at most one
        // per region is switched.
        for (engine::SceneObject& child : component->Object().Children())
            if (auto* visualizer = child.GetComponentInChildren<World::StrategicRegionVisualizer>(true)) {
                visualizer->HighlightRegion(highlight);
                break;
            }
    }
}

PointBuildingShadowToResourcePatchTutorialScript::PointBuildingShadowToResourcePatchTutorialScript(
    engine::Container& container)
    : hud_(container.Get<Hud::IHud>()), lookup_(container.Get<ITutorialGameLookup>()),
      pointers_(container.Get<IObjectPointerSystem>())
{}

void PointBuildingShadowToResourcePatchTutorialScript::OnStart()
{
    // The cast gives null both when no view is active and when the active one is another mode, so
    // both cases end in the warning below.
    auto* view = dynamic_cast<Hud::ConstructionPlacementMode*>(hud_.CurrentActiveHudView());
    Hud::ConstructionShadowPointer* shadow = view ? view->Pointer() : nullptr;
    const World::ResourcePatch* patch = FirstTierZeroPatch(lookup_.CurrentRegion().Resources);
    if (!shadow || !patch)
        return WarnSkipped("PointBuildingShadowToResourcePatch", "building shadow or tier-0 resource patch");
    const engine::Vec2 anchor = patch->Info().WorldAnchor;
    // The two true flags mark both ends as world positions. The returned id is kept because OnEnd
    // needs it to hide this pointer.
    spawnedPointerId_ = pointers_.SpawnTransformLeadingToPointPointer(shadow->Object().Transform(), true,
                                                                      {anchor.x, anchor.y, 0}, true);
}

void PointBuildingShadowToResourcePatchTutorialScript::OnEnd()
{
    // The id is empty when OnStart was skipped, and then there is nothing to hide.
    if (spawnedPointerId_) pointers_.HidePointer(*spawnedPointerId_);
}

DialogAvoidConstructionShadow::DialogAvoidConstructionShadow(engine::Container& container)
    : hud_(container.Get<Hud::IHud>()), lookup_(container.Get<ITutorialGameLookup>()),
      dialog_(container.Get<ITutorialDialogControl>())
{}

// With the edges at 0.45 and 0.55, a shadow at 0.3 sends the dialog right and one at 0.7 sends it
// left. At 0.5 there is no answer and the dialog stays where it is, so small movements around the
// middle don't make it jump from side to side.
std::optional<Core::TutorialWindowPosition> DialogAvoidConstructionShadow::DialogSideFor(float viewportX)
{
    if (viewportX < LeftEdge) return Core::TutorialWindowPosition::Right;
    if (viewportX > RightEdge) return Core::TutorialWindowPosition::Left;
    return std::nullopt;
}

void DialogAvoidConstructionShadow::OnStart()
{
    // The view is looked up once here, and later checks go through the stored reference. The
    // warning is therefore logged once, while Check stays silent on later frames.
    view_ = dynamic_cast<Hud::ConstructionPlacementMode*>(hud_.CurrentActiveHudView());
    if (!view_.Get()) WarnSkipped("DialogAvoidConstructionShadow", "construction placement view");
    Check();
}

void DialogAvoidConstructionShadow::LateUpdate()
{
    Check();
}

void DialogAvoidConstructionShadow::Check()
{
    Hud::ConstructionPlacementMode* view = view_.Get();
    Hud::ConstructionShadowPointer* shadow = view ? view->Pointer() : nullptr;
    const engine::Camera* camera = lookup_.MainCamera();
    if (!shadow || !camera) return;
    const engine::Vec3 viewport = camera->WorldToViewportPoint(shadow->Object().Transform().Position());
    if (const std::optional<Core::TutorialWindowPosition> side = DialogSideFor(viewport.x)) dialog_.MoveDialog(*side);
}

GoToMapView::GoToMapView(engine::Container& container) : bus_(container.Get<engine::SignalBus>()) {}

void GoToMapView::OnStart()
{
    bus_.Fire(Core::StartMapViewSignal{});
}

PlaySfxOnTutorialStep::PlaySfxOnTutorialStep(engine::Container& container) : audio_(container.Get<UI::IAudioEmission>())
{}

void PlaySfxOnTutorialStep::OnStart()
{
    audio_.PlayTutorialStepSfx();
}

} // namespace QMX::Guidance

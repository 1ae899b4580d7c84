/*
 * Three tutorial steps poll the game and fire a trigger on the signal bus while their condition
 * holds. Nothing latches after a fire, so the trigger repeats on each update for as long as the
 * script is still run and the condition stays true. The checks that read the world treat a missing
 * one as not yet met. The beet step also keeps its dialog's text and visibility current, and
 * narrows what can be selected between its start and its end.
 */
#include "guidance/tutorial/WaitScripts.hpp"

#include <cmath>

#include "core/contracts/Tutorial.hpp"
#include "engine/di/Container.hpp"
#include "engine/l10n/Localization.hpp"
#include "engine/signals/SignalBus.hpp"
#include "guidance/tutorial/InputLimiterScripts.hpp"
#include "guidance/tutorial/TutorialGameLookup.hpp"
#include "guidance/tutorial/TutorialInterfaces.hpp"
#include "guidance/tutorial/TutorialScriptSupport.hpp"
#include "hud/modes/HUDViewController.hpp"
#include "mapobjects/buildings/BuildingKinds.hpp"
#include "mapobjects/components/Storage.hpp"
#include "world/camera/IMapCameraController.hpp"
#include "world/strategic/IWorld.hpp"

namespace QMX::Guidance {

namespace {

engine::Vec2 Flat(engine::Vec3 v)
{
    return {v.x, v.y};
}

} // namespace

CameraMovementAccumulatorTutorialScript::CameraMovementAccumulatorTutorialScript(engine::Container& container)
    : camera_(container.Get<World::IMapCameraController>()), bus_(container.Get<engine::SignalBus>())
{}

void CameraMovementAccumulatorTutorialScript::OnStart()
{
    // Without this baseline the first update would count the distance from {0, 0} to the camera as
    // movement.
    previousCameraPosition_ = Flat(camera_.CameraPosition());
}

void CameraMovementAccumulatorTutorialScript::Update()
{
    const engine::Vec2 position = Flat(camera_.CameraPosition());
    // This sums the path length, not the displacement: panning 80 right and 80 back gives 160 and
    // passes 150, though the camera ends where it began. A change in z alone adds nothing, since
    // Flat drops it.
    movementAccumulator_ += std::hypot(position.x - previousCameraPosition_.x, position.y - previousCameraPosition_.y);
    previousCameraPosition_ = position;
    if (movementAccumulator_ >= RequiredMovement)
        bus_.Fire(Core::FireTutorialTriggerSignal{Core::TutorialTrigger::CameraMovement});
}

WaitForGlobalViewTutorialScript::WaitForGlobalViewTutorialScript(engine::Container& container)
    : lookup_(container.Get<ITutorialGameLookup>()), bus_(container.Get<engine::SignalBus>())
{}

void WaitForGlobalViewTutorialScript::OnStart()
{
    // A player who is already in the global view at the start passes here, without waiting for the
    // first update.
    Check();
}

void WaitForGlobalViewTutorialScript::Update()
{
    Check();
}

void WaitForGlobalViewTutorialScript::Check()
{
    const World::IWorld* world = lookup_.World();
    if (world && world->CurrentMapViewState() == Core::MapViewState::Global)
        bus_.Fire(Core::FireTutorialTriggerSignal{Core::TutorialTrigger::SwitchedToGlobalView});
}

MissionStockBeets::MissionStockBeets(engine::Container& container)
    : lookup_(container.Get<ITutorialGameLookup>()), dialog_(container.Get<ITutorialDialogControl>()),
      hud_(container.Get<Hud::IHud>()), texts_(container.Get<engine::Localization>()),
      bus_(container.Get<engine::SignalBus>())
{}

int64_t MissionStockBeets::StoredBeets() const
{
    const World::IWorld* world = lookup_.World();
    // Without a world a null region is handed on, and a null storage in return reads as 0 beets.
    const MapObjects::Storage* storage = RegionStorage(world ? world->CurrentRegion() : nullptr);
    return storage ? storage->GetStoredProductAmount(ProductId) : 0;
}

std::string MissionStockBeets::InstructionText() const
{
    const World::IWorld* world = lookup_.World();
    if (!world || !world->CurrentRegion()) return {};
    return texts_.Format(InstructionTable, InstructionKey, StoredBeets(), BeetsToStock);
}

bool MissionStockBeets::IsMissionFinished() const
{
    const World::IWorld* world = lookup_.World();
    // On whole numbers this means at least BeetsToStock: 2 > 2 fails, 3 > 2 passes.
    return world && world->CurrentRegion() && StoredBeets() > BeetsToStock - 1;
}

void MissionStockBeets::OnStart()
{
    dialog_.UpdateInstruction(InstructionText());
    // The inputs are kept so that OnEnd lifts the limiter from the same ones that received it
    // here.
    usedInputs_ = HoldInputs(lookup_.WorldMapInputs());
    SetSelectionLimiter(usedInputs_, [](const World::IObjectDetails& details) {
        return DetailedObject<MapObjects::RegionAccessBuilding>(details) != nullptr ||
               DetailedObject<MapObjects::ProductExtractorBuilding>(details) != nullptr;
    });
}

void MissionStockBeets::Update()
{
    dialog_.UpdateInstruction(InstructionText());
    // The fire may end the part and drop this script inside the call: only services are used after it, and the
    // dialog they reach is the one the engine holds by then.
    ITutorialDialogControl& dialog = dialog_;
    const ITutorialGameLookup& lookup = lookup_;
    const Hud::IHud& hud = hud_;
    if (IsMissionFinished())
        bus_.Fire(Core::FireTutorialTriggerSignal{Core::TutorialTrigger::BeetsStockpilingMissionDone});
    dialog.ShowHideDialog(lookup.ActiveSceneName() == SceneName &&
                          hud.CurrentHUDViewState() == Hud::HUDViewState::MapView);
}

void MissionStockBeets::OnEnd()
{
    // Passing nullptr in place of the predicate takes back the restriction set in OnStart.
    SetSelectionLimiter(usedInputs_, nullptr);
}

} // namespace QMX::Guidance

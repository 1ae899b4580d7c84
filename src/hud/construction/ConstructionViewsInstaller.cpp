#include "hud/construction/ConstructionViewsInstaller.hpp"

#include "core/contracts/Tutorial.hpp"
#include "core/resources/SharedResources.hpp"
#include "economy/levels/LevelProgressionServices.hpp"
#include "economy/levels/StrategicRegionLevelProgressionSystem.hpp"
#include "economy/progress/IProgressSystem.hpp"
#include "engine/assets/AssetStore.hpp"
#include "engine/di/Container.hpp"
#include "engine/render/Camera.hpp"
#include "engine/scene/SceneObject.hpp"
#include "engine/time/Clocks.hpp"
#include "hud/construction/ConstructionPlacementView.hpp"
#include "hud/construction/ConstructionRegion.hpp"
#include "hud/construction/ConstructionSelectionView.hpp"
#include "hud/context/HudContext.hpp"
#include "hud/pointers/ILeadingPointerSystem.hpp"
#include "mapobjects/buildings/BuildingLibrary.hpp"
#include "mapobjects/production/MapObjectDecorSystem.hpp"
#include "world/strategic/StrategicAssets.hpp"

namespace QMX::Hud {

namespace {

/// Keeps the world's construction region for as long as the HUD lives.
class OwnedConstructionRegion final : public engine::Component
{
public:
    explicit OwnedConstructionRegion(World::IWorld& world) : region(world) {}
    WorldConstructionRegion region;
};

ConstructionSelectionServices SelectionServices(HudContext& hud)
{
    engine::Container& c = hud.Container;
    ConstructionSelectionServices s;
    s.Bus = &hud.Bus;
    s.Region = c.TryGet<IConstructionRegion>(); // a test composition's own (the game never binds one)
    if (!s.Region && hud.World) s.Region = &hud.Canvas.Add<OwnedConstructionRegion>(*hud.World).region;
    s.Library = &c.Get<MapObjects::BuildingLibrary>();
    s.Progress = &c.Get<Economy::IProgressSystem>();
    s.Levels = &c.Get<Economy::IStrategicRegionLevelProgressionSystem>();
    s.Stars = &c.Get<Economy::ILevelStarText>();
    return s;
}

ConstructionPlacementServices PlacementServices(HudContext& hud, IConstructionRegion* region)
{
    engine::Container& c = hud.Container;
    ConstructionPlacementServices s;
    s.Bus = &hud.Bus;
    s.Region = region;
    s.MainCamera = hud.MainCamera;
    s.Clock = &c.Get<engine::IFrameClock>();
    s.MapCamera = hud.MapCamera;
    s.Tutorial = &c.Get<Core::ITutorialState>();
    s.Shared = &c.Get<Core::ISharedResources>();
    // The decor system is made with the first regional map's scene: the slot hands it out from then on.
    const auto& slot = c.Get<MapObjects::MapObjectDecorSlot>();
    s.Decor = [&slot] { return slot.Value(); };
    auto& assets = c.Get<engine::AssetStore>();
    // Both must exist: a placement without its tints would hide where a building may stand.
    s.ValidMaterial =
        World::StrategicAssets::LoadMaterialFile(assets, "Graphics/Materials/BuildingShadowValidMaterial.json");
    s.InvalidMaterial =
        World::StrategicAssets::LoadMaterialFile(assets, "Graphics/Materials/BuildingShadowInvalidMaterial.json");
    return s;
}

} // namespace

void ConstructionViewsInstaller::Install(HudContext& hud)
{
    auto& selection = hud.AddModeView<ConstructionSelectionMode>("ConstructionSelectionView", SelectionServices(hud));
    auto& placement = hud.AddModeView<ConstructionPlacementMode>("ConstructionPlacementView",
                                                                 PlacementServices(hud, selection.Services().Region));
    // The arrows lead to places of the map: a scene without one has none to show.
    if (hud.World) placement.SetLeadingPointers(&hud.Container.Get<ILeadingPointerSystem>());
    selection.Build();
    placement.Build();
    selection.SetTicker(&hud.Tick);
    selection.SetDialogs(&hud.Dialogs);
    hud.Made.Views.ConstructionSelection = &selection;
    hud.Made.Views.ConstructionPlacement = &placement;
    hud.Made.ConstructionRegion = selection.Services().Region;
}

} // namespace QMX::Hud

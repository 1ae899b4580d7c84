#pragma once

/// HUD signals that the UI framework listens to and fires before the HUD itself exists.

#include <optional>
#include <string>

#include "engine/scene/Component.hpp"
#include "engine/scene/Ref.hpp"
#include "engine/scene/SceneObject.hpp"

namespace QMX::MapObjects {
class BuildingDefinition;
}

namespace QMX::UI {

/// What the object-details mode is asked to show: an object of the map and, optionally, the tab to open.
struct ObjectDetailViewOpenIntent
{
    engine::Ref<engine::SceneObject> DetailedObject;
    std::optional<std::string> TabToOpen;
};

/// Asks the HUD to enter the object-details mode.
struct StartObjectDetailsViewSignal
{
    ObjectDetailViewOpenIntent Intent;
};

/// A building card of the construction selection was chosen; `PlaySfx` is true when the player tapped it.
struct BuildingSelectionChangedSignal
{
    engine::Ref<engine::Component> SelectedBuildingView;
    bool PlaySfx = false;
};

/// Asks the HUD to go back to the map view.
struct StartMapViewSignal
{};

/// Asks the HUD to let the player place a building of that definition; the map highlights where it may go.
struct StartConstructionPlacementViewSignal
{
    const MapObjects::BuildingDefinition* BuildingDefinition = nullptr;
};

} // namespace QMX::UI

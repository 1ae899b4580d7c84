#pragma once

/// HUD signals that the UI framework listens to and fires before the HUD itself exists.

#include <optional>
#include <string>

#include "core/shared/HudRequestSignals.hpp"
#include "engine/scene/Component.hpp"
#include "engine/scene/Ref.hpp"
#include "engine/scene/SceneObject.hpp"

namespace QMX::MapObjects {
class BuildingDefinition;
}

namespace QMX::Core {

// The mode requests are the shared ones, which the world's taps fire too.

/// A building card of the construction selection was chosen; `PlaySfx` is true when the player tapped it.
struct BuildingSelectionChangedSignal
{
    engine::Ref<engine::Component> SelectedBuildingView;
    bool PlaySfx = false;
};

/// Asks the HUD to let the player place a building of that definition; the map highlights where it may go.
struct StartConstructionPlacementViewSignal
{
    const MapObjects::BuildingDefinition* BuildingDefinition = nullptr;
};

} // namespace QMX::Core

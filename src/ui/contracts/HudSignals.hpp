#pragma once

/// HUD signals that the UI framework listens to and fires before the HUD itself exists.

#include <optional>
#include <string>

#include "core/shared/HudRequestSignals.hpp"
#include "engine/scene/Component.hpp"
#include "engine/scene/Ref.hpp"
#include "engine/scene/SceneObject.hpp"

namespace QMX::UI {

// The mode requests are the shared ones, which the world's taps fire too.
using Core::ObjectDetailViewOpenIntent;
using Core::StartMapViewSignal;
using Core::StartObjectDetailsViewSignal;

/// A building card of the construction selection was chosen; `PlaySfx` is true when the player tapped it.
struct BuildingSelectionChangedSignal
{
    engine::Ref<engine::Component> SelectedBuildingView;
    bool PlaySfx = false;
};

} // namespace QMX::UI

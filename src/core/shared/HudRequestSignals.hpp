#pragma once

/// The requests that switch the HUD's mode, fired by the world's taps and by views alike (the HUD sits above
/// both, so they meet here).

#include <optional>
#include <string>

#include "engine/scene/Ref.hpp"
#include "engine/scene/SceneObject.hpp"

namespace QMX::Core {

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

/// Asks the HUD to go back to the map view.
struct StartMapViewSignal
{};

} // namespace QMX::Core

#pragma once

/// What a progress widget binds to before the map objects' own progress types reach the UI: a fraction done
/// and a status, with their change events.

#include "core/shared/Progressable.hpp"
#include "core/shared/SharedEnums.hpp"
#include "engine/signals/Event.hpp"

namespace QMX::UI {

using IProgressable = Core::IProgressable;
using ITimeProgressable = Core::ITimeProgressable;

} // namespace QMX::UI

#pragma once
/// The world's signals and the ones it listens to from features that are not built yet.

#include <cstdint>
#include <string>

#include "core/shared/HudRequestSignals.hpp"
#include "economy/rewards/RewardServices.hpp"

namespace QMX::World {

class IStrategicRegion;
class StrategicRegionTargetable;

/// A strategic region entered InOpeningProcess, Playable or Frozen.
struct OnStrategicRegionStateChangedSignal
{
    IStrategicRegion* Region = nullptr;
};

/// A region's level changed.
struct OnRegionLevelChanged
{
    IStrategicRegion* StrategicRegion = nullptr;
    bool operator==(const OnRegionLevelChanged&) const = default;
};

/// A region started choosing the other end of a product transfer by plane.
struct InterRegionProductTransferTargetSelectionStartedSignal
{
    StrategicRegionTargetable* Targetable = nullptr;
};

/// Experience granted by a reward to the region of that id: the economy's own signal, so that the rewards it
/// fires reach the regions (a second struct of this name was a second, never-fired signal).
using Economy::ExperienceGrantedSignal;

/// The HUD returns to the map view: the shared request.
using Core::StartMapViewSignal;

} // namespace QMX::World

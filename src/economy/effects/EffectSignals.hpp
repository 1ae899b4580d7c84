#pragma once

/// The signals of the effect system.

#include "economy/effects/EffectTypes.hpp"
#include "economy/effects/IEffect.hpp"

namespace QMX::Economy {

/// An effect was registered, unregistered, merged into, expired or changed its value. Queued, with its late
/// twin after it, and fired on the effect system's next tick.
struct OnEffectChangedSignal
{
    EffectPtr Effect;
};

/// Fired right after OnEffectChangedSignal, for subscribers that must act after the others reacted.
struct OnLateEffectChangedSignal
{
    EffectPtr Effect;
};

/// The effects were rebuilt from a save; fired at once.
struct OnEffectSystemLoadedSignal
{};

/// The strength of a speed zone changed, so cached route costs of that mode are stale.
struct MapSpeedModifiedSignal
{
    DistanceCalculationMode Mode = DistanceCalculationMode::Driving;
};

} // namespace QMX::Economy

#pragma once

/// The flying-icon signals, named for the UI's code: the shared ones, which rewards fire too.

#include "core/shared/CollectionSignals.hpp"

namespace QMX::UI {

using Core::EmissionAnimationSetting;
using Core::EmitCurrencyIconsSignal;
using Core::EmitExperienceCollectionSignal;
using Core::ExplodeFromPointAnimation;
using Core::FlyFromTransformAnimation;

} // namespace QMX::UI

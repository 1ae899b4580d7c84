#pragma once
/// The strategic map's curves are the shared Hermite curves.

#include "core/behaviours/AnimationCurve.hpp"

namespace QMX::World {

using Core::AnimationCurve;
using Core::CurveKey;

} // namespace QMX::World

#pragma once

/// A tracked value: (1 + the sum of percentages) × (base + the sum of flat amounts) of a few game properties.

#include <span>
#include <string>

#include "economy/effects/EffectTypes.hpp"

namespace QMX::Economy {

class IGameValue
{
public:
    virtual ~IGameValue() = default;
    /// The current value, recomputed at most every half second of engine time (for per-frame readers).
    virtual float RealTimeValue() = 0;
    /// The value at a moment of game real time.
    virtual float GetValue(double probeRealTime) const = 0;
    /// The value now, computed afresh.
    virtual float GetValue() const = 0;
    /// In the order the creator gave them.
    virtual std::span<const Core::ApplicableGameProperty> TrackedProperties() const = 0;
    virtual const ApplicableGamePropertySet& TrackedPropertiesHashSet() const = 0;
    virtual std::string ToString() const = 0;
};

} // namespace QMX::Economy

#pragma once

/// A timed or permanent modifier of one game property, as its owners and the effect system see it.

#include <memory>
#include <string>

#include "economy/effects/EffectAddress.hpp"
#include "engine/signals/Event.hpp"
#include "persistence/records/ProgressRecords.hpp"

namespace QMX::Economy {

class IEffect;
/// Effects are shared: the registry, their owners' lists, rewards that hold them and queued change signals.
using EffectPtr = std::shared_ptr<IEffect>;

class IEffect
{
public:
    /// The owner id of an effect without owner.
    static constexpr std::string_view OwnerlessId = "";
    /// 2^63 as a double: the end time of every permanent effect.
    static constexpr double MaxEffectTime = 9.223372036854775808e18;

    virtual ~IEffect() = default;

    virtual const std::string& Id() const = 0;
    /// Fires (with the effect) after its value changed.
    virtual engine::Event<const IEffect&>& OnEffectValueChanged() = 0;
    /// Seconds of game real time.
    virtual double StartTime() const = 0;
    virtual double EndTime() const = 0;
    /// The length of an expirable effect; 0 for a permanent one.
    virtual double Duration() const = 0;
    virtual bool IsExpirable() const = 0;
    virtual bool IsExpired() const = 0;
    virtual const Economy::EffectAddress& EffectAddress() const = 0;
    /// The emoji of its (property, value type) definition; empty for none.
    virtual const std::string& EffectIcon() const = 0;
    virtual const std::string& OwnerId() const = 0;
    /// A fraction for Percentage (0.1 is +10 %), an amount in the property's unit for Flat.
    virtual float EffectValue() const = 0;
    /// The same value (closer than the smallest positive float) changes nothing and raises nothing.
    virtual void SetEffectValue(float value) = 0;
    /// Makes the effect end `duration` seconds after its start; returns itself for chaining. Call it before
    /// registering.
    virtual IEffect& MakeExpirable(double duration) = 0;
    /// Keeps the start and moves the end; logs an error and changes nothing on a permanent effect.
    virtual void ChangeDuration(double newDuration) = 0;
    virtual void Expire() = 0;
    /// With `refreshStartTime` the effect starts now (and an expirable one ends its duration from now).
    virtual void RegisterEffect(bool refreshStartTime) = 0;
    virtual void UnregisterEffect() = 0;
    virtual Persistence::EffectSaveModel GetSaveSnapshot() const = 0;
    /// "Effect_{property}_{value type}_{target type}_Val_{value:N2}_Expirable_{flag}_IsExpired_{flag}".
    virtual std::string ToString() const = 0;
};

} // namespace QMX::Economy

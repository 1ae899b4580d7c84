/*
 * Holds one effect's value, timing and address, and hands registration on to the effect system.
 * One of the two Initialize overloads must fill the object before it is used. A new effect is
 * permanent until MakeExpirable gives it a span, and ChangeDuration works only on an expirable
 * one. Those methods and a refreshing registration set the end time to start plus duration.
 * Nothing here compares the clock with the end time: the expired flag is set through Expire or
 * taken from a save.
 */
#include "economy/effects/Effect.hpp"

#include <cmath>
#include <limits>

#include "core/time/ITimeSystem.hpp"
#include "economy/effects/IEffectSystem.hpp"
#include "engine/log/Log.hpp"
#include "engine/text/NetFormat.hpp"

namespace QMX::Economy {

namespace {

const engine::Logger kLog{"Effects"};

// The result may point into `ownerId`, so it must not outlive that string.
std::string_view OwnerText(const std::string& ownerId)
{
    return ownerId.empty() ? std::string_view("(no owner)") : std::string_view(ownerId);
}

// Only positive infinity is replaced; negative infinity and NaN pass through.
double LimitInfinity(double value)
{
    return value == std::numeric_limits<double>::infinity() ? IEffect::MaxEffectTime : value;
}

std::string Flag(bool value)
{
    return value ? "True" : "False";
}

} // namespace

Effect::Effect(IEffectSystem& effectSystem, const Core::ITimeSystem& time) : effectSystem_(effectSystem), time_(time) {}

void Effect::Initialize(std::string id, std::string_view ownerId, const Economy::EffectAddress& address, float value,
                        std::string icon)
{
    id_ = std::move(id);
    address_ = address;
    ownerId_ = std::string(ownerId);
    value_ = value;
    icon_ = std::move(icon);
    isExpirable_ = false;
    isExpired_ = false;
    startTime_ = time_.RealTime();
    // For a permanent effect the end is not start plus duration: the duration stays 0 while the
    // end is the maximum.
    endTime_ = MaxEffectTime;
    duration_ = 0;
    // Taken last because it reads the fields set above. It is a snapshot: a later MakeExpirable or
    // value change does not show in it.
    objectName_ = ToString();
}

void Effect::Initialize(const Persistence::EffectSaveModel& saveModel, std::string icon)
{
    // A missing id or owner becomes an empty string.
    id_ = saveModel.Id.value_or("");
    ownerId_ = saveModel.OwnerId.value_or("");
    value_ = saveModel.EffectValue;
    isExpirable_ = saveModel.IsExpirable;
    isExpired_ = saveModel.IsExpired;
    address_ = Economy::EffectAddress(saveModel.ApplicableGameProperty, saveModel.EffectValueType,
                                      saveModel.EffectTargetType, saveModel.TargetId.value_or(""));
    // Each time is taken as saved; the end is not recomputed from start and duration.
    startTime_ = LimitInfinity(saveModel.StartTime.Value);
    endTime_ = LimitInfinity(saveModel.EndTime.Value);
    duration_ = LimitInfinity(saveModel.Duration.Value);
    icon_ = std::move(icon);
    objectName_ = ToString();
}

void Effect::SetEffectValue(float value)
{
    // The threshold is the smallest positive float, so in effect only an equal value returns here.
    // A NaN difference compares false and counts as a change.
    if (std::fabs(value - value_) < std::numeric_limits<float>::denorm_min()) return;
    const float previous = value_;
    value_ = value;
    // The new value is already stored, so listeners read it from the effect; the old one is kept
    // only for the log.
    onValueChanged_.Invoke(*this);
    kLog.Debug("Effect {Id} owned by {OwnerId} changed effect value ({ApplicableGameProperty}, {EffectValueType}) for "
               "target: {TargetId} with new effect value of: {EffectValue}. Previously: {PreviousEffectValue}.",
               id_, OwnerText(ownerId_), EnumName(address_.ApplicableGameProperty()),
               EnumName(address_.EffectValueType()), address_.TargetId(), value_, previous);
}

// Counts from the stored start, not from now: start 100 and duration 30 give end 130. The expired
// flag is left as it is.
IEffect& Effect::MakeExpirable(double duration)
{
    isExpirable_ = true;
    endTime_ = startTime_ + duration;
    duration_ = duration;
    return *this;
}

void Effect::ChangeDuration(double newDuration)
{
    if (!isExpirable_) {
        kLog.Error("Tried to change duration of effect that is not expirable. Make it expirable with MakeExpirable() "
                   "first.");
        return;
    }
    // Replaces the whole span rather than extending it: with start 100, changing 30 to 50 moves
    // the end from 130 to 150.
    endTime_ = startTime_ + newDuration;
    duration_ = newDuration;
}

void Effect::RegisterEffect(bool refreshStartTime)
{
    // An effect made with start 100 and duration 30 but registered at 160 runs from 160 to 190
    // with the refresh, and keeps its end of 130 without it. A permanent effect keeps its maximum
    // end.
    if (refreshStartTime) {
        startTime_ = time_.RealTime();
        if (isExpirable_) endTime_ = startTime_ + duration_;
    }
    // Needs the effect to be owned by a shared_ptr; otherwise shared_from_this throws
    // std::bad_weak_ptr.
    effectSystem_.RegisterEffect(shared_from_this());
}

void Effect::UnregisterEffect()
{
    // By id, as the system finds it: the id may leave through the last reference to this object.
    const std::string id = id_;
    effectSystem_.UnregisterEffect(std::string_view(id));
}

Persistence::EffectSaveModel Effect::GetSaveSnapshot() const
{
    // The icon is not part of the record, which is why the loading Initialize takes it as an
    // argument.
    Persistence::EffectSaveModel model;
    model.Id = id_;
    model.OwnerId = ownerId_;
    model.ApplicableGameProperty = address_.ApplicableGameProperty();
    model.EffectValueType = address_.EffectValueType();
    model.EffectTargetType = address_.EffectTargetType();
    model.TargetId = address_.TargetId();
    model.EffectValue = value_;
    model.StartTime = startTime_;
    model.EndTime = endTime_;
    model.Duration = duration_;
    model.IsExpirable = isExpirable_;
    model.IsExpired = isExpired_;
    return model;
}

std::string Effect::ToString() const
{
    // Id, owner and target id are left out, so different effects can share one text.
    return "Effect_" + NameOrNumber(address_.ApplicableGameProperty()) + "_" +
           NameOrNumber(address_.EffectValueType()) + "_" + NameOrNumber(address_.EffectTargetType()) + "_Val_" +
           engine::FormatFloat(value_, "N2") + "_Expirable_" + Flag(isExpirable_) + "_IsExpired_" + Flag(isExpired_);
}

} // namespace QMX::Economy

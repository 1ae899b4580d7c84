/*
 * Feeds a buffer's contents onward in timed portions. Each frame, Update passes the clock's delta
 * to Advance, which adds it, multiplied by the speed factor, to an accumulator; reaching the
 * threshold triggers Tick, which moves one portion and starts again from 0. Portion size and speed
 * come from the effect system: both are read once at start and again when the bus reports a change
 * to the matching property. One of the Initialize overloads has to run first, since it attaches
 * the buffer.
 */
#include "mapobjects/components/StorageBufferUnloader.hpp"

#include <cmath>

#include "core/time/ITimeSystem.hpp"
#include "economy/effects/EffectSignals.hpp"
#include "economy/effects/IEffectSystem.hpp"
#include "engine/di/Container.hpp"
#include "engine/signals/SignalBus.hpp"
#include "mapobjects/components/StorageBuffer.hpp"
#include "persistence/records/LoadRepairs.hpp"

namespace QMX::MapObjects {

void StorageBufferUnloader::Inject(engine::Container& container)
{
    if (!clock_) clock_ = container.TryGet<Core::ITimeSystem>(); // the HUD's own tests compose views without it
    if (!effects_)
        effects_ = container.TryGet<Economy::IEffectSystem>(); // the HUD's own tests compose views without it
    if (!bus_) bus_ = container.TryGet<engine::SignalBus>();   // the HUD's own tests compose views without it
}

void StorageBufferUnloader::Initialize(const std::string& attachedToObjectId, StorageBuffer& attachedBuffer)
{
    attachedObjectId_ = attachedToObjectId;
    CommonStart(attachedBuffer);
}

void StorageBufferUnloader::Initialize(const Persistence::StorageBufferUnloaderSaveModel& saveModel,
                                       StorageBuffer& attachedBuffer)
{
    // The id has to be set before CommonStart, because the effect queries made there are addressed
    // to it.
    attachedObjectId_ = saveModel.AttachedToObjectId.value_or("");
    unloadAccumulator_ = saveModel.UnloadAccumulator;
    // An accumulator that is not a finite amount of at least 0 never reaches, or always passes, its tick.
    if (!std::isfinite(unloadAccumulator_) || unloadAccumulator_ < 0) {
        Persistence::LoadRepairs::Note("the unloader of " + attachedObjectId_ + " had " +
                                       std::to_string(unloadAccumulator_) + " accumulated; set to 0");
        unloadAccumulator_ = 0;
    }
    CommonStart(attachedBuffer);
}

void StorageBufferUnloader::CommonStart(StorageBuffer& attachedBuffer)
{
    buffer_ = &attachedBuffer;
    // Without a bus the values read below stay as they are until the next Initialize. The handler
    // captures this, which is why OnDestroy drops the subscription.
    if (bus_)
        onEffectChanged_ =
            bus_->Subscribe<Economy::OnEffectChangedSignal>([this](const Economy::OnEffectChangedSignal& s) {
                if (!s.Effect) return;
                const auto property = s.Effect->EffectAddress().ApplicableGameProperty();
                if (property == Core::ApplicableGameProperty::AutoUnloadSpeedIncrease) ReadSpeed();
                if (property == Core::ApplicableGameProperty::AutoUnloadTickAmount) ReadAmount();
            });
    requiredAccumulatorForTick_ = RequiredAccumulatorForTickBase;
    ReadSpeed();
    ReadAmount();
}

void StorageBufferUnloader::ReadSpeed()
{
    const float x = effects_ ? effects_->GetValueForEffect(Core::ApplicableGameProperty::AutoUnloadSpeedIncrease,
                                                           Core::EffectValueType::Percentage, attachedObjectId_,
                                                           clock_ ? clock_->RealTime() : 0.0)
                             : 0.0f;
    // The effect value is a fraction, not whole percent: 0.25 gives a factor of 1.25, and no
    // effect gives 1.
    speedPercentIncrease_ = 1 + x;
}

void StorageBufferUnloader::ReadAmount()
{
    amountFlatIncrease_ = effects_ ? effects_->GetValueForEffect(Core::ApplicableGameProperty::AutoUnloadTickAmount,
                                                                 Core::EffectValueType::Flat, attachedObjectId_,
                                                                 clock_ ? clock_->RealTime() : 0.0)
                                   : 0.0f;
    // Halves go to the even neighbour.
    singleUnloadAmount_ = 1 + static_cast<int32_t>(std::nearbyint(amountFlatIncrease_));
}

Persistence::StorageBufferUnloaderSaveModel StorageBufferUnloader::GetSaveSnapshot() const
{
    Persistence::StorageBufferUnloaderSaveModel save;
    save.AttachedToObjectId = attachedObjectId_;
    save.UnloadAccumulator = unloadAccumulator_;
    return save;
}

bool StorageBufferUnloader::IsWorking() const
{
    return buffer_ && !buffer_->IsEmpty();
}

void StorageBufferUnloader::Tick()
{
    // Works without checking the threshold or the pause, so a direct call unloads at once; it
    // needs an attached buffer.
    buffer_->TransferRandom(singleUnloadAmount_);
    unloadAccumulator_ = 0;
}

void StorageBufferUnloader::Advance(float deltaTime)
{
    // A pause or an empty buffer freezes the accumulator instead of clearing it, so progress
    // resumes where it stopped.
    if (progressPaused_ || !IsWorking()) return;
    // With a factor of 1.5 the threshold of 60 is reached after 40 units of delta time.
    unloadAccumulator_ += speedPercentIncrease_ * deltaTime;
    // The excess over one unload is dropped, not carried.
    if (unloadAccumulator_ >= requiredAccumulatorForTick_) Tick();
}

void StorageBufferUnloader::Update()
{
    if (clock_) Advance(clock_->DeltaTime());
}

} // namespace QMX::MapObjects

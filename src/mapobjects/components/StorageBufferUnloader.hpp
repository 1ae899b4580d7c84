/*
 * Keeps the timing state between unloads along with plain pointers to the services and the buffer,
 * which it does not own. A caller attaches a buffer through Initialize, either fresh or from a
 * save; after that Update drives the work, and the getters expose enough to draw progress. Only
 * the object id and the accumulator go into the save, so speed and portion size are worked out
 * again from the effects on load.
 */
#pragma once

/// Trickles a buffer into its storage: one unload every 60 units of accumulated frame time.

#include <cstdint>
#include <string>

#include "engine/scene/Component.hpp"
#include "engine/signals/Subscription.hpp"
#include "persistence/records/ComponentRecords.hpp"

namespace engine {
class SignalBus;
}
namespace QMX::Core {
class ITimeSystem;
}
namespace QMX::Economy {
class IEffectSystem;
}

namespace QMX::MapObjects {

class StorageBuffer;

class StorageBufferUnloader final : public engine::Component
{
public:
    static constexpr float RequiredAccumulatorForTickBase = 60.0f;

    StorageBufferUnloader() = default;
    // Effects and bus may be null; Inject then looks for them in the container. With no effects at
    // all, speed and portion both stay at 1.
    StorageBufferUnloader(Core::ITimeSystem& clock, Economy::IEffectSystem* effects, engine::SignalBus* bus)
        : clock_(&clock), effects_(effects), bus_(bus)
    {}

    void Initialize(const std::string& attachedToObjectId, StorageBuffer& attachedBuffer);
    void Initialize(const Persistence::StorageBufferUnloaderSaveModel& saveModel, StorageBuffer& attachedBuffer);
    Persistence::StorageBufferUnloaderSaveModel GetSaveSnapshot() const;

    bool IsWorking() const;
    /// Moves one unload's units, then starts the accumulator again.
    void Tick();
    /// Advances by one frame of the game clock's scaled time.
    void Advance(float deltaTime);

    float UnloadAccumulator() const { return unloadAccumulator_; }
    // Time left is the missing accumulator divided by this: 30 of 60 at a speed of 1.5 leaves 20.
    float AccumulatorPerSecond() const { return speedPercentIncrease_; }
    float RequiredAccumulatorForTick() const { return requiredAccumulatorForTick_; }
    int32_t SingleUnloadAmount() const { return singleUnloadAmount_; }
    bool ProgressPaused() const { return progressPaused_; }
    void SetProgressPaused(bool paused) { progressPaused_ = paused; }
    const std::string& AttachedObjectId() const { return attachedObjectId_; }
    StorageBuffer* Buffer() const { return buffer_; }

protected:
    void Inject(engine::Container& container) override;
    void Update() override;
    void OnDestroy() override { onEffectChanged_.Unsubscribe(); }

private:
    void CommonStart(StorageBuffer& attachedBuffer);
    void ReadSpeed();
    void ReadAmount();

    Core::ITimeSystem* clock_ = nullptr;
    Economy::IEffectSystem* effects_ = nullptr;
    engine::SignalBus* bus_ = nullptr;
    // Null until Initialize; IsWorking then answers false, which keeps Advance from reaching Tick.
    StorageBuffer* buffer_ = nullptr;
    std::string attachedObjectId_;
    float unloadAccumulator_ = 0;
    float requiredAccumulatorForTick_ = RequiredAccumulatorForTickBase;
    int32_t singleUnloadAmount_ = 1;
    bool progressPaused_ = false;
    float speedPercentIncrease_ = 1;
    // The bonus as read, before rounding; singleUnloadAmount_ holds the whole number that is used.
    float amountFlatIncrease_ = 0;
    engine::Subscription onEffectChanged_;
};

} // namespace QMX::MapObjects

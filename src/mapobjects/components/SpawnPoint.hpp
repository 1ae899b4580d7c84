#pragma once

/// Marks a map object where vehicles start; it announces itself once it stands (at once, or when bought).

#include <cstdint>

#include "core/shared/SharedEnums.hpp"
#include "engine/math/Vector.hpp"
#include "engine/scene/Component.hpp"
#include "engine/signals/Event.hpp"
#include "engine/signals/Subscription.hpp"

namespace engine {
class IFrameClock;
class SignalBus;
} // namespace engine

namespace QMX::MapObjects {

class IRegion;
class SpawnPoint;

/// A spawn point became active in a region (0: none).
struct MapSpawnPointsChanged
{
    int32_t ParentRegionId = 0;
    SpawnPoint* NewSpawnPoint = nullptr;
};

/// The purchase state of a sibling purchasable, as the spawn point reads it.
class IPurchasableStateSource
{
public:
    virtual ~IPurchasableStateSource() = default;
    virtual Core::PurchasableState CurrentPurchasableState() const = 0;
    virtual engine::Event<Core::PurchasableState>& OnStateChanged() = 0;
};

/// A component that knows the region above it.
class IRegionChild
{
public:
    virtual ~IRegionChild() = default;
    virtual IRegion* ParentRegion() const = 0;
};

class SpawnPoint final : public engine::Component
{
public:
    SpawnPoint() = default;
    explicit SpawnPoint(engine::SignalBus& bus) : bus_(&bus) {}

    void Initialize();
    int32_t ParentRegionId() const { return parentRegionId_; }

protected:
    void Inject(engine::Container& container) override;
    void OnDestroy() override { onPurchased_.Unsubscribe(); }

private:
    void Announce();

    engine::SignalBus* bus_ = nullptr;
    int32_t parentRegionId_ = 0;
    engine::Subscription onPurchased_;
};

/// Turns its object at a constant speed in the engine's own time, whatever the game clock's speed.
class SimpleConstantRotation final : public engine::Component
{
public:
    float RotationSpeed = 0; // degrees per second
    engine::Vec3 RotationAxis{0, 0, 1};

    SimpleConstantRotation() = default;
    explicit SimpleConstantRotation(const engine::IFrameClock& engineTime) : engineTime_(&engineTime) {}
    /// Turns by one frame of the given engine time.
    void Turn(float engineDeltaTime);

protected:
    void Inject(engine::Container& container) override;
    void Update() override;

private:
    const engine::IFrameClock* engineTime_ = nullptr;
};

} // namespace QMX::MapObjects

/*
 * Announces spawn points on the signal bus and turns objects at a fixed angular speed. Initialize
 * reads the parent region first, then either announces at once or, with a purchasable sibling,
 * waits for its change to Purchased. The rotation component is independent of this: Update hands
 * the frame's engine time to Turn.
 */
#include "mapobjects/components/SpawnPoint.hpp"

#include <string>

#include "engine/di/Container.hpp"
#include "engine/log/Log.hpp"
#include "engine/math/Quaternion.hpp"
#include "engine/scene/SceneObject.hpp"
#include "engine/signals/SignalBus.hpp"
#include "engine/time/Clocks.hpp"
#include "mapobjects/components/MapObjectInterfaces.hpp"

namespace QMX::MapObjects {

void SpawnPoint::Inject(engine::Container& container)
{
    if (!bus_) bus_ = container.TryGet<engine::SignalBus>(); // the HUD's own tests compose views without it
}

void SpawnPoint::Initialize()
{
    auto* purchasable = GetComponent<IPurchasableStateSource>();
    const auto* child = GetComponent<IRegionChild>();
    const IRegion* region = child ? child->ParentRegion() : nullptr;
    // Set before any announcement, since Announce puts this id in its signal.
    parentRegionId_ = region ? region->RegionId() : 0;
    if (!purchasable) {
        Announce();
        return;
    }
    // Only a purchase that completes from now on announces it; one bought before does not.
    onPurchased_ = purchasable->OnStateChanged().Subscribe([this](Core::PurchasableState state) {
        if (state == Core::PurchasableState::Purchased) Announce();
    });
}

void SpawnPoint::Announce()
{
    engine::Log::Verbose("New spawn point active at parent region: {ParentRegionId}",
                         parentRegionId_ == 0 ? std::string("No parent") : std::to_string(parentRegionId_));
    // Without a bus the activation is only logged.
    if (bus_) bus_->Fire(MapSpawnPointsChanged{parentRegionId_, this});
}

void SimpleConstantRotation::Inject(engine::Container& container)
{
    if (!engineTime_)
        engineTime_ = container.TryGet<engine::IFrameClock>(); // the HUD's own tests compose views without it
}

void SimpleConstantRotation::Turn(float engineDeltaTime)
{
    engine::Transform& t = Transform();
    // Adds one step to the current rotation: at 90 degrees per second, a frame of 0.5 s turns 45
    // degrees.
    t.SetLocalRotation(t.LocalRotation() *
                       engine::Quaternion::AngleAxis(RotationSpeed * engineDeltaTime, RotationAxis));
}

void SimpleConstantRotation::Update()
{
    // Without a clock the object stands still.
    if (engineTime_) Turn(engineTime_->DeltaTime());
}

} // namespace QMX::MapObjects

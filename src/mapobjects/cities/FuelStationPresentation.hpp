#pragma once

/// What the player sees and hears of a fuel station's tap boost: the projectile flying to the car, and its
/// charging, flight and hit sounds. No projectile is made while the strategic map is shown.

#include "mapobjects/buildings/ITapBoostableVehicle.hpp"

namespace engine {
class TweenManager;
}
namespace QMX::Core {
class IEmojiSprites;
class IMapObjectSounds;
} // namespace QMX::Core

namespace QMX::MapObjects {

class IProductionWorld;
struct MapPropsLibrary;

class FuelStationPresentation final : public IFuelStationPresentation
{
public:
    static constexpr int SortingOrder = 30; // over the models and the cars

    FuelStationPresentation(engine::TweenManager& tweens, Core::IMapObjectSounds& sounds,
                            const Core::IEmojiSprites& emoji, const IProductionWorld* world,
                            const MapPropsLibrary& props)
        : tweens_(tweens), sounds_(sounds), emoji_(emoji), world_(world), props_(props)
    {}

    void SendTapBoostProjectile(engine::SceneObject& station, engine::Vec3 target, float flightTime) override;
    void PlayChargingSound() override;
    void PlayHitSound() override;

private:
    engine::TweenManager& tweens_;
    Core::IMapObjectSounds& sounds_;
    const Core::IEmojiSprites& emoji_;
    const IProductionWorld* world_;
    const MapPropsLibrary& props_;
};

} // namespace QMX::MapObjects

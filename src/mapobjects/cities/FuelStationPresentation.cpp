/*
 * Builds the tap-boost projectile in the station's own scene, dresses it with an emoji sprite if
 * one is found, and hands the flight to the projectile component; the charging and hit sounds are
 * passed straight on.
 */
#include "mapobjects/cities/FuelStationPresentation.hpp"

#include "core/contracts/MapObjectPresentation.hpp"
#include "engine/render/Renderers.hpp"
#include "engine/scene/Scene.hpp"
#include "engine/scene/SceneObject.hpp"
#include "mapobjects/buildings/FuelStationTapBoostProjectile.hpp"
#include "mapobjects/buildings/MapPropsLibrary.hpp"
#include "mapobjects/production/ProductionServices.hpp"

namespace QMX::MapObjects {

void FuelStationPresentation::SendTapBoostProjectile(engine::SceneObject& station, engine::Vec3 target,
                                                     float flightTime)
{
    // Leaving here also skips the flight sound. Without a world there is no view state to ask, so
    // the projectile is made.
    if (world_ && world_->CurrentMapViewState() == Core::MapViewState::Global) return;
    engine::SceneObject& projectile = station.Scene().CreateObject("FuelStationTapBoostProjectile");
    if (std::optional<engine::Sprite> emoji = emoji_.Get(props_.ProjectileEmoji)) {
        // Pixels per unit equal to the width makes the sprite one unit wide, so the scale below is
        // its final width: 64 pixels at 64 per unit, scaled by 0.5, span 0.5 units. A zero width
        // falls back to the emoji pixel size.
        emoji->PixelsPerUnit = emoji->Width > 0 ? emoji->Width : static_cast<float>(emoji_.PixelSize());
        auto& sprite = projectile.AddComponent<engine::SpriteRenderer>();
        sprite.SetSprite(*emoji);
        sprite.SortingOrder = SortingOrder;
    }
    const float size = props_.ProjectileSizeKm;
    projectile.Transform().SetLocalScale({size, size, 1});
    projectile.AddComponent<FuelStationTapBoostProjectile>(tweens_).Initialize(station.Transform().Position(), target,
                                                                               flightTime);
    sounds_.PlayFuelStationProjectileFlightSfx();
}

void FuelStationPresentation::PlayChargingSound()
{
    sounds_.PlayFuelStationProjectileChargingSfx();
}

void FuelStationPresentation::PlayHitSound()
{
    sounds_.PlayFuelStationProjectileHitSfx();
}

} // namespace QMX::MapObjects

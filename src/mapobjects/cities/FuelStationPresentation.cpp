#include "mapobjects/cities/FuelStationPresentation.hpp"

#include "engine/render/Renderers.hpp"
#include "engine/scene/Scene.hpp"
#include "engine/scene/SceneObject.hpp"
#include "mapobjects/buildings/FuelStationTapBoostProjectile.hpp"
#include "mapobjects/buildings/MapPropsLibrary.hpp"
#include "mapobjects/production/ProductionServices.hpp"
#include "ui/audio/IAudioSystem.hpp"
#include "ui/widgets/EmojiSprites.hpp"

namespace QMX::MapObjects {

void FuelStationPresentation::SendTapBoostProjectile(engine::SceneObject& station, engine::Vec3 target,
                                                     float flightTime)
{
    if (world_ && world_->CurrentMapViewState() == Core::MapViewState::Global) return;
    engine::SceneObject& projectile = station.Scene().CreateObject("FuelStationTapBoostProjectile");
    if (std::optional<engine::Sprite> emoji = UI::EmojiSprites::Get(props_.ProjectileEmoji)) {
        emoji->PixelsPerUnit = emoji->Width > 0 ? emoji->Width : static_cast<float>(UI::EmojiSprites::PixelSize);
        auto& sprite = projectile.AddComponent<engine::SpriteRenderer>();
        sprite.SetSprite(*emoji);
        sprite.SortingOrder = SortingOrder;
    }
    const float size = props_.ProjectileSizeKm;
    projectile.Transform().SetLocalScale({size, size, 1});
    projectile.AddComponent<FuelStationTapBoostProjectile>(tweens_).Initialize(station.Transform().Position(), target,
                                                                                flightTime);
    audio_.PlayGasStationBoostProjectileFlightSfx();
}

void FuelStationPresentation::PlayChargingSound()
{
    audio_.PlayGasStationBoostProjectileChargingSfx();
}

void FuelStationPresentation::PlayHitSound()
{
    audio_.PlayGasStationBoostProjectileHitSfx();
}

} // namespace QMX::MapObjects

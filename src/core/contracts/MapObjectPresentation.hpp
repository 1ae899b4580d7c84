#pragma once

/// What the map's objects need of the interface above them: the sounds they make and the emoji pictures they
/// show in the world. The UI's audio and its emoji atlas stand behind these; the composition fits them.

#include <optional>
#include <string>

#include "engine/render/Texture.hpp"

namespace QMX::Core {

class IMapObjectSounds
{
public:
    virtual ~IMapObjectSounds() = default;
    virtual void PlayConstructionSfx() = 0;
    virtual void PlayConstructionFinishedSfx() = 0;
    virtual void PlayBuildingUpgradeSfx() = 0;
    virtual void PlayFuelStationProjectileChargingSfx() = 0;
    virtual void PlayFuelStationProjectileFlightSfx() = 0;
    virtual void PlayFuelStationProjectileHitSfx() = 0;
};

class IEmojiSprites
{
public:
    virtual ~IEmojiSprites() = default;
    /// The emoji's sprite; none for an empty text or one the font lacks.
    virtual std::optional<engine::Sprite> Get(const std::string& emoji) const = 0;
    /// The side of an emoji's picture in pixels.
    virtual int PixelSize() const = 0;
};

} // namespace QMX::Core

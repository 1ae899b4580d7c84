#pragma once
/// The value types every minigame shares with the game: what moves, the bonus rolls a collection may win, the
/// roll they go through and the game's services handed to a running minigame.

#include <functional>
#include <memory>
#include <optional>
#include <string>

#include "core/contracts/Minigames.hpp"
#include "engine/render/Texture.hpp"
#include "mapobjects/components/MapObjectInterfaces.hpp"

namespace QMX::Minigames {

using Core::IMinigameAudioSystem;
using Core::MinigameState;
using Core::MinigameType;
/// A number of units of one product; neither the id nor the amount is checked.
using ProductTransfer = MapObjects::ProductTransfer;

/// One bonus a collection may roll per collected unit (the launcher's reward boxes, by their type's name).
/// Two drops are the same key only when they are the same object.
class ChancedDrop
{
public:
    ChancedDrop(std::string id, std::string dropName, float dropChance, std::optional<engine::Sprite> dropSprite,
                std::string dropColorHex)
        : id_(std::move(id)), dropName_(std::move(dropName)), dropChance_(dropChance),
          dropSprite_(std::move(dropSprite)), dropColorHex_(std::move(dropColorHex))
    {}
    const std::string& Id() const { return id_; }
    const std::string& DropName() const { return dropName_; }
    /// The success probability of one roll; not clamped.
    float DropChance() const { return dropChance_; }
    const std::optional<engine::Sprite>& DropSprite() const { return dropSprite_; }
    /// Six hexadecimal digits RRGGBB, no "#", for a rich-text colour tag.
    const std::string& DropColorHex() const { return dropColorHex_; }

private:
    std::string id_;
    std::string dropName_;
    float dropChance_;
    std::optional<engine::Sprite> dropSprite_;
    std::string dropColorHex_;
};
using ChancedDropRef = std::shared_ptr<const ChancedDrop>;

/// The roll every chance of a minigame goes through: a value in [0, 1), handed in by the caller.
using ChanceRollFunction = std::function<float()>;

struct ChanceRoller
{
    /// How many of `times` rolls the chance reaches (chance >= roll); the roll is called exactly `times` times,
    /// never for zero or fewer. A chance that is not a number never succeeds.
    static int Roll(float dropChance, int times, const ChanceRollFunction& roll);
};

/// The game's services a minigame gets when the host links it.
struct EngineContext
{
    IMinigameAudioSystem* AudioSystem = nullptr;
};

} // namespace QMX::Minigames

#pragma once
/// The reward boxes a collection may roll per unit, as chanced drops with their title, closed icon and rarity
/// colour; shared by the collect buttons and the developer's minigame tests.

#include <string>

#include "core/shared/SharedEnums.hpp"
#include "minigames/core/MinigameTypes.hpp"

namespace engine {
class AssetStore;
class FontLibrary;
class Localization;
} // namespace engine
namespace QMX::Core {
class ISharedResources;
}

namespace QMX::Minigames {

struct CollectionDrops
{
    const engine::AssetStore& Assets;
    engine::FontLibrary& Fonts;
    const engine::Localization* Texts = nullptr;
    Core::ISharedResources& Shared;

    /// The box of `type` (its type's name as id) rolled at `chance`, coloured as `colour`; a box icon that
    /// cannot be drawn leaves the drop without a sprite and is logged.
    ChancedDropRef Box(Core::DropStashType type, float chance, Core::Rarity colour) const;
    engine::Color RarityColor(Core::Rarity rarity) const;
    /// RRGGBB of the rarity's shared colour.
    std::string RarityHex(Core::Rarity rarity) const;
};

} // namespace QMX::Minigames

/*
 * Builds a chanced drop from a stash type, taking its title and closed icon from the stash data
 * and its colour from the shared rarity colours. The colour travels as hex text, which Box gets
 * from RarityHex and that in turn from RarityColor.
 */
#include "minigames/collection/CollectionDrops.hpp"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <exception>
#include <optional>

#include "core/resources/SharedResources.hpp"
#include "economy/dropstashes/DropStash.hpp"
#include "economy/dropstashes/DropStashData.hpp"
#include "economy/products/RaritySystem.hpp"
#include "engine/log/Log.hpp"
#include "ui/widgets/SpriteAssets.hpp"

namespace QMX::Minigames {

namespace {
const engine::Logger kLog{"ResourceCollectionMinigameResolver"};
}

ChancedDropRef CollectionDrops::Box(Core::DropStashType type, float chance, Core::Rarity colour) const
{
    const Economy::HardcodedDropStashData data(type, {}, Texts);
    std::optional<engine::Sprite> icon;
    // Loading may throw; the icon then stays empty and the drop can still be rolled and named.
    try {
        icon = UI::SpriteAssets::Load(Assets, Fonts, "Sprites/" + data.StashIconClosed());
    } catch (const std::exception& e) {
        kLog.Warning("The icon of {Box} cannot be drawn: {Error}", std::string(Economy::DropStashKinds::TypeName(type)),
                     std::string(e.what()));
    }
    return std::make_shared<ChancedDrop>(std::string(Economy::DropStashKinds::TypeName(type)), data.StashTitle(),
                                         chance, std::move(icon), RarityHex(colour));
}

engine::Color CollectionDrops::RarityColor(Core::Rarity rarity) const
{
    return Shared.GetSharedColor(Economy::RaritySystem::GetRarityColorKey(rarity)).Color();
}

std::string CollectionDrops::RarityHex(Core::Rarity rarity) const
{
    const engine::Color c = RarityColor(rarity);
    // Clamping keeps each channel to two digits, and lround rounds halves up: (1, 0.5, 0) becomes
    // FF8000.
    const auto byte = [](float v) { return static_cast<unsigned>(std::lround(std::clamp(v, 0.0f, 1.0f) * 255)); };
    // Six digits and the terminator fit.
    char hex[8];
    std::snprintf(hex, sizeof hex, "%02X%02X%02X", byte(c.r), byte(c.g), byte(c.b));
    return hex;
}

} // namespace QMX::Minigames

/*
 * Maps each rarity to the key of its shared colour.
 */
#include "economy/products/RaritySystem.hpp"

#include "core/shared/Errors.hpp"

namespace QMX::Economy {

std::string RaritySystem::GetRarityColorKey(Core::Rarity rarity)
{
    switch (rarity) {
    case Core::Rarity::Common:
        return "RarityCommon";
    case Core::Rarity::Rare:
        return "RarityRare";
    case Core::Rarity::Epic:
        return "RarityEpic";
    case Core::Rarity::Bonus:
        return "RarityBonus";
    }
    // Reached by a value outside the four cases, such as a number cast to the enum.
    throw Core::ArgumentOutOfRangeError("rarity");
}

} // namespace QMX::Economy

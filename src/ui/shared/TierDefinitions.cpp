/*
 * Maps each tier to a fixed, fully opaque colour through a single switch and throws for a value
 * that is no named tier.
 */
#include "ui/shared/TierDefinitions.hpp"

#include <stdexcept>

namespace QMX::UI {

engine::Color TierDefinitions::GetTierColor(TierLevels tier)
{
    switch (tier) {
    case TierLevels::Bronze:
        return {0.858f, 0.58f, 0.368f, 1};
    case TierLevels::Silver:
        return {0.807f, 0.807f, 0.807f, 1};
    case TierLevels::Gold:
        return {1, 0.843f, 0, 1};
    case TierLevels::Platinum:
        return {0.133f, 0.725f, 0.431f, 1};
    case TierLevels::LapisLazuli:
        return {0.159f, 0.3904f, 0.7318f, 1};
    // Two tiers share this magenta, as Diamond and AlternatingColor5 share cyan below, so a colour
    // cannot be turned back into its tier.
    case TierLevels::PinkSapphire:
    case TierLevels::AlternatingColor4:
        return {1, 0, 1, 1};
    case TierLevels::Malachite:
        return {0.5647f, 0.9333f, 0.5637f, 1};
    case TierLevels::Ruby:
        return {0.76f, 0.086f, 0.156f, 1};
    case TierLevels::Emerald:
        return {0.023f, 0.768f, 0, 1};
    case TierLevels::Amethyst:
        return {0.6f, 0.4f, 0.8f, 1};
    case TierLevels::Diamond:
    case TierLevels::AlternatingColor5:
        return {0, 1, 1, 1};
    case TierLevels::AlternatingColor1:
        return {1, 0, 0, 1};
    case TierLevels::AlternatingColor2:
        return {0, 1, 0, 1};
    case TierLevels::AlternatingColor3:
        return {0, 0, 1, 1};
    }
    // Reached when a number cast to TierLevels matches no enumerator, such as 11 or 150: the
    // values jump from 10 to 100 and then go in hundreds.
    throw std::logic_error("Tried to return specific color for tier that was undefined.");
}

} // namespace QMX::UI

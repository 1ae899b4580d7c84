#pragma once

/// The colours of the level tiers, for the levelling stars and the region visuals.

#include <cstdint>

#include "engine/render/CameraProjection.hpp"

namespace QMX::UI {

enum class TierLevels : int32_t
{
    Bronze = 0,
    Silver = 1,
    Gold = 2,
    Platinum = 3,
    LapisLazuli = 4,
    PinkSapphire = 5,
    Malachite = 6,
    Ruby = 7,
    Emerald = 8,
    Amethyst = 9,
    Diamond = 10,
    AlternatingColor1 = 100,
    AlternatingColor2 = 200,
    AlternatingColor3 = 300,
    AlternatingColor4 = 400,
    AlternatingColor5 = 500,
};

struct TierDefinitions
{
    static constexpr engine::Color NoTierColor{0.65f, 0.65f, 0.65f, 0.6f};
    /// Throws std::logic_error "Tried to return specific color for tier that was undefined." for another value.
    static engine::Color GetTierColor(TierLevels tier);
};

} // namespace QMX::UI

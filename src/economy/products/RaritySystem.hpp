#pragma once

/// The shared colour of each reward rarity.

#include <string>

#include "core/shared/SharedEnums.hpp"

namespace QMX::Economy {

class RaritySystem
{
public:
    /// The shared colour key ("RarityCommon" ...); any other value throws ArgumentOutOfRangeError on "rarity".
    static std::string GetRarityColorKey(Core::Rarity rarity);
};

} // namespace QMX::Economy

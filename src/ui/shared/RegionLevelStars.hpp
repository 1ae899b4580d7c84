#pragma once

/// A region level as stars: the tier colours and the rich text every screen shows a level with.

#include <cstdint>
#include <string>

#include "engine/render/CameraProjection.hpp"

namespace QMX::UI {

/// The colour of a region tier; a tier below 0 has none.
engine::Color RegionTierColor(int32_t tier);

/// The rich text of a region level: its stars in the tier's colour, a closed tier as five of the previous one,
/// with the colour cycle "(n)" before them from the alternation start tier. A level below 0 reads as 0.
std::string InlineColoredStarsForRegionLevel(int32_t level);

} // namespace QMX::UI

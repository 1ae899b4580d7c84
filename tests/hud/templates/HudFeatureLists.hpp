#pragma once
// The HUD's list of features with some left out, for compositions that lack what those need (a HUD without the
// game's effect system and clock has no timed statuses).

#include <algorithm>
#include <initializer_list>
#include <string_view>
#include <vector>

#include "hud/templates/HudTemplates.hpp"

namespace QMX::Hud::test {

inline std::vector<HudFeature> HudFeaturesWithout(std::initializer_list<std::string_view> names)
{
    std::vector<HudFeature> features;
    for (const HudFeature& f : HudTemplates::Features())
        if (std::find(names.begin(), names.end(), std::string_view(f.Name)) == names.end()) features.push_back(f);
    return features;
}

} // namespace QMX::Hud::test

#pragma once
// The HUD's list of features with some left out, for compositions that lack what those need.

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

/// The HUD of the test compositions: no timed statuses (no game effect clock), no shell and no status icons (no
/// account or platform)
/// and no smart notifications (no daily boxes or ad stacks); `strategic` false leaves out the strategic map's
/// region views too (a fake world has no strategic map).
inline std::vector<HudFeature> TestHudFeatures(bool strategic = true)
{
    if (!strategic)
        return HudFeaturesWithout(
            {"StrategicRegionViews", "TimedStatus", "ShellHud", "StatusIcons", "SmartNotifications"});
    return HudFeaturesWithout({"TimedStatus", "ShellHud", "StatusIcons", "SmartNotifications"});
}

} // namespace QMX::Hud::test

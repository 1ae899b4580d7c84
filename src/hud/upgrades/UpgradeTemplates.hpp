#pragma once

/// The laid-out upgrade views: the tab's whole content for a building, one level icon, the running upgrade's
/// progress and one perk line.

#include <functional>
#include <optional>
#include <string>

#include "engine/math/Vector.hpp"
#include "hud/production/FeatureViewServices.hpp"

namespace engine {
class SceneObject;
}
namespace QMX::Economy {
class EffectLevelScalingLibrary;
}

namespace QMX::Hud {

class UpgradeDetailsUI;
class UpgradeLevelIconUI;
class UpgradeProgressUI;

UpgradeLevelIconUI& UpgradeLevelIconTemplate(engine::SceneObject& host, const FeatureViewServices& services,
                                             int32_t level);
UpgradeProgressUI& UpgradeProgressTemplate(engine::SceneObject& parent, const FeatureViewServices& services);
engine::SceneObject& UpgradePerkTemplate(engine::SceneObject& host, const std::string& icon, const std::string& text,
                                         std::optional<engine::Color> shadow);

struct UpgradeTab
{
    /// Buildings with levels, once built.
    static bool Offers(engine::SceneObject& detailed);
    /// The tab's content under `host`; `backToDetails` returns to the building's general tab.
    static UpgradeDetailsUI* Build(engine::SceneObject& detailed, engine::SceneObject& host,
                                   const FeatureViewServices& services,
                                   const Economy::EffectLevelScalingLibrary* scaling,
                                   std::function<void()> backToDetails);
};

} // namespace QMX::Hud

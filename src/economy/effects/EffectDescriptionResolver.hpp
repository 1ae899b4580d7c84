#pragma once

/// What every view shows of an effect: its icon, its short name and its description with the value written
/// in, from the "Effects" string table (the special owners have texts of their own).

#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "economy/effects/EffectDescriptionOverride.hpp"
#include "economy/effects/IEffect.hpp"
#include "economy/shared/LocalizedString.hpp"

namespace engine {
class Localization;
}
namespace QMX::Core {
class ISharedResources;
}

namespace QMX::Economy {

class EffectDescriptionResolver
{
public:
    static constexpr std::string_view EffectsTable = "Effects";
    static constexpr std::string_view MainTable = "QMXLang";
    /// The strength the ad-stack buff is described with, whatever its stacks add up to.
    static constexpr float AdStackDescribedPercent = 50.0f;

    /// The shared sprite of a special owner (when `shared` is given), else the effect's own icon (maybe none).
    static std::string GetEffectIcon(const IEffect& effect, Core::ISharedResources* shared);
    static std::string GetEffectShortName(Core::ApplicableGameProperty property, const engine::Localization& texts);
    /// The first override of the effect's property and value type replaces the standard entry.
    static std::string GetEffectDescription(const IEffect& effect, std::span<const EffectDescriptionOverride> overrides,
                                            const engine::Localization& texts);
    /// The standard entry ("Single" for one object's production or extraction speed).
    static LocalizedString GetStandardEffectDescriptionString(Core::ApplicableGameProperty property,
                                                              Core::EffectTargetType targetType);
    static LocalizedString GetEffectShortNameString(Core::ApplicableGameProperty property);
    /// A Percentage value × 100 as a number text followed by "%"; a Flat value as its number text.
    static std::string FormatPercentageString(const IEffect& effect, float value);

    /// Every entry a property can use, for a check of the texts.
    static std::vector<LocalizedString> AllEntries();
};

} // namespace QMX::Economy

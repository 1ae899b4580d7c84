#pragma once

/// Every effect definition and every level-scaling group, read once from "Definitions/Effects" and
/// "Definitions/EffectScaling" and checked at load.

#include <map>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "economy/effects/EffectDefinition.hpp"
#include "economy/effects/EffectLevelScaling.hpp"

namespace engine {
class AssetStore;
}

namespace QMX::Economy {

class EffectDefinitions
{
public:
    static constexpr std::string_view Folder = "Definitions/Effects";

    EffectDefinitions() = default;
    /// A file that cannot be read, or that repeats the (property, value type) pair of an earlier file, is
    /// logged naming the file and the field and left out.
    explicit EffectDefinitions(const engine::AssetStore& store);

    /// Refused (false) when the id or the pair is already defined.
    bool Add(EffectDefinition definition);
    const EffectDefinition* Find(std::string_view id) const;
    const EffectDefinition* Find(Core::ApplicableGameProperty property, Core::EffectValueType valueType) const;
    /// In id order.
    const std::map<std::string, EffectDefinition, std::less<>>& All() const { return byId_; }

private:
    std::map<std::string, EffectDefinition, std::less<>> byId_;
    std::map<std::pair<Core::ApplicableGameProperty, Core::EffectValueType>, std::string> byPair_;
};

/// The level-scaling groups by asset id.
class EffectLevelScalingLibrary
{
public:
    static constexpr std::string_view Folder = "Definitions/EffectScaling";

    EffectLevelScalingLibrary() = default;
    /// Each scaling's `applicableEffect` must name a definition of `definitions`; a file that cannot be read
    /// is logged naming the file and the field and left out.
    EffectLevelScalingLibrary(const engine::AssetStore& store, const EffectDefinitions& definitions);

    void Add(EffectLevelScalingModelGroup group);
    /// Null for an unknown id.
    const EffectLevelScalingModelGroup* Find(std::string_view id) const;
    const std::map<std::string, EffectLevelScalingModelGroup, std::less<>>& All() const { return groups_; }

private:
    std::map<std::string, EffectLevelScalingModelGroup, std::less<>> groups_;
};

} // namespace QMX::Economy

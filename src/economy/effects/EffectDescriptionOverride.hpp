#pragma once

/// A building's or a view's own text for the effects of one property and value type, in place of the
/// standard one.

#include <utility>
#include <vector>

#include "economy/effects/EffectTypes.hpp"
#include "economy/shared/LocalizedString.hpp"
#include "engine/log/LogValue.hpp"

namespace QMX::Economy {

class EffectDescriptionOverride
{
public:
    /// `customArguments` follow the value text; for an amount increase the first is the product icon text.
    EffectDescriptionOverride(Core::ApplicableGameProperty property, Core::EffectValueType valueType,
                              LocalizedString effectDescription, float effectValueModifier = 1.0f,
                              std::vector<engine::LogValue> customArguments = {})
        : property_(property), valueType_(valueType), description_(std::move(effectDescription)),
          valueModifier_(effectValueModifier), customArguments_(std::move(customArguments))
    {}

    Core::ApplicableGameProperty ApplicableGameProperty() const { return property_; }
    Core::EffectValueType EffectValueType() const { return valueType_; }
    const LocalizedString& EffectDescription() const { return description_; }
    /// Every caller gives 1; descriptions do not read it.
    float EffectValueModifier() const { return valueModifier_; }
    const std::vector<engine::LogValue>& CustomArguments() const { return customArguments_; }

private:
    Core::ApplicableGameProperty property_;
    Core::EffectValueType valueType_;
    LocalizedString description_;
    float valueModifier_;
    std::vector<engine::LogValue> customArguments_;
};

} // namespace QMX::Economy

#pragma once

/// The key of an effect: which game property it modifies, as a percentage or a flat amount, for everyone or
/// for one object.

#include <string>
#include <string_view>

#include "economy/effects/EffectTypes.hpp"

namespace QMX::Economy {

class EffectAddress
{
public:
    static constexpr std::string_view GlobalTargetId = "Global";

    EffectAddress() : targetId_(GlobalTargetId) {}
    /// A Global address always gets the target id "Global", whatever id is passed.
    EffectAddress(Core::ApplicableGameProperty property, Core::EffectValueType valueType,
                  Core::EffectTargetType targetType, std::string_view targetId);

    Core::ApplicableGameProperty ApplicableGameProperty() const { return property_; }
    Core::EffectValueType EffectValueType() const { return valueType_; }
    Core::EffectTargetType EffectTargetType() const { return targetType_; }
    const std::string& TargetId() const { return targetId_; }

    /// "{TargetId}_{property}_{value type}_{target type}".
    std::string ToString() const;

    friend bool operator==(const EffectAddress&, const EffectAddress&) = default;

private:
    Core::ApplicableGameProperty property_ = Core::ApplicableGameProperty::ExtractionSpeedIncrease;
    Core::EffectValueType valueType_ = Core::EffectValueType::Percentage;
    Core::EffectTargetType targetType_ = Core::EffectTargetType::Global;
    std::string targetId_;
};

} // namespace QMX::Economy

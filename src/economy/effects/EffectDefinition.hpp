#pragma once

/// The designers' description of one kind of effect: the property, the value type and the icon.

#include <string>

#include "economy/effects/EffectTypes.hpp"

namespace QMX::Economy {

class IEffectDefinition
{
public:
    virtual ~IEffectDefinition() = default;
    virtual Core::EffectValueType EffectValueType() const = 0;
    virtual Core::ApplicableGameProperty ApplicableGameProperty() const = 0;
    /// The icon's emoji; empty for none.
    virtual const std::string& EffectIcon() const = 0;
};

/// One definition asset, "Definitions/Effects/<id>.json" (fields `applicableGameProperty` and `effectValueType`
/// by number, `effectIcon` an emoji).
class EffectDefinition final : public IEffectDefinition
{
public:
    EffectDefinition() = default;
    EffectDefinition(std::string id, Core::ApplicableGameProperty property, Core::EffectValueType valueType,
                     std::string icon)
        : id_(std::move(id)), property_(property), valueType_(valueType), icon_(std::move(icon))
    {}

    /// The asset's name.
    const std::string& Id() const { return id_; }
    Core::EffectValueType EffectValueType() const override { return valueType_; }
    Core::ApplicableGameProperty ApplicableGameProperty() const override { return property_; }
    const std::string& EffectIcon() const override { return icon_; }

private:
    std::string id_;
    Core::ApplicableGameProperty property_ = Core::ApplicableGameProperty::ExtractionSpeedIncrease;
    Core::EffectValueType valueType_ = Core::EffectValueType::Percentage;
    std::string icon_;
};

/// A definition made in code rather than by the designers.
class CustomEffectDefinition final : public IEffectDefinition
{
public:
    CustomEffectDefinition(Core::ApplicableGameProperty property, Core::EffectValueType valueType, std::string icon)
        : property_(property), valueType_(valueType), icon_(std::move(icon))
    {}
    Core::EffectValueType EffectValueType() const override { return valueType_; }
    Core::ApplicableGameProperty ApplicableGameProperty() const override { return property_; }
    const std::string& EffectIcon() const override { return icon_; }

private:
    Core::ApplicableGameProperty property_;
    Core::EffectValueType valueType_;
    std::string icon_;
};

} // namespace QMX::Economy

/*
 * Builds the address that identifies an effect and its text form, replacing the target id of
 * global addresses so that two of them can differ only in property and value type.
 */
#include "economy/effects/EffectAddress.hpp"

namespace QMX::Economy {

EffectAddress::EffectAddress(Core::ApplicableGameProperty property, Core::EffectValueType valueType,
                             Core::EffectTargetType targetType, std::string_view targetId)
    : property_(property), valueType_(valueType), targetType_(targetType),
      targetId_(targetType == Core::EffectTargetType::Global ? GlobalTargetId : targetId)
{}

std::string EffectAddress::ToString() const
{
    // Starts from a copy, so appending leaves the stored target id unchanged.
    std::string text = targetId_;
    text += '_';
    text += NameOrNumber(property_);
    text += '_';
    text += NameOrNumber(valueType_);
    text += '_';
    text += NameOrNumber(targetType_);
    return text;
}

} // namespace QMX::Economy

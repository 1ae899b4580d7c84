#include "economy/effects/EffectAddress.hpp"

#include <functional>

namespace QMX::Economy {

EffectAddress::EffectAddress(Core::ApplicableGameProperty property, Core::EffectValueType valueType,
                             Core::EffectTargetType targetType, std::string_view targetId)
    : property_(property), valueType_(valueType), targetType_(targetType),
      targetId_(targetType == Core::EffectTargetType::Global ? GlobalTargetId : targetId)
{}

std::string EffectAddress::ToString() const
{
    std::string text = targetId_;
    text += '_';
    text += NameOrNumber(property_);
    text += '_';
    text += NameOrNumber(valueType_);
    text += '_';
    text += NameOrNumber(targetType_);
    return text;
}

std::size_t EffectAddressHash::operator()(const EffectAddress& address) const noexcept
{
    std::size_t hash = std::hash<std::string>{}(address.TargetId());
    const auto mix = [&hash](uint64_t v) {
        hash ^= std::hash<uint64_t>{}(v) + 0x9e3779b97f4a7c15ULL + (hash << 6) + (hash >> 2);
    };
    mix(static_cast<uint64_t>(address.ApplicableGameProperty()));
    mix(static_cast<uint64_t>(address.EffectValueType()));
    mix(static_cast<uint64_t>(address.EffectTargetType()));
    return hash;
}

} // namespace QMX::Economy

#include "mapobjects/production/ProductionServices.hpp"

#include "economy/effects/IEffectSystem.hpp"

namespace QMX::MapObjects {

float ChanceOf(const Economy::IEffectSystem& effects, Core::ApplicableGameProperty property, const std::string& ownerId,
               double time)
{
    return effects.GetValueForEffect(property, Core::EffectValueType::Percentage, std::string_view(ownerId), time);
}

int32_t StatsRegionOf(const ProductionServices& services)
{
    return services.RegionInformation ? services.RegionInformation->RegionId() : 0;
}

} // namespace QMX::MapObjects

#include "mapobjects/production/ProductionServices.hpp"

#include "economy/effects/IEffectSystem.hpp"
#include "engine/scene/Component.hpp"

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

int32_t StatsRegionOf(const ProductionServices& services, const engine::Component& owner)
{
    // Looked up at each count: a building is placed under its region after its components are made.
    if (auto* region = owner.GetComponentInParent<IParentHasRegionInformation>(true)) return region->RegionId();
    return StatsRegionOf(services);
}

} // namespace QMX::MapObjects

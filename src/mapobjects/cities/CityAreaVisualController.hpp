#pragma once

/// The look of a city's buildable area while a processor is placed: the denied circle around the city, the
/// buildable ring out to the area's edge, and the edge that lights up when the placed building would belong here.

#include <memory>

#include "engine/scene/Component.hpp"

namespace engine {
class Material;
}

namespace QMX::MapObjects {

class CityAreaVisualController final : public engine::Component
{
public:
    static constexpr const char* BuildingAllowedKeyword = "BUILDINGALLOWED";
    static constexpr const char* HighlightedKeyword = "ISHIGHLIGHTED";
    static constexpr int SortingOrder = 20;

    /// Draws the circles; the heights lift them towards the camera so the denied circle shows over the floor.
    void Initialize(float deniedRadius, float deniedHeight, float allowedRadius, float allowedHeight);
    void SetHighlighted(bool isHighlighted);
    void SetBuildingAllowed(bool isBuildingAllowed);
    /// The denied part of the floor, as a share of the allowed radius.
    void SetFloorRatio(float ratio);

    bool IsHighlighted() const;
    bool IsBuildingAllowed() const;
    float FloorRatio() const;

private:
    void Recolour();

    std::shared_ptr<engine::Material> internal_, external_, floor_;
};

} // namespace QMX::MapObjects

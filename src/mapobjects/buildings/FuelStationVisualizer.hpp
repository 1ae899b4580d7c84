#pragma once

/// A fuel station's look: a building's, plus the ranges of this and every other station of the region while it is
/// selected.

#include <vector>

#include "mapobjects/buildings/BuildingVisualizer.hpp"

namespace QMX::MapObjects {

class FuelStationVisualizer final : public BuildingVisualizer
{
public:
    using BuildingVisualizer::BuildingVisualizer;

    void SelectMapObject() override;
    void DeselectMapObject() override;
    engine::SceneObject* OwnRangeIndicator() const { return ownRange_.Get(); }
    std::size_t OtherRangeIndicatorCount() const;

protected:
    void OnDestroy() override;

private:
    void SpawnOwnRange();

    engine::Ref<engine::SceneObject> ownRange_;
    std::vector<engine::Ref<engine::SceneObject>> otherRanges_;
    engine::Subscription onLevelChanged_;
};

} // namespace QMX::MapObjects

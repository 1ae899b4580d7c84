#pragma once
/// The physics layers and tags that the map's scene objects carry, for ray casts and contact filters.

#include <cstdint>

namespace QMX::World {

struct Layers
{
    static constexpr int Default = 0;
    static constexpr int TransparentFX = 1;
    static constexpr int IgnoreRaycast = 2;
    static constexpr int Water = 4;
    static constexpr int UI = 5;
    static constexpr int ConstructionShadow = 6;
    static constexpr int Collidables = 10;
    static constexpr int Decoratives = 11;
    static constexpr int RoadNetwork = 12;
    static constexpr int VehicleSpeedModifier = 13;
    static constexpr int TopMostUI = 15;
    static constexpr int Regions = 16;
    static constexpr int TraitArea = 17;
    static constexpr int Buildings = 18;
    static constexpr int Vehicles = 19;
    static constexpr int Misc = 20;
    static constexpr int OverlayCanvas = 21;

    /// The mask of one layer: 2 to the power of its number.
    static constexpr uint32_t LayerMask(int layer) { return uint32_t{1} << layer; }
};

struct Tags
{
    static constexpr const char* TagBuildingEntrance = "BuildingEntrance";
    static constexpr const char* TagBillboard = "Billboard";
    static constexpr const char* TagRoads = "Roads";
};

} // namespace QMX::World

#pragma once

/// The designers' props of the map's objects, from "Definitions/Decor/MapProps.json": each building's ground,
/// the parts a building kind shows as it gains levels, the fuel station's projectile, and the vehicles' props
/// (highlight boxes, trailers, idle shaking). Checked against the building and vehicle definitions at load.

#include <functional>
#include <map>
#include <string>
#include <vector>

#include "engine/math/Vector.hpp"
#include "mapobjects/buildings/BuildingProps.hpp"

namespace QMX::MapObjects {

class BuildingDefinition;

/// One part shown from a level on: an emoji on a small base of one of the shapes, at an offset in the model's
/// own units (the model spans −0.5 .. 0.5).
struct LevelModelPart
{
    std::string Emoji;
    engine::Vec2 Offset;
    float Size = 0.3f;
    engine::Color BaseColour = engine::Color::White();
    /// The base's mesh variants, one picked at random per building (GameModelDefinition shapes).
    std::vector<int32_t> Shapes;
    /// Degrees a second the emoji turns about the model's up axis (a wheel, a fan); 0 stands still.
    float Spin = 0;
};

struct LevelModels
{
    int32_t LevelsPerUnlock = 1;
    std::vector<LevelModelPart> Parts;
};

struct TrailerProps
{
    engine::Color Colour = engine::Color::White();
    /// The trailer's length and width as shares of the vehicle's model.
    float Length = 0.8f, Width = 0.55f;
};

struct VehicleProps
{
    engine::Color HighlightColour{1, 1, 1, 0.5f};
    float HighlightOutline = 0.1f;
    bool ShakeWhileIdle = true;
    std::map<std::string, TrailerProps> Trailers; // by vehicle type id
};

struct MapPropsLibrary
{
    static constexpr const char* Path = "Definitions/Decor/MapProps.json";

    GroundType DefaultGround = GroundType::Concrete;
    std::map<std::string, GroundType> Grounds; // by building type id
    std::map<std::string, LevelModels> LevelModelsByKind;
    std::string ProjectileEmoji;
    float ProjectileSizeKm = 3;
    VehicleProps Vehicles;

    GroundType GroundOf(const std::string& buildingTypeId) const;
    /// The level models of the definition's kind, or none.
    const LevelModels* LevelModelsOf(const BuildingDefinition& definition) const;

    /// The kind names the level models are listed by: "Extractor", "Processor", "RegionAccess", "FuelStation",
    /// "Wholesaler", "TradeCenter".
    static std::string KindOf(const BuildingDefinition& definition);

    /// Errors name `source` and the field; an id that `isBuilding` or `isVehicle` does not know is one.
    static MapPropsLibrary FromJson(const std::string& text, const std::string& source,
                                    const std::function<bool(const std::string&)>& isBuilding,
                                    const std::function<bool(const std::string&)>& isVehicle);
};

} // namespace QMX::MapObjects

/*
 * Reads the map props JSON into a MapPropsLibrary and answers lookups of a building's ground and
 * its kind's level models. FromJson walks the sections in order and hands values to small readers
 * that check them; the first bad one throws std::invalid_argument, so a caller gets a complete
 * library or none. The lookups then read the filled maps without changing them. KindOf ties the
 * two halves together: the name it gives a definition is the key under which FromJson stored the
 * level models.
 */
#include "mapobjects/buildings/MapPropsLibrary.hpp"

#include <algorithm>
#include <cmath>
#include <stdexcept>

#include <nlohmann/json.hpp>

#include "mapobjects/definitions/BuildingDefinitions.hpp"

namespace QMX::MapObjects {

namespace {

using Json = nlohmann::json;

// These spellings must match what KindOf returns: FromJson refuses a name missing here, and a name
// KindOf never returns would load models that no lookup reaches.
constexpr const char* Kinds[] = {"Extractor", "Processor", "RegionAccess", "FuelStation", "Wholesaler", "TradeCenter"};

// Throws a type that is not a Json::exception, so FromJson's catch lets the message through with
// its field path intact.
[[noreturn]] void Fail(const std::string& where, const std::string& what)
{
    throw std::invalid_argument(where + ": " + what);
}

engine::Color Colour(const Json& j, const std::string& where)
{
    if (!j.is_array() || j.size() < 3 || j.size() > 4) Fail(where, "a colour is three or four numbers");
    // Alpha starts at 1, so three numbers give an opaque colour: [0.2, 0.4, 0.6] becomes (0.2,
    // 0.4, 0.6, 1).
    float c[4] = {1, 1, 1, 1};
    for (std::size_t i = 0; i < j.size(); ++i) {
        if (!j[i].is_number()) Fail(where, "a colour is three or four numbers");
        c[i] = j[i].get<float>();
        if (!(c[i] >= 0 && c[i] <= 1)) Fail(where, "colour channels run from 0 to 1");
    }
    return {c[0], c[1], c[2], c[3]};
}

GroundType Ground(const Json& j, const std::string& where)
{
    // A value that is not a string takes the same path as an unknown name, so both end in the
    // error that lists the valid types.
    const auto type = j.is_string() ? GroundTypeNamed(j.get<std::string>()) : std::nullopt;
    if (!type) Fail(where, "not a ground type (Concrete, Asphalt, Sand, Dirt, Bitumen, Soil, SaltSoil)");
    return *type;
}

float Positive(const Json& j, const std::string& where)
{
    // The type is tested first, so a string or null gets this message with its field instead of
    // the JSON library's own. The comparison is made after the conversion to float, so a number
    // too small for a float counts as 0 and is refused.
    if (!j.is_number() || !(j.get<float>() > 0)) Fail(where, "must be a number above 0");
    return j.get<float>();
}

// Builds the models of one kind, keeping the parts in file order. A missing key or wrong type
// surfaces as a Json::exception, which FromJson turns into an error naming the source; the range
// checks here name the exact field, such as ".parts[2].size".
LevelModels ReadLevelModels(const Json& j, const std::string& where)
{
    LevelModels models;
    models.LevelsPerUnlock = j.at("levelsPerUnlock").get<int32_t>();
    if (models.LevelsPerUnlock < 1) Fail(where + ".levelsPerUnlock", "must be at least 1");
    const Json& parts = j.at("parts");
    for (std::size_t i = 0; i < parts.size(); ++i) {
        const std::string at = where + ".parts[" + std::to_string(i) + "]";
        const Json& p = parts[i];
        LevelModelPart part;
        part.Emoji = p.at("emoji").get<std::string>();
        if (part.Emoji.empty()) Fail(at + ".emoji", "is empty");
        const Json& offset = p.at("offset");
        if (!offset.is_array() || offset.size() != 2) Fail(at + ".offset", "is two numbers");
        part.Offset = {offset[0].get<float>(), offset[1].get<float>()};
        // The limit is twice the model's half-width of 0.5, so a part may stand beside the model:
        // [0.8, -1] passes, [1.2, 0] does not.
        if (std::abs(part.Offset.x) > 1 || std::abs(part.Offset.y) > 1) Fail(at + ".offset", "reaches past the lot");
        part.Size = Positive(p.at("size"), at + ".size");
        part.BaseColour = Colour(p.at("baseColour"), at + ".baseColour");
        for (const Json& s : p.at("shapes")) {
            const int32_t shape = s.get<int32_t>();
            if (shape < 0 || shape > 3) Fail(at + ".shapes", "a shape is 0 (square) to 3 (house)");
            part.Shapes.push_back(shape);
        }
        // One shape is picked from this list for each building, so it needs at least one entry.
        if (part.Shapes.empty()) Fail(at + ".shapes", "is empty");
        // The one optional field of a part. Any number is accepted, negative ones included, and
        // without it the part keeps its default of 0.
        if (p.contains("spin")) part.Spin = p.at("spin").get<float>();
        models.Parts.push_back(std::move(part));
    }
    return models;
}

} // namespace

GroundType MapPropsLibrary::GroundOf(const std::string& buildingTypeId) const
{
    const auto it = Grounds.find(buildingTypeId);
    return it == Grounds.end() ? DefaultGround : it->second;
}

// Tests the definition's class by cast, in this order, and takes the first match. A definition of
// none of these classes gets no kind, so LevelModelsOf finds nothing for it.
std::string MapPropsLibrary::KindOf(const BuildingDefinition& definition)
{
    if (dynamic_cast<const ProductExtractorBuildingDefinition*>(&definition)) return "Extractor";
    if (dynamic_cast<const ProductProcessorBuildingDefinition*>(&definition)) return "Processor";
    if (dynamic_cast<const RegionAccessBuildingDefinition*>(&definition)) return "RegionAccess";
    if (dynamic_cast<const FuelStationBuildingDefinition*>(&definition)) return "FuelStation";
    if (dynamic_cast<const WholesalerBuildingDefinition*>(&definition)) return "Wholesaler";
    if (dynamic_cast<const TradeCenterBuildingDefinition*>(&definition)) return "TradeCenter";
    return {};
}

const LevelModels* MapPropsLibrary::LevelModelsOf(const BuildingDefinition& definition) const
{
    // The result points into the map, so it is valid only while this library and its entry exist.
    const auto it = LevelModelsByKind.find(KindOf(definition));
    return it == LevelModelsByKind.end() ? nullptr : &it->second;
}

MapPropsLibrary MapPropsLibrary::FromJson(const std::string& text, const std::string& source,
                                          const std::function<bool(const std::string&)>& isBuilding,
                                          const std::function<bool(const std::string&)>& isVehicle)
{
    MapPropsLibrary library;
    // Covers the parsing as well as each lookup and conversion below, since all of them report
    // trouble through Json::exception.
    try {
        const Json j = Json::parse(text);
        const Json& grounds = j.at("buildingGrounds");
        library.DefaultGround = Ground(grounds.at("default"), source + ": buildingGrounds.default");
        for (const auto& [id, type] : grounds.at("byBuilding").items()) {
            const std::string where = source + ": buildingGrounds.byBuilding." + id;
            // Checked before the value is stored: a misspelt id would otherwise sit unused while
            // its building quietly got the default ground.
            if (!isBuilding(id)) Fail(where, "no building has this id");
            library.Grounds[id] = Ground(type, where);
        }
        for (const auto& [kind, models] : j.at("levelModels").items()) {
            const std::string where = source + ": levelModels." + kind;
            if (std::ranges::find(Kinds, kind) == std::end(Kinds)) Fail(where, "not a building kind");
            library.LevelModelsByKind[kind] = ReadLevelModels(models, where);
        }
        const Json& projectile = j.at("fuelStationProjectile");
        library.ProjectileEmoji = projectile.at("emoji").get<std::string>();
        if (library.ProjectileEmoji.empty()) Fail(source + ": fuelStationProjectile.emoji", "is empty");
        library.ProjectileSizeKm = Positive(projectile.at("sizeKm"), source + ": fuelStationProjectile.sizeKm");
        const Json& vehicles = j.at("vehicles");
        library.Vehicles.HighlightColour = Colour(vehicles.at("highlightColour"), source + ": vehicles.highlightColour");
        library.Vehicles.HighlightOutline =
            Positive(vehicles.at("highlightOutline"), source + ": vehicles.highlightOutline");
        library.Vehicles.ShakeWhileIdle = vehicles.at("shakeWhileIdle").get<bool>();
        for (const auto& [id, t] : vehicles.at("trailers").items()) {
            const std::string where = source + ": vehicles.trailers." + id;
            // Same reason as for the building ids: a trailer under an unknown id would never be
            // matched to a vehicle.
            if (!isVehicle(id)) Fail(where, "no vehicle has this id");
            TrailerProps trailer;
            trailer.Colour = Colour(t.at("colour"), where + ".colour");
            trailer.Length = Positive(t.at("length"), where + ".length");
            trailer.Width = Positive(t.at("width"), where + ".width");
            library.Vehicles.Trailers[id] = trailer;
        }
    } catch (const Json::exception& e) {
        throw std::invalid_argument(source + ": " + e.what());
    }
    return library;
}

} // namespace QMX::MapObjects

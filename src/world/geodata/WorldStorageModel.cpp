/*
 * Turns the world file's JSON into countries and regions and back, checking types and ranges while
 * reading. FromJson fills only Countries; Validate then refuses a world without content, and
 * BuildIndex fills RegionIndex and each region's Country. The index holds copies, so after
 * AddRegion or any edit to Countries it is stale until BuildIndex runs again. Errors in the text
 * surface as std::invalid_argument, whereas Validate throws std::logic_error.
 */
#include "world/geodata/WorldStorageModel.hpp"

#include <charconv>
#include <stdexcept>

#include <nlohmann/json.hpp>

namespace QMX::World {
namespace {

using Json = nlohmann::ordered_json;

// Never returns, so readers can go straight on after a failed check. The path grows on the way
// down, giving for example "World file: Countries.A.Regions.7.Id: expected an integer".
[[noreturn]] void Fail(const std::string& where, const std::string& what)
{
    throw std::invalid_argument("World file: " + where + ": " + what);
}

int32_t ParseRegionKey(const std::string& key, const std::string& where)
{
    int64_t value = 0;
    auto [end, ec] = std::from_chars(key.data(), key.data() + key.size(), value);
    // The number must use up the whole key: "12a" stops at the "a" and is refused. Parsing into 64
    // bits lets 2147483648 be read first and then rejected by the range check instead of being cut
    // down.
    if (key.empty() || ec != std::errc() || end != key.data() + key.size() || value < INT32_MIN || value > INT32_MAX)
        Fail(where, "region key \"" + key + "\" is not a 32-bit integer");
    return static_cast<int32_t>(value);
}

int32_t ReadInt32(const Json& value, const std::string& where)
{
    // A number written with a fraction, such as 3.0, is stored as floating point by the JSON
    // library and fails here.
    if (!value.is_number_integer()) Fail(where, "expected an integer");
    auto v = value.get<int64_t>();
    if (v < INT32_MIN || v > INT32_MAX) Fail(where, "integer out of 32-bit range");
    return static_cast<int32_t>(v);
}

// Returns whether the member held a string. Missing and null both give false and leave `out` as it
// was, while any other type throws.
bool ReadString(const Json& obj, const char* member, std::string& out, const std::string& where)
{
    auto it = obj.find(member);
    if (it == obj.end() || it->is_null()) return false;
    if (!it->is_string()) Fail(where + "." + member, "expected a string");
    out = it->get<std::string>();
    return true;
}

RegionStorageModel ReadRegion(const Json& obj, const std::string& where)
{
    if (!obj.is_object()) Fail(where, "expected an object");
    RegionStorageModel r;
    // A missing Id leaves 0 and is no error. The region's key in the file is parsed apart from
    // this member and is what BuildIndex uses.
    if (auto it = obj.find("Id"); it != obj.end()) r.Id = ReadInt32(*it, where + ".Id");
    r.HasBoundingBoxWKT = ReadString(obj, "BoundingBoxWKT", r.BoundingBoxWKT, where);
    r.HasBorderWKT = ReadString(obj, "BorderWKT", r.BorderWKT, where);
    r.HasFolderName = ReadString(obj, "FolderName", r.FolderName, where);
    r.HasBiggestCity = ReadString(obj, "BiggestCity", r.BiggestCity, where);
    r.HasBiggestCityPositionWKT = ReadString(obj, "BiggestCityPositionWKT", r.BiggestCityPositionWKT, where);
    auto it = obj.find("ConnectedRegions");
    // Unlike the strings, the neighbour list is mandatory: a region without neighbours needs an
    // empty array, as missing or null throws.
    if (it == obj.end() || !it->is_array()) Fail(where + ".ConnectedRegions", "must be an array");
    for (size_t i = 0; i < it->size(); ++i)
        r.ConnectedRegions.push_back(ReadInt32((*it)[i], where + ".ConnectedRegions[" + std::to_string(i) + "]"));
    return r;
}

} // namespace

WorldStorageModel WorldStorageModel::FromJson(std::string_view text)
{
    Json root;
    try {
        root = Json::parse(text.begin(), text.end());
    } catch (const Json::parse_error& e) {
        // Rethrown as the same exception type as the other format errors, so callers need not know
        // the JSON library.
        Fail("JSON", e.what());
    }
    if (!root.is_object()) Fail("root", "expected an object");
    WorldStorageModel model;
    auto countries = root.find("Countries");
    // Missing or null Countries yields an empty model without an error; it is Validate that
    // rejects it.
    if (countries == root.end() || countries->is_null()) return model;
    if (!countries->is_object()) Fail("Countries", "expected an object");
    for (const auto& [key, c] : countries->items()) {
        const std::string where = "Countries." + key;
        if (!c.is_object()) Fail(where, "expected an object");
        CountryStorageModel country;
        ReadString(c, "Name", country.Name, where);
        if (auto regions = c.find("Regions"); regions != c.end() && !regions->is_null()) {
            if (!regions->is_object()) Fail(where + ".Regions", "expected an object");
            for (const auto& [rkey, r] : regions->items()) {
                const std::string rwhere = where + ".Regions." + rkey;
                // Repeated ids are not checked here: keys "7" and "07" both parse to 7 and are
                // stored side by side until BuildIndex throws.
                country.Regions.emplace_back(ParseRegionKey(rkey, rwhere), ReadRegion(r, rwhere));
            }
        }
        model.Countries.emplace_back(key, std::move(country));
    }
    return model;
}

std::string WorldStorageModel::ToJson() const
{
    Json root = Json::object();
    Json countries = Json::object();
    for (const auto& [key, c] : Countries) {
        Json regions = Json::object();
        for (const auto& [id, r] : c.Regions) {
            Json jr = Json::object();
            // Json is the ordered variant, so members come out in the order they are assigned
            // here; moving a line changes the file's bytes. The presence flags are not written, so
            // a string that was missing on reading is saved as "" and counts as present next time.
            jr["Id"] = r.Id;
            jr["BoundingBoxWKT"] = r.BoundingBoxWKT;
            jr["BorderWKT"] = r.BorderWKT;
            jr["ConnectedRegions"] = r.ConnectedRegions;
            jr["FolderName"] = r.FolderName;
            jr["BiggestCity"] = r.BiggestCity;
            jr["BiggestCityPositionWKT"] = r.BiggestCityPositionWKT;
            regions[std::to_string(id)] = std::move(jr);
        }
        countries[key] = Json{{"Name", c.Name}, {"Regions", std::move(regions)}};
    }
    root["Countries"] = std::move(countries);
    return root.dump(1) + "\n";
}

void WorldStorageModel::Validate() const
{
    if (Countries.empty()) throw std::logic_error("WorldStorageModel file has no countries. Game can't load.");
    for (const auto& [key, c] : Countries)
        if (c.Regions.empty())
            throw std::logic_error("SerializedCountry " + c.Name + " has no regions. This is invalid.");
}

// Region ids must be unique across all countries, not just within one, since they share a single
// map. The map is built aside and moved in at the end, so a duplicate id leaves the previous
// RegionIndex untouched.
void WorldStorageModel::BuildIndex()
{
    std::map<int32_t, RegionStorageModel> index;
    for (auto& [key, c] : Countries) {
        for (auto& [id, r] : c.Regions) {
            // Must come before the emplace, which copies the region; otherwise the indexed copy
            // would lack its country.
            r.Country = c.Name;
            if (!index.emplace(id, r).second)
                throw std::invalid_argument("An item with the same key has already been added. Key: " +
                                            std::to_string(id));
        }
    }
    RegionIndex = std::move(index);
}

void WorldStorageModel::AddRegion(const std::string& countryId, RegionStorageModel region)
{
    CountryStorageModel* country = nullptr;
    for (auto& [key, c] : Countries)
        if (key == countryId) country = &c;
    if (!country) {
        // An unknown country is created on the spot with its id as its Name. The pointer is taken
        // after the insertion because growing the vector may move its elements.
        Countries.emplace_back(countryId, CountryStorageModel{countryId, {}});
        country = &Countries.back().second;
    }
    // Looks only inside this country; the same id under another country is found later by
    // BuildIndex.
    for (const auto& [id, r] : country->Regions)
        if (id == region.Id)
            throw std::invalid_argument("An item with the same key has already been added. Key: " + std::to_string(id));
    // An added region counts as having every string, even those left empty, which matches how
    // ToJson writes them.
    region.HasBoundingBoxWKT = region.HasBorderWKT = region.HasFolderName = region.HasBiggestCity =
        region.HasBiggestCityPositionWKT = true;
    country->Regions.emplace_back(region.Id, std::move(region));
}

} // namespace QMX::World

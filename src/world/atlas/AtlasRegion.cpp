/*
 * Holds one region's parsed geodata and answers queries over its reserved plots. Both queries
 * share one path: the name filter picks features, and the geometry variant turns each hit into a
 * plot with its distance and local shape. Bad attributes surface as RegionDataException carrying
 * the region id.
 */
#include "world/atlas/AtlasRegion.hpp"

#include <stdexcept>

#include "world/atlas/RegionDataException.hpp"
#include "world/geodata/GeoNumbers.hpp"
#include "world/geodata/StorageConstants.hpp"

namespace QMX::World {

// Only the address of `info` is kept, so that object must outlive the region.
AtlasRegion::AtlasRegion(const IRegionInformation& info, Core::Geometry border, Core::Geometry roads,
                         FeatureCollection cities, FeatureCollection reservations)
    : info_(&info), border_(std::move(border)), roads_(std::move(roads)), cities_(std::move(cities)),
      reservations_(std::move(reservations))
{}

// The pointers lead into reservations_ and hold only while this region and its collection stay in
// place. The name check runs before the prefix test, so one malformed feature fails the query
// whatever prefix is asked for.
std::vector<const GeoFeature*> AtlasRegion::GetReservationsFiltered(std::string_view prefix) const
{
    std::vector<const GeoFeature*> out;
    const std::string key(AttributeNames::Name);
    for (const auto& f : reservations_) {
        auto it = f.Attributes.find(key);
        if (it == f.Attributes.end() || !it->is_string())
            throw RegionDataException(info_->RegionId(), "a reservation lacks its text attribute \"Name\"");
        if (std::string_view(it->get_ref<const std::string&>()).starts_with(prefix)) out.push_back(&f);
    }
    return out;
}

// An absent attribute gives nullopt, while present but unreadable text throws. A JSON number is
// dumped to text first, so 12.5 and "12.5" take the same parser.
std::optional<double> ReadHqDistance(const nlohmann::json& attributes)
{
    auto it = attributes.find(std::string(AttributeNames::HqDistanceKm));
    if (it == attributes.end()) return std::nullopt;
    // Always the invariant form: a device set to a comma-decimal culture must read the same plots.
    const std::string text = it->is_string() ? it->get<std::string>() : it->dump();
    auto value = ParseInvariantDouble(text);
    if (!value) throw std::invalid_argument("HqDistanceKm \"" + text + "\" is not a number");
    return value;
}

std::vector<ReservedGeometry> AtlasRegion::GetReservationsFilteredAsGeometries(std::string_view prefix) const
{
    std::vector<ReservedGeometry> out;
    for (const GeoFeature* f : GetReservationsFiltered(prefix)) {
        std::optional<double> distance;
        try {
            // ReadHqDistance knows no region, so its error is rethrown here with the id added.
            distance = ReadHqDistance(f->Attributes);
        } catch (const std::invalid_argument& e) {
            throw RegionDataException(info_->RegionId(), e);
        }
        // Indexing a const JSON object by a missing key is undefined; the filter has already
        // thrown for any feature without a text "Name".
        out.push_back(ReservedGeometry{f->Attributes[std::string(AttributeNames::Name)].get<std::string>(), distance,
                                       LocalizedGeometry(f->Geometry)});
    }
    return out;
}

} // namespace QMX::World

#pragma once
/// One region's geodata in the game plane: border, roads, cities and reserved plots.

#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "world/atlas/RegionInformation.hpp"
#include "world/geodata/LocalizedGeometry.hpp"
#include "world/geodata/QMXGeoJsonReader.hpp"

namespace QMX::World {

/// A reserved plot: its id (whose prefix is its kind), distance to the headquarters and local shape.
struct ReservedGeometry
{
    std::string ReservationId;
    std::optional<double> HqDistanceKm;
    LocalizedGeometry Localized;
};

class AtlasRegion
{
public:
    AtlasRegion(const IRegionInformation& info, Core::Geometry border, Core::Geometry roads, FeatureCollection cities,
                FeatureCollection reservations);

    const IRegionInformation& BasicInfo() const { return *info_; }
    /// Null when the file held another kind of geometry.
    Core::GeometryView Border() const { return border_; }
    Core::GeometryView Roads() const { return roads_; }
    const FeatureCollection& Cities() const { return cities_; }
    const FeatureCollection& Reservations() const { return reservations_; }

    /// Features whose "Name" starts with `prefix`, in file order; a feature without "Name" throws.
    std::vector<const GeoFeature*> GetReservationsFiltered(std::string_view prefix) const;
    std::vector<ReservedGeometry> GetReservationsFilteredAsGeometries(std::string_view prefix) const;

private:
    const IRegionInformation* info_;
    Core::Geometry border_;
    Core::Geometry roads_;
    FeatureCollection cities_;
    FeatureCollection reservations_;
};

/// "HqDistanceKm" read from its text in the invariant culture; throws when it is not a number.
std::optional<double> ReadHqDistance(const nlohmann::json& attributes);

} // namespace QMX::World

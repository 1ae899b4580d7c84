#pragma once

/// The six kinds of building: what each reports of itself and the parts its record adds.

#include "mapobjects/buildings/Building.hpp"

namespace QMX::MapObjects {

/// A headquarters; the region's main one has the type id "MainRegionAccessBuilding".
class RegionAccessBuilding final : public Building
{
public:
    using Building::Building;
    std::string AnalyticalType() const override { return IsMainBuilding() ? "hq_main" : "hq_secondary"; }
};

class TradeCenterBuilding final : public Building
{
public:
    using Building::Building;
    std::string AnalyticalType() const override { return "trade_center"; }
};

class WholesalerBuilding final : public Building
{
public:
    using Building::Building;
    std::string AnalyticalType() const override { return "wholesaler"; }
    void SaveInto(Persistence::BuildingSystemSaveModel& lists) const override;
};

class FuelStationBuilding final : public Building
{
public:
    using Building::Building;
    std::string AnalyticalType() const override { return "fuel_station"; }
    void SaveInto(Persistence::BuildingSystemSaveModel& lists) const override;
};

class ProductExtractorBuilding final : public Building
{
public:
    using Building::Building;
    /// "extractor." and the product id in lower snake case.
    std::string AnalyticalType() const override;
    void SaveInto(Persistence::BuildingSystemSaveModel& lists) const override;
};

class ProductProcessorBuilding final : public Building
{
public:
    using Building::Building;
    std::string AnalyticalType() const override;
    void SaveInto(Persistence::BuildingSystemSaveModel& lists) const override;
};

/// A building of no kind of its own, for tests and tools.
class TestBuilding final : public Building
{
public:
    using Building::Building;
    std::string AnalyticalType() const override { return "test_building"; }
};

} // namespace QMX::MapObjects

#pragma once

/// The six kinds of building: what each reports of itself and the parts its record adds.

#include "mapobjects/buildings/Building.hpp"
#include "mapobjects/buildings/FuelStationBuilding.hpp"

namespace QMX::MapObjects {

class ProductExtractor;
class StorageBuffer;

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

class ProductExtractorBuilding final : public Building
{
public:
    static constexpr const char* StorageFullTemplate = "StorageFull";
    /// A buffer that fills sooner than this is not worth a notification.
    static constexpr double StorageFullMinimumSeconds = 300;

    using Building::Building;
    void Initialize(const std::string& id, const IMapObjectDefinition& definition) override;
    void Initialize(const Persistence::MapObjectSaveModel& saveModel, const IMapObjectDefinition& definition) override;
    /// "extractor." and the product id in lower snake case.
    std::string AnalyticalType() const override;
    void SaveInto(Persistence::BuildingSystemSaveModel& lists) const override;

    /// How long an empty buffer takes to fill: whole cycles of `amountPerCycle` until `bufferSize` is reached;
    /// none when that is under five minutes or nothing is produced.
    static std::optional<double> StorageFullDelay(double cycleSeconds, int64_t bufferSize, float amountPerCycle);

protected:
    void Update() override;
    void OnDestroy() override;

private:
    void SetUpExtraction();
    void ScheduleStorageFull();

    ProductExtractor* extractor_ = nullptr;
    StorageBuffer* buffer_ = nullptr;
    engine::Subscription onDeposit_;
    engine::Subscription onState_;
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

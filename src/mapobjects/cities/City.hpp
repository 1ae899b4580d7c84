#pragma once

/// A city of a region's map: the receiving end of product orders, with its storage, its entrance and the
/// sub-cities it absorbed.

#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "mapobjects/components/MapObject.hpp"
#include "mapobjects/components/MapObjectInterfaces.hpp"
#include "mapobjects/definitions/BuildingDefinitions.hpp"
#include "persistence/records/MapObjectRecords.hpp"
#include "world/geodata/CityProps.hpp"

namespace QMX::MapObjects {

class City;
class Storage;

class ICitySystemManipulation
{
public:
    virtual ~ICitySystemManipulation() = default;
    virtual void RegisterCity(City& city) = 0;
    virtual void UnregisterCity(City& city) = 0;
};

struct CityServices
{
    ICitySystemManipulation* System = nullptr;
    IParentRegion* ParentRegion = nullptr;
    /// True while the world has a current region.
    std::function<bool()> HasCurrentRegion;
};

class City final : public MapObject
{
public:
    explicit City(CityServices services) : services_(std::move(services)) {}

    void Initialize(const std::string& id, const IMapObjectDefinition& definition, const World::CityProps& props);
    void Initialize(const Persistence::CitySaveModel& save, const IMapObjectDefinition& definition,
                    const World::CityProps& props);
    Persistence::CitySaveModel SaveCity() const;
    /// Takes a sub-city feature's props into this city.
    void AddSubCity(const World::CityProps& props);

    std::string Name() const override { return cityName_; }
    std::string Icon() const override { return icon_; }
    bool ShouldDisplayUpgradableTab() const override { return false; }
    bool CanBeOpened() const override { return services_.HasCurrentRegion && services_.HasCurrentRegion(); }
    /// "city." and the rank in lower case.
    std::string AnalyticalType() const override;
    std::string ToString() const { return "City_" + cityName_ + "_" + Id(); }

    const World::CityProps& Properties() const { return *properties_; }
    int32_t Population() const { return population_; }
    float Area() const { return area_; }
    int32_t AbsorbedPopulation() const { return absorbedPopulation_; }
    const std::vector<World::CityProps>& AbsorbedCities() const { return absorbedCities_; }
    /// 3 × radius + 3 for main, big and small cities (81, 57, 45), 0 for outer ones.
    float CityAreaRadius() const;
    Storage* CityStorage() const { return storage_; }

protected:
    void OnDestroy() override;

private:
    void Fill(const World::CityProps& props);
    void AfterInitialize(const IMapObjectDefinition& definition);

    CityServices services_;
    std::optional<World::CityProps> properties_;
    int32_t population_ = -1;
    float area_ = -1;
    std::string icon_;
    std::string cityName_;
    int32_t absorbedPopulation_ = 0;
    std::vector<World::CityProps> absorbedCities_;
    Storage* storage_ = nullptr;
    bool registered_ = false;
};

} // namespace QMX::MapObjects

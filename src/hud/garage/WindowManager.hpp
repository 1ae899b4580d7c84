#pragma once

/// The garage: a window listing the current region's vehicles by kind, cars or planes behind a switch whose
/// choice survives restarts, opened by the window manager under the HUD's popup layer.

#include <memory>
#include <string>
#include <vector>

#include "engine/scene/Component.hpp"
#include "engine/signals/Subscription.hpp"
#include "mapobjects/definitions/VehicleDefinitions.hpp"

namespace engine {
class Container;
class ISettingsStore;
class SceneManager;
class SceneObject;
class Text;
} // namespace engine

namespace QMX::Economy {
class IWorldRegions;
}

namespace QMX::UI {
class DorVaneToggle;
}

namespace QMX::Hud {

/// The vehicles the current region owns.
class IGarageVehicles
{
public:
    virtual ~IGarageVehicles() = default;
    virtual std::vector<const MapObjects::VehicleDefinition*> CurrentRegionVehicles() const = 0;
};

/// Read from the vehicle system of the region being played.
class SceneGarageVehicles final : public IGarageVehicles
{
public:
    SceneGarageVehicles(const engine::SceneManager& scenes, const Economy::IWorldRegions& world)
        : scenes_(scenes), world_(world)
    {}
    std::vector<const MapObjects::VehicleDefinition*> CurrentRegionVehicles() const override;

private:
    const engine::SceneManager& scenes_;
    const Economy::IWorldRegions& world_;
};

/// One row of the garage: a kind of vehicle and how many of it the region has.
struct GarageRow
{
    MapObjects::VehicleSubtype Kind = MapObjects::VehicleSubtype::Minivan;
    std::string Icon;
    int Count = 0;
};

class GarageWindowUI final : public engine::Component
{
public:
    static constexpr const char* SwapperKey = "Garage";
    engine::SceneObject* carsContent = nullptr;
    engine::SceneObject* planesContent = nullptr;
    UI::DorVaneToggle* switchToggle = nullptr;

    explicit GarageWindowUI(const IGarageVehicles& vehicles) : vehicles_(vehicles) {}
    /// The region's vehicles grouped by kind, cars before planes, each kind in its order.
    static std::vector<GarageRow> RowsOf(const std::vector<const MapObjects::VehicleDefinition*>& vehicles);
    /// The plural name of a kind ("Vans").
    static std::string KindName(MapObjects::VehicleSubtype kind);
    static GarageWindowUI& Create(engine::SceneObject& parent, const IGarageVehicles& vehicles,
                                  engine::ISettingsStore& settings);

protected:
    void Start() override;
    void OnDestroy() override
    {
        onClose_ = {};
        onSwitch_ = {};
    }

private:
    const IGarageVehicles& vehicles_;
    engine::Subscription onClose_, onSwitch_;
};

class WindowManager
{
public:
    WindowManager(engine::SceneObject& uiRoot, const IGarageVehicles& vehicles, engine::ISettingsStore& settings)
        : uiRoot_(uiRoot), vehicles_(vehicles), settings_(settings)
    {}
    /// One garage at a time: a second call while it is open does nothing.
    void OpenGarageView();

private:
    engine::SceneObject& uiRoot_;
    const IGarageVehicles& vehicles_;
    engine::ISettingsStore& settings_;
};

/// The garage button of the HUD: it owns the window manager and what the garage reads.
class GarageButtonUI final : public engine::Component
{
public:
    GarageButtonUI(std::unique_ptr<IGarageVehicles> vehicles, engine::SceneObject& uiRoot,
                   engine::ISettingsStore& settings)
        : vehicles_(std::move(vehicles)), manager_(uiRoot, *vehicles_, settings)
    {}
    WindowManager& Manager() { return manager_; }
    /// The button beside the shell corner of the map view, where the game has vehicles and settings.
    static void Build(engine::SceneObject& mapView, engine::Container& context);

protected:
    void Start() override;
    void OnDestroy() override { onClick_ = {}; }

private:
    std::unique_ptr<IGarageVehicles> vehicles_;
    WindowManager manager_;
    engine::Subscription onClick_;
};

} // namespace QMX::Hud

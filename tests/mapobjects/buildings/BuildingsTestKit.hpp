/*
 * Lets a test drive real Building code and read back what happened as plain strings. Buildings
 * report to a RecordingSystem as they come and go, while a SignalLog listens on the bus and notes
 * the state a building had when its signal fired. A Definition supplies the times and price
 * through pointers into itself, so it must stay in place for as long as a building uses it. The
 * bus needs its signals declared before a SignalLog is built on it.
 */
#pragma once

/// The production kit plus a recording building system and a test building kind.

#include <algorithm>
#include <string>
#include <vector>

#include "mapobjects/buildings/Building.hpp"
#include "mapobjects/buildings/BuildingSignals.hpp"
#include "mapobjects/production/ProductionTestKit.hpp"
#include "support/fakes/FakeRegion.hpp"

namespace bldtest {

using namespace QMX::MapObjects;

/// Registers and unregisters buildings, as the region's system does, and prices nothing.
struct RecordingSystem final : IBuildingSystemInformation
{
    // Not owned: the scene owns the objects, and an entry is valid only until its building
    // unregisters.
    std::vector<engine::SceneObject*> Buildings;
    std::vector<std::string> Log;
    int BuildingsInConstructionCount() const override { return 0; }
    const std::vector<engine::SceneObject*>& SpawnedBuildings() const override { return Buildings; }
    bool CanPlayerAffordBuilding(const BuildingDefinition&) const override { return true; }
    // Has no bearing on what a construction charges: a bought factory still costs 100, taken from
    // its purchase data.
    float GetFinalBuildingPrice(const BuildingDefinition&) const override { return 0; }
    engine::SceneObject* GetBuildingWithId(const std::string&) const override { return nullptr; }
    void RegisterBuilding(engine::SceneObject& o) override
    {
        Buildings.push_back(&o);
        Log.push_back("register " + o.Name());
    }
    void UnregisterBuilding(engine::SceneObject& o) override
    {
        // Removing a building that isn't listed changes nothing here, but the log line is still
        // written.
        std::erase(Buildings, &o);
        Log.push_back("unregister " + o.Name());
    }
};

// The smallest concrete Building; its display name turns up in the body of the completion
// notification.
struct TestBuilding final : Building
{
    using Building::Building;
    std::string AnalyticalType() const override { return "test_building"; }
    std::string Name() const override { return "Test building"; }
};

/// A plain building definition with its purchase data.
struct Definition
{
    QMX::MapObjects::SharedValue time, sell, cost;
    PurchasableData purchase;
    RegionAccessBuildingDefinition building;
    // The defaults fix the frames tests must run: 60 to finish a construction, 30 to finish a
    // sale.
    explicit Definition(const std::string& typeId, float seconds = 60, float price = 100)
    {
        time.Value = seconds;
        sell.Value = 30;
        cost.Value = price;
        // These pointers lead back into this object, so a copy would still refer to the values of
        // the first one.
        purchase.PurchaseTimeValue = &time;
        purchase.SellTimeValue = &sell;
        purchase.CostValue = &cost;
        building.SetName(typeId);
        building.Purchase = &purchase;
        building.BuildingIconEmoji = "🏢";
    }
};

/// Every construction signal, in order, as "kind state" lines.
struct SignalLog
{
    std::vector<std::string> Lines;
    std::vector<engine::Subscription> Subs;
    // Read while the signal is being handled, which is what tells "finished 1" from "finished 2".
    static std::string State(Building* b) { return std::to_string(static_cast<int>(b->CurrentState())); }
    explicit SignalLog(engine::SignalBus& bus)
    {
        // The handlers capture this, so a log must not be moved or copied once built.
        Subs.push_back(bus.Subscribe<BuildingConstructionStartedSignal>(
            [this](const auto& s) { Lines.push_back("started " + State(s.ConstructedBuilding)); }));
        Subs.push_back(bus.Subscribe<BuildingConstructionReadyToClaimSignal>(
            [this](const auto& s) { Lines.push_back("ready " + State(s.ConstructedBuilding)); }));
        Subs.push_back(bus.Subscribe<BuildingConstructionFinishedSignal>(
            [this](const auto& s) { Lines.push_back("finished " + State(s.ConstructedBuilding)); }));
        Subs.push_back(bus.Subscribe<BuildingConstructionCancelledSignal>(
            [this](const auto& s) { Lines.push_back("cancelled " + State(s.ConstructedBuilding)); }));
        Subs.push_back(bus.Subscribe<BuildingSoldSignal>(
            [this](const auto& s) { Lines.push_back("sold " + State(s.SoldBuilding)); }));
    }
};

} // namespace bldtest

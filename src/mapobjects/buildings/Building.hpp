#pragma once

/// The map-object component of every building: its lifecycle over the purchasable beside it, the construction
/// signals, statistics, analytics and completion notification that follow, and its save record.

#include <memory>
#include <optional>
#include <string>

#include "core/util/StateMachine.hpp"
#include "mapobjects/buildings/IBuildingSystem.hpp"
#include "mapobjects/components/MapObject.hpp"
#include "mapobjects/definitions/BuildingDefinitions.hpp"
#include "mapobjects/production/ProductionServices.hpp"
#include "mapobjects/production/Purchasable.hpp"

namespace QMX::MapObjects {

using Core::BuildingState;

struct BuildingServices
{
    ProductionServices Production;
    IBuildingSystemInformation* System = nullptr;
    IParentRegion* ParentRegion = nullptr;
};

template <class T> struct ValueChangedArgs
{
    T PreviousValue;
    T CurrentValue;
};

class Building : public MapObject
{
public:
    static constexpr const char* MainBuildingTypeId = "MainRegionAccessBuilding";
    static constexpr const char* NotificationTemplate = "CompletedBuilding";

    enum class BuildingAction : int32_t
    {
        Construct = 0,
        Operate = 1,
        Deconstruct = 2,
    };
    struct ConstructAction
    {
        bool SkipBuildTime = false;
        bool SkipClaiming = false;
        bool SkipCost = false;
    };
    struct DeconstructAction
    {
        bool DeconstructImmediate = false;
    };

    explicit Building(const BuildingServices& services) : services_(services) {}

    void Initialize(const std::string& id, const IMapObjectDefinition& definition) override;
    void Initialize(const Persistence::MapObjectSaveModel& saveModel, const IMapObjectDefinition& definition) override;
    /// The building's own record; kinds extend it.
    virtual Persistence::BuildingSaveModel SaveBuilding() const;
    /// Appends the record, as its kind's save class, to the kind's list; kinds add their components' parts.
    virtual void SaveInto(Persistence::BuildingSystemSaveModel& lists) const;

    void ConstructBuilding(bool skipClaiming, bool skipCost);
    void ConstructBuildingImmediate(bool skipClaiming, bool skipCost);
    void DeconstructBuilding();
    void DeconstructBuildingImmediate();

    BuildingState CurrentState() const { return currentState_; }
    void SetCurrentState(BuildingState state);
    /// Throws std::bad_cast when the definition is not a building's.
    const BuildingDefinition& BuildingDefinitionData() const;
    bool IsMainBuilding() const;
    std::string Icon() const override;
    bool ShouldDisplayUpgradableTab() const override { return currentState_ == BuildingState::Operating; }
    bool CanBeOpened() const override;
    IParentRegion* ParentRegion() const { return services_.ParentRegion; }
    /// The region's building system the building registered with; none outside a region.
    IBuildingSystemInformation* SystemInformation() const { return services_.System; }
    int32_t RegionId() const;
    std::string ToString() const;
    Purchasable* PurchasableComponent() const { return purchasable_; }

    engine::Event<Building&, ValueChangedArgs<BuildingState>>& OnStateChanged() { return onStateChanged_; }

protected:
    void OnDestroy() override;
    const BuildingServices& Services() const { return services_; }

private:
    void CommonSetup();
    void OnPurchasableStateChanged(PurchasableState state);
    void PushAnalytics(const char* action, bool telemetry, bool withDiamonds);
    std::string NotificationKey() const { return "BuildingCompleted_" + Id(); }

    BuildingServices services_;
    BuildingState currentState_ = BuildingState::Init;
    Purchasable* purchasable_ = nullptr;
    engine::Subscription onPurchasable_;
    bool registered_ = false;
    bool loading_ = false;
    std::unique_ptr<Core::StateMachine<BuildingState, BuildingAction>> machine_;
    std::optional<Core::TriggerWithParameters<BuildingAction, ConstructAction>> constructTrigger_;
    std::optional<Core::TriggerWithParameters<BuildingAction, DeconstructAction>> deconstructTrigger_;
    engine::Event<Building&, ValueChangedArgs<BuildingState>> onStateChanged_;
};

} // namespace QMX::MapObjects

#pragma once
/// One region of the strategic map, alive for the whole game scene: identity, lifecycle, activation index and
/// chain, level, storage, and the frozen snapshot of its regional map while the player is elsewhere.

#include <cstdint>
#include <memory>
#include <optional>
#include <string>

#include "core/contracts/Tutorial.hpp"
#include "core/util/StateMachine.hpp"
#include "engine/scene/Component.hpp"
#include "engine/scene/Ref.hpp"
#include "mapobjects/components/MapObjectInterfaces.hpp"
#include "world/strategic/IStrategicRegion.hpp"
#include "world/strategic/StrategicServices.hpp"

namespace QMX::World {

class RegionOpeningTracker;
class StrategicRegionTargetable;

enum class RegionStateAction : int32_t
{
    Activate = 0,
    Freeze = 1,
};

std::string_view RegionStateName(RegionState state);
std::string_view RegionStateActionName(RegionStateAction action);

/// Also the region information of what stands on it (its own extractor and buffer count under its id).
class StrategicRegion final : public engine::Component,
                              public IStrategicRegion,
                              public MapObjects::IParentHasRegionInformation
{
public:
    StrategicRegion(const IRegionInformation& info, StrategicServices services);
    ~StrategicRegion() override;

    engine::Event<> OnChildRegionChanged;
    engine::Event<> OnRegionReinitialized;

    /// The creation step: names the object, fills the collider with the border, places the centroid.
    void OnCreated();
    void Initialize();

    // IIdentifiable
    std::string Id() const override { return id_; }
    std::string ObjectName() const override;
    std::string AnalyticalType() const override;

    // IParentHasRegionInformation
    int32_t RegionId() const override;

    // IStrategicRegion
    RegionState State() const override { return state_; }
    const IRegionInformation& Info() const override { return info_; }
    IRegion* ChildRegion() const override { return child_.get(); }
    std::optional<int32_t> RegionActivationOrderIndex() const override { return activationIndex_; }
    const Economy::IProductionChainDefinition* RegionProductionChain() const override { return chain_; }
    RegionComponentData& Components() const override;
    RegionLevelingData& LevelInformation() const override;
    engine::Vec3 Centroid() const override;
    const RegionOpeningTracker* OpeningTracker() const override { return tracker_.get(); }
    void UnlockRegion(bool forceUnlock) override;
    void UnfreezeRegion() override;
    void FreezeRegion() override;
    const Persistence::FrozenRegionSaveModel* FrozenRegionData() const override { return frozen_.get(); }
    Persistence::StrategicRegionSaveModel GetSaveSnapshot() const override;
    void LoadSignal(const Persistence::StrategicRegionSaveModel& save) override;
    StrategicRegionVisualizer* InitializeVisualizer() override;

    bool IsInState(RegionState state) const { return machine_ && machine_->IsInState(state); }
    const std::string& MainRegionAccessBuildingId() const { return hqId_; }
    StrategicRegionTargetable& Targetable() const;
    /// Whether the world shows the strategic map, where a region's details can be opened.
    bool CanBeOpened() const;
    /// Marks the region as the one a new player's first lesson points at, or takes that mark away again.
    void SuggestAsFirstPick(bool suggest);

protected:
    void Update() override;
    void OnDestroy() override;

private:
    using Machine = Core::StateMachine<RegionState, RegionStateAction>;

    void SetRegionState(RegionState state);
    void SetChildRegion(std::unique_ptr<IRegion> child);
    void BuildStateMachine();
    void SendStateAnalytics(const std::string& action) const;
    void AddPointable(Core::PointableObjectId id);
    void CountMapStat(bool opened) const;
    void FireStateChanged();
    /// Under `id_` in the id registry; a region that found its id taken keeps out of it.
    void Register();
    void Unregister();

    const IRegionInformation& info_;
    StrategicServices services_;
    std::string id_;
    std::string hqId_;
    RegionState state_ = RegionState::Inactive;
    std::optional<int32_t> activationIndex_;
    const Economy::IProductionChainDefinition* chain_ = nullptr;
    std::unique_ptr<IRegion> child_;
    Persistence::Box<Persistence::FrozenRegionSaveModel> frozen_;
    std::unique_ptr<RegionOpeningTracker> tracker_;
    std::unique_ptr<Machine> machine_;
    StrategicRegionVisualizer* visualizer_ = nullptr;
    engine::Ref<engine::SceneObject> firstPickMark_;
    bool registered_ = false;
    mutable RegionComponentData* components_ = nullptr;
    mutable RegionLevelingData* levels_ = nullptr;
};

} // namespace QMX::World

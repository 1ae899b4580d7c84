#pragma once
/// A world of plain regions for camera tests: ids, bounding boxes, biggest cities and the view shown.

#include <map>
#include <memory>
#include <stdexcept>
#include <string>

#include "core/shared/SharedSignals.hpp"
#include "engine/signals/SignalBus.hpp"
#include "world/atlas/RegionInformation.hpp"
#include "world/strategic/IStrategicRegion.hpp"
#include "world/strategic/IWorld.hpp"
#include "world/strategic/RegionComponentData.hpp"
#include "world/strategic/RegionLevelingData.hpp"

namespace QMX::World::Testing {

class FakeRegionInfo final : public IRegionInformation
{
public:
    int32_t Id = 0;
    Core::Envelope Box;
    Core::Coord Biggest;
    std::string Text = "Region";
    std::vector<int32_t> None;

    int32_t RegionId() const override { return Id; }
    const std::string& Country() const override { return Text; }
    Core::Envelope Bounds() const override { return Box; }
    Core::GeometryView Border() const override { return {}; }
    const std::string& BiggestCity() const override { return Text; }
    Core::Coord BiggestCityPosition() const override { return Biggest; }
    const std::string& RegionName() const override { return Text; }
    const std::vector<int32_t>& ConnectedRegions() const override { return None; }
    bool Equals(const IRegionInformation* other) const override { return other == this; }
    int32_t GetHashCode() const override { return Id; }
    std::string ToString() const override { return Text; }
};

/// A playable strategic region of its facts and chain; whatever else is asked of it throws.
class FakeRegion final : public IStrategicRegion
{
public:
    FakeRegionInfo InfoData;
    /// The facts the region answers with: its own, or a real region's.
    const IRegionInformation* Information = &InfoData;
    const Economy::IProductionChainDefinition* Chain = nullptr;
    [[noreturn]] static void No() { throw std::logic_error("not in this fake"); }

    std::string Id() const override { return std::to_string(Information->RegionId()); }
    std::string ObjectName() const override { return Id(); }
    std::string AnalyticalType() const override { return "region"; }
    RegionState State() const override { return RegionState::Playable; }
    const IRegionInformation& Info() const override { return *Information; }
    IRegion* ChildRegion() const override { return nullptr; }
    std::optional<int32_t> RegionActivationOrderIndex() const override { return 0; }
    const Economy::IProductionChainDefinition* RegionProductionChain() const override { return Chain; }
    /// Without a storage of its own unless a test gives it one.
    mutable RegionComponentData ComponentData;
    /// A test's real components on an object, in place of the empty ones.
    RegionComponentData* RealComponents = nullptr;
    RegionComponentData& Components() const override { return RealComponents ? *RealComponents : ComponentData; }
    /// A test's own level data; without one, level 0 with no experience (the HUD's stars read it).
    RegionLevelingData* Levels = nullptr;
    mutable RegionLevelingData Leveling;
    RegionLevelingData& LevelInformation() const override { return Levels ? *Levels : Leveling; }
    engine::Vec3 Centroid() const override { return {}; }
    const RegionOpeningTracker* OpeningTracker() const override { return nullptr; }
    void UnlockRegion(bool) override {}
    void UnfreezeRegion() override {}
    void FreezeRegion() override {}
    const Persistence::FrozenRegionSaveModel* FrozenRegionData() const override { return nullptr; }
    Persistence::StrategicRegionSaveModel GetSaveSnapshot() const override { return {}; }
    void LoadSignal(const Persistence::StrategicRegionSaveModel&) override {}
    StrategicRegionVisualizer* InitializeVisualizer() override { return nullptr; }
};

/// Switches regions and views as the world does: region change first, then the view signal.
class FakeWorld final : public IWorld
{
public:
    explicit FakeWorld(engine::SignalBus& bus) : bus_(bus) {}
    std::map<int32_t, std::unique_ptr<FakeRegion>> Regions;
    IStrategicRegion* Current = nullptr;
    MapViewState View = MapViewState::Global;

    FakeRegion& AddRegion(int32_t id, Core::Envelope box, Core::Coord biggest)
    {
        auto r = std::make_unique<FakeRegion>();
        r->InfoData.Id = id;
        r->InfoData.Box = box;
        r->InfoData.Biggest = biggest;
        FakeRegion& ref = *r;
        Regions[id] = std::move(r);
        return ref;
    }
    void Enter(int32_t id)
    {
        Current = Regions.at(id).get();
        OnCurrentRegionChanged.Invoke(Current);
        TransitionToView(MapViewState::Local);
    }

    IStrategicRegion* CurrentRegion() const override { return Current; }
    MapViewState CurrentMapViewState() const override { return View; }
    engine::Transform* VehicleParentObject() const override { return nullptr; }
    engine::Transform* RegionAnchorTransform() const override { return nullptr; }
    QMX::World::StrategicMap& StrategicMap() const override { throw std::logic_error("no map"); }
    void TransitionToView(MapViewState toView) override
    {
        if (toView == View) return;
        View = toView;
        bus_.Fire(Core::MapViewChanged{toView});
    }
    engine::Task<> SetCurrentRegion(IStrategicRegion&, bool) override { co_return; }
    const IRegionInformation* FindRegionByPosition(float, float, float) const override { return nullptr; }
    engine::Task<> InitializeVisualizersAsync(int) override { co_return; }
    std::vector<Persistence::StrategicRegionSaveModel> GetAllPlayableRegionsData() const override { return {}; }
    IStrategicRegion* GetRegionWithActivationIndex(int32_t) override { return nullptr; }

private:
    engine::SignalBus& bus_;
};

} // namespace QMX::World::Testing

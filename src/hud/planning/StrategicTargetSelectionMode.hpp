#pragma once

/// The strategic target-selection mode: goods go by plane from one region's storage to another region. The
/// player taps the receiving region on the strategic map, then picks planes, one product and its amount, step by
/// step; a region still opening takes no more of a product than it still needs.

#include <optional>
#include <string>
#include <vector>

#include "hud/modes/ModeViews.hpp"
#include "hud/planning/MapTargetTaps.hpp"
#include "hud/planning/MissionPlanning.hpp"
#include "hud/planning/MissionSending.hpp"
#include "hud/planning/PlanningDecor.hpp"
#include "hud/planning/StrategicSelectionLabels.hpp"

namespace QMX::World {
class StrategicRegionTargetable;
}

namespace QMX::Hud {

/// The two regional ends that stand for a pair of strategic regions in a plane mission; none where the world
/// has no such ends.
using PlaneMissionEnds = std::function<std::optional<std::pair<MapObjects::Targetable*, MapObjects::Targetable*>>(
    World::StrategicRegionTargetable& from, World::StrategicRegionTargetable& to)>;

/// The world's ends: each region's storage end, which planes pick from and drop into.
PlaneMissionEnds RegionStorageEnds();

struct StrategicSelectionServices
{
    MissionSender Sender;
    IPlanningRegion* Region = nullptr;
    RoadPlanningServices Planning = {};
    MapTapServices Taps = {};
    PlaneMissionEnds Ends = {};
};

class StrategicTargetSelectionMode final : public StrategicRegionTargetSelectionViewController
{
public:
    enum class ViewState : int32_t
    {
        TargetSelect = 0,
        VehicleSelect = 1,
        ProductSelect = 2,
        AmountSelect = 3,
    };
    /// Layer 16: the strategic regions' colliders.
    static constexpr engine::LayerMask SelectionInputColliderLayers = 0x10000;
    static constexpr float ParabolicIndicatorThicknessForPlanes = 25;
    static constexpr float ParabolicIndicatorHeight = 170;

    explicit StrategicTargetSelectionMode(StrategicSelectionServices services);
    /// The templates of the labels over the regions; without them a selection shows none.
    void SetMapViewLibrary(MapViewLibrary* library) { mapViews_ = engine::Ref<MapViewLibrary>(library); }

    void StartTargetSelection(World::StrategicRegionTargetable* sender) override;
    /// A tapped region becomes the receiver; the sender itself and regions that cannot be chosen are ignored.
    void ChooseTarget(World::StrategicRegionTargetable& target);
    /// ArgumentOutOfRangeError ("toState") for a value outside the four states.
    void GoToState(ViewState state);
    ViewState State() const { return state_; }

    World::StrategicRegionTargetable* Sender() const { return sender_; }
    World::StrategicRegionTargetable* Receiver() const { return receiver_; }

    CarChoice& Planes() { return planes_; }
    const CarChoice& Planes() const { return planes_; }
    bool PickPlane(const std::string& vehicleTypeId);
    void FreePlane(const std::string& vehicleTypeId);

    /// The products the sender holds at least 1 of and the receiver takes, with the sender's amounts.
    const std::vector<MapObjects::ProductTransfer>& ProductList() const { return products_; }
    const std::optional<std::string>& SelectedProduct() const { return selected_; }
    /// Picks a listed product; the slider follows.
    void SelectProduct(const std::string& productId);
    /// Back to the product list (the change-product button).
    void ChangeProduct() { GoToState(ViewState::ProductSelect); }

    int32_t MaxAmount() const { return maximum_; }
    int32_t Amount() const { return amount_; }
    void SetAmount(int32_t amount);
    std::vector<MapObjects::ProductTransfer> SelectedProducts() const;

    const MissionEstimate& Estimate() const { return estimate_; }
    /// The labels of this selection over the regions, in the world's order.
    const std::vector<engine::Ref<StrategicRegionTargetSelectionMapView>>& SpawnedMapViews() const
    {
        return spawnedMapViews_;
    }
    const PlanningDecor& Decor() const { return decor_; }
    /// Whether the plane mission can be sent from the world's ends for the two regions.
    bool HasMissionEnds() const;

    bool CanConfirmMissionSelection() const;
    void Confirm();
    void Cancel() { End(); }
    void CloseView() override;

protected:
    void Update() override;

private:
    void RebuildProductList();
    void RefreshSlider();
    void RefreshEstimate();
    void End();
    void SpawnMapViews();
    void DestroyMapViews();

    StrategicSelectionServices services_;
    CarChoice planes_;
    MapTargetTaps taps_;
    PlanningDecor decor_;
    MissionEstimate estimate_;
    World::StrategicRegionTargetable* sender_ = nullptr;
    World::StrategicRegionTargetable* receiver_ = nullptr;
    ViewState state_ = ViewState::TargetSelect;
    std::vector<MapObjects::ProductTransfer> products_;
    std::optional<std::string> selected_;
    int32_t maximum_ = 0, amount_ = 0;
    engine::Ref<MapViewLibrary> mapViews_;
    std::vector<engine::Ref<StrategicRegionTargetSelectionMapView>> spawnedMapViews_;
};

} // namespace QMX::Hud

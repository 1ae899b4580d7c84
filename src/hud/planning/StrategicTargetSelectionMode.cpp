/*
 * Plans a plane mission between two strategic regions as a small state machine.
 * StartTargetSelection sets the sender and resets what the last selection left; a tapped region
 * then becomes the receiver, and changes to the planes or the product move the state on. Each step
 * reads what the earlier ones set: the product list is the overlap of the two regions' goods, the
 * slider's maximum follows from the product picked out of it, and the estimate needs all of these
 * and a plane. Confirm ends the selection whether or not a mission was sent, and CloseView clears
 * up for the other ways out.
 */
#include "hud/planning/StrategicTargetSelectionMode.hpp"

#include <algorithm>
#include <limits>

#include "core/contracts/HudSignals.hpp"
#include "core/contracts/Tutorial.hpp"
#include "core/shared/Errors.hpp"
#include "engine/log/Log.hpp"
#include "engine/signals/SignalBus.hpp"
#include "transport/vehicles/TransporterVehicle.hpp"
#include "world/strategic/IStrategicRegion.hpp"
#include "world/strategic/RegionStorageTargetable.hpp"
#include "world/strategic/StrategicRegion.hpp"
#include "world/strategic/StrategicRegionTargetable.hpp"

namespace QMX::Hud {

// Gives nullopt when either region has no RegionStorageTargetable or no storage attached to it.
// HasMissionEnds is false for such a pair, so the selection can go through its steps but not be
// confirmed.
PlaneMissionEnds RegionStorageEnds()
{
    return [](World::StrategicRegionTargetable& from, World::StrategicRegionTargetable& to)
               -> std::optional<std::pair<MapObjects::Targetable*, MapObjects::Targetable*>> {
        auto* pick = from.Object().GetComponent<World::RegionStorageTargetable>();
        auto* drop = to.Object().GetComponent<World::RegionStorageTargetable>();
        if (!pick || !drop || !pick->AttachedStorage() || !drop->AttachedStorage()) return std::nullopt;
        return std::pair<MapObjects::Targetable*, MapObjects::Targetable*>{pick, drop};
    };
}

StrategicTargetSelectionMode::StrategicTargetSelectionMode(StrategicSelectionServices services)
    : services_(std::move(services)), planes_(services_.Region, services_.Planning.Slots, Core::VehicleType::Plane),
      taps_(services_.Taps), decor_(services_.Planning.Decor, services_.Planning.DecorSlot)
{
    // The plane choice drives the steps. With no plane left the mode goes back to VehicleSelect,
    // and a plane picked earlier than the amount step leads to the products. In AmountSelect a
    // further plane just refreshes the estimate, so the chosen product and amount are kept.
    planes_.SetOnChanged([this] {
        if (planes_.Chosen().empty()) {
            GoToState(ViewState::VehicleSelect);
            return;
        }
        if (state_ != ViewState::AmountSelect) {
            GoToState(ViewState::ProductSelect);
            return;
        }
        RefreshEstimate();
    });
}

void StrategicTargetSelectionMode::StartTargetSelection(World::StrategicRegionTargetable* sender)
{
    StrategicRegionTargetSelectionViewController::StartTargetSelection(sender);
    sender_ = sender;
    receiver_ = nullptr;
    selected_.reset();
    products_.clear();
    maximum_ = amount_ = 0;
    decor_.Clear();
    estimate_.Clear();
    planes_.Clear();
    // Comes after planes_.Clear(), so the selection begins at TargetSelect whatever step the plane
    // callback may have set. With no receiver yet, entering this state leaves the product list
    // empty and the slider at 0.
    GoToState(ViewState::TargetSelect);
    SpawnMapViews();
}

void StrategicTargetSelectionMode::SpawnMapViews()
{
    // A selection started again over a running one replaces its labels.
    DestroyMapViews();
    MapViewLibrary* library = mapViews_.Get();
    if (!library) return;
    // Regions of another class than World::StrategicRegion are passed over, and SpawnFor may give
    // null, so the list can be shorter than the world's regions.
    for (World::IStrategicRegion* r : library->Regions())
        if (auto* region = dynamic_cast<World::StrategicRegion*>(r))
            if (StrategicRegionTargetSelectionMapView* view = library->SpawnFor(*region))
                spawnedMapViews_.emplace_back(view);
}

void StrategicTargetSelectionMode::DestroyMapViews()
{
    // A label can be gone, or on its way out, before the selection ends, so each is checked before
    // it is destroyed. The list is emptied afterwards, which lets End and CloseView both call
    // this.
    for (const auto& view : spawnedMapViews_)
        if (view && !view->Object().IsDestroying()) view->Object().Destroy();
    spawnedMapViews_.clear();
}

void StrategicTargetSelectionMode::Update()
{
    // The handler returns true just when the hit led to a new receiver; hits on the sender or on a
    // region that cannot be selected return false and change nothing.
    taps_.Poll(SelectionInputColliderLayers, [this](engine::SceneObject& hit) {
        auto* target = MapTargetTaps::NearestOf<World::StrategicRegionTargetable>(hit);
        if (!target || !target->CanBeSelected() || target == sender_) return false;
        ChooseTarget(*target);
        return true;
    });
}

void StrategicTargetSelectionMode::ChooseTarget(World::StrategicRegionTargetable& target)
{
    if (&target == sender_) return;
    engine::Log::Debug("Targetable candidate: {Name}", target.Object().Name());
    receiver_ = &target;
    if (sender_)
        decor_.DrawParabola(sender_->EntrancePosition(), receiver_->EntrancePosition(),
                            ParabolaLook{ParabolicIndicatorThicknessForPlanes, ParabolicIndicatorHeight});
    if (auto* bus = Bus())
        bus->Fire(Core::FireTutorialTriggerSignal{Core::TutorialTrigger::StrategicRegionTargetSelectionTargetSelected});
    // A receiver changed at the amount step keeps that step. The list is rebuilt before the slider
    // because the rebuild drops a product the new receiver does not take, and the slider then
    // reads 0.
    if (state_ == ViewState::AmountSelect) {
        RebuildProductList();
        RefreshSlider();
        RefreshEstimate();
        return;
    }
    // Choosing another receiver in a later step re-enters the same state, which in ProductSelect
    // rebuilds the list for that receiver.
    GoToState(state_ == ViewState::TargetSelect ? ViewState::VehicleSelect : state_);
}

// The refresh for the new state runs before state_ is set, so a value outside the enum throws and
// leaves the old state in place.
void StrategicTargetSelectionMode::GoToState(ViewState state)
{
    switch (state) {
    case ViewState::TargetSelect:
        RebuildProductList();
        RefreshSlider();
        break;
    case ViewState::ProductSelect:
        RebuildProductList();
        break;
    case ViewState::AmountSelect:
        RefreshSlider();
        break;
    case ViewState::VehicleSelect:
        break;
    default:
        throw Core::ArgumentOutOfRangeError("toState");
    }
    state_ = state;
    RefreshEstimate();
}

bool StrategicTargetSelectionMode::PickPlane(const std::string& vehicleTypeId)
{
    return PickForMission(planes_, vehicleTypeId, Bus());
}

void StrategicTargetSelectionMode::FreePlane(const std::string& vehicleTypeId)
{
    planes_.Free(vehicleTypeId);
}

// Keeps the sender's order and amounts; the receiver's amounts play no part here. If the sender
// lists wood 30 and stone 0 and the receiver pulls both, the list is wood 30.
void StrategicTargetSelectionMode::RebuildProductList()
{
    products_.clear();
    if (!sender_ || !receiver_) return;
    const auto pulled = receiver_->GetMovedProducts(MapObjects::MissionDirection::Pull);
    for (const auto& pushed : sender_->GetMovedProducts(MapObjects::MissionDirection::Push))
        for (const auto& wanted : pulled)
            if (wanted.ProductId == pushed.ProductId && pushed.Amount >= 1)
                products_.push_back({pushed.ProductId, pushed.Amount});
    // A product chosen earlier survives the rebuild as long as it is still listed.
    if (selected_ &&
        std::none_of(products_.begin(), products_.end(), [&](const auto& p) { return p.ProductId == *selected_; }))
        selected_.reset();
}

void StrategicTargetSelectionMode::SelectProduct(const std::string& productId)
{
    if (std::none_of(products_.begin(), products_.end(), [&](const auto& p) { return p.ProductId == productId; }))
        return;
    selected_ = productId;
    if (receiver_) GoToState(ViewState::AmountSelect);
}

// Each call puts the amount back to the new maximum. Without a product, a sender or a receiver
// both stay at 0, which also blocks Confirm.
void StrategicTargetSelectionMode::RefreshSlider()
{
    maximum_ = amount_ = 0;
    if (!selected_ || !sender_ || !receiver_) return;
    // What the sender's storage holds, as it lists it.
    int64_t held = 0;
    for (const auto& listed : sender_->GetMovedProducts(MapObjects::MissionDirection::Push))
        if (listed.ProductId == *selected_) held = listed.Amount;
    int32_t maximum = GetMaxSliderValue({{*selected_, held, 1}});
    // A region still opening takes no more than it still needs; a product it no longer needs, nothing.
    if (receiver_->StrategicRegion().State() == Core::RegionState::InOpeningProcess) {
        // Stays 0 when the region does not list the product among its needs. A maximum of 80 with
        // 25 still needed becomes 25. The minimum is taken in 64 bits, so the result is never
        // above the int32_t maximum and the cast loses nothing.
        int64_t needed = 0;
        for (const auto& need : receiver_->GetStillNeededForFulfillment())
            if (need.ProductId == *selected_) needed = need.Amount;
        maximum = static_cast<int32_t>(std::min<int64_t>(maximum, std::max<int64_t>(needed, 0)));
    }
    maximum_ = amount_ = maximum;
}

void StrategicTargetSelectionMode::SetAmount(int32_t amount)
{
    amount_ = std::clamp(amount, 0, maximum_);
    RefreshEstimate();
}

std::vector<MapObjects::ProductTransfer> StrategicTargetSelectionMode::SelectedProducts() const
{
    if (!selected_) return {};
    return {{*selected_, amount_}};
}

bool StrategicTargetSelectionMode::HasMissionEnds() const
{
    // services_.Ends is tested before it is called, because calling an empty std::function throws.
    return sender_ && receiver_ && services_.Ends && services_.Ends(*sender_, *receiver_).has_value();
}

// Returns early while a part of the mission is missing, and the last estimate then stays as it
// was.
void StrategicTargetSelectionMode::RefreshEstimate()
{
    if (planes_.Chosen().empty() || !selected_ || !sender_ || !receiver_ || !services_.Ends) return;
    const auto ends = services_.Ends(*sender_, *receiver_);
    if (!ends) return;
    estimate_.Refresh(services_.Planning.Routes, planes_.Transporters(ends->first->EntrancePosition()), ends->first,
                      ends->second, SelectedProducts());
}

// The state is part of the check: after ChangeProduct the old product and amount are still set,
// yet nothing can be confirmed until a product is picked again.
bool StrategicTargetSelectionMode::CanConfirmMissionSelection() const
{
    return sender_ && receiver_ && selected_ && amount_ > 0 && !planes_.Chosen().empty() &&
           state_ == ViewState::AmountSelect && HasMissionEnds();
}

void StrategicTargetSelectionMode::Confirm()
{
    // The refusal is kept until after End, so it is shown once the StartMapViewSignal has been
    // fired.
    MapObjects::Targetable* refused = nullptr;
    if (CanConfirmMissionSelection()) {
        const auto ends = services_.Ends(*sender_, *receiver_);
        // The sending region owns the mission; planes give region 0.
        if (!SendMission(services_.Sender, *ends->first, SelectedProducts(), *ends->first, *ends->second,
                         planes_.Transporters(ends->first->EntrancePosition())))
            refused = ends->first;
    }
    End();
    if (refused) ShowRefusedSend(Bus(), *refused);
}

// Leaves the chosen planes alone; CloseView or the next StartTargetSelection clears them.
void StrategicTargetSelectionMode::End()
{
    decor_.Clear();
    DestroyMapViews();
    if (auto* bus = Bus()) bus->Fire(Core::StartMapViewSignal{});
}

void StrategicTargetSelectionMode::CloseView()
{
    planes_.Clear();
    decor_.Clear();
    // Left another way than confirm or cancel (the back key, another mode): the labels go all the same.
    DestroyMapViews();
    StrategicRegionTargetSelectionViewController::CloseView();
}

} // namespace QMX::Hud

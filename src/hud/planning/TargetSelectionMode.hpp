#pragma once

/// The regional target-selection mode: the initiator's other end (the headquarters nearest by road, or the one
/// the player taps), the products and amounts of the offer, the chosen cars, and the mission it sends.

#include <optional>
#include <string>
#include <vector>

#include "engine/math/Vector.hpp"
#include "engine/scene/Ref.hpp"
#include "hud/modes/ModeViews.hpp"
#include "hud/planning/MapTargetTaps.hpp"
#include "hud/planning/MissionPlanning.hpp"
#include "hud/planning/MissionSending.hpp"
#include "hud/planning/PlanningDecor.hpp"
#include "transport/missions/TransportMissionConfig.hpp"

namespace QMX::Economy {
class IProduct;
}
namespace QMX::MapObjects {
class MapObjectDecorSystem;
class Storage;
class VehicleDefinition;
} // namespace QMX::MapObjects
namespace QMX::Transport {
class MissionFactory;
class TransportManager;
class TransporterVehicle;
class ITransporterVehicleSystem;
} // namespace QMX::Transport

namespace QMX::Hud {

struct TargetSelectionServices
{
    Transport::MissionFactory* Factory = nullptr;
    Transport::TransportManager* Manager = nullptr;
    IPlanningRegion* Region = nullptr;
    /// The estimate's route finder, the decor and the slot rows' services; each may be none.
    RoadPlanningServices Road = {};
    /// Taps on the map that choose the other end.
    MapTapServices Taps = {};
};

class TargetSelectionMode final : public TargetSelectionViewController
{
public:
    /// Layers 10 and 18: the regional map objects, as the world's own tap input casts against.
    static constexpr engine::LayerMask SelectionInputColliderLayers = 0x40400;

    explicit TargetSelectionMode(TargetSelectionServices services)
        : services_(services), cars_(services.Region, services.Road.Slots), taps_(services.Taps),
          decor_(services.Road.Decor, services.Road.DecorSlot)
    {
        cars_.SetOnChanged([this] { RefreshEstimate(); });
    }

    void StartTargetSelection(MapObjects::Targetable* initiator, MapObjects::MissionDirection mode) override;
    /// A tapped end replaces the other end and rebuilds the offer; the sender itself or an unselectable one is
    /// ignored.
    void ChooseTarget(MapObjects::Targetable& target);
    /// The first selectable targetable under a tap that is not the sender; none otherwise.
    static MapObjects::Targetable* TappedTarget(engine::SceneObject& hit, const MapObjects::Targetable* sender);
    /// Whether a tap may choose the end as the other end of the initiator's mission: one that keeps products,
    /// and, when the initiator pulls, lists something to send.
    static bool CanBeOtherEnd(const MapObjects::Targetable& end, const MapObjects::Targetable* initiator,
                              MapObjects::MissionDirection mode);

    MapObjects::Targetable* Sender() const { return sender_; }
    MapObjects::Targetable* Receiver() const { return receiver_; }
    const ProductOffer& Offer() const { return offer_; }
    const std::vector<SliderSource>& Sources() const { return sources_; }
    /// The offered products' stacks at the sender and at the receiver, in the offer's order.
    std::vector<Economy::IProduct*> OfferedStacks(const MapObjects::Targetable* end) const;

    int32_t MaxAmount() const { return maximum_; }
    /// Fixes the slider's maximum and value (a tutorial caps what goes); a new offer clears it.
    void OverrideMaxSelectableValue(int32_t maximum);
    /// The slider at the largest amount it allows.
    void PickMaxPossible();
    int32_t Amount() const { return amount_; }
    /// Clamped to the slider's range; the estimate follows after the deferred wait.
    void SetAmount(int32_t amount);
    std::vector<MapObjects::ProductTransfer> SelectedProducts() const { return SelectedValues(sources_, amount_); }

    /// The chosen cars by kind, in the order picked.
    const std::vector<std::string>& ChosenVehicles() const { return cars_.Chosen(); }
    CarChoice& Cars() { return cars_; }
    const CarChoice& Cars() const { return cars_; }
    /// Picks one ready car of the kind when one is left unchosen; false otherwise.
    bool PickVehicle(const std::string& vehicleTypeId);
    void FreeVehicle(const std::string& vehicleTypeId);
    /// The region's player car kinds, in the order their first car was registered.
    std::vector<const MapObjects::VehicleDefinition*> CarKinds() const { return cars_.Kinds(); }
    /// How many of a kind are ready and not yet chosen.
    int UnchosenReady(const std::string& vehicleTypeId) const { return cars_.UnchosenReady(vehicleTypeId); }
    /// Counts the selections started, so the panel knows when to rebuild.
    int Starts() const { return starts_; }
    /// The real cars for the chosen kinds, in start order.
    std::vector<Transport::TransporterVehicle*> ChosenTransporters() const;

    bool CanConfirmMissionSelection() const;
    /// Sends the mission when it can, then returns the HUD to the map.
    void Confirm();
    /// Returns the HUD to the map; with no ready player car anywhere in the region, hints at an offer.
    void Cancel();
    /// The estimate was refreshed that many times (tests and the labels watch it).
    int RefreshCount() const { return refreshes_; }
    const DeferredRefresh& PendingRefresh() const { return refresh_; }
    void Advance(double deltaTime);
    /// The preview the estimate comes from; none until a car was chosen.
    const std::optional<Transport::TransportMissionConfig>& Preview() const { return estimate_.Preview(); }
    const MissionEstimate& Estimate() const { return estimate_; }
    /// The estimate's texts: empty when there is none (no route, nothing chosen).
    const std::string& MissionTimeText() const { return estimate_.MissionTimeText(); }
    const std::string& DistanceText() const { return estimate_.DistanceText(); }
    const PlanningDecor& Decor() const { return decor_; }

    void CloseView() override;

protected:
    void Update() override;

private:
    void BuildOffer();
    void RefreshEstimate();
    void End();
    /// Sets which of the region's ends a tap may choose for this selection; the last ones are cleared first.
    void MarkSelectableEnds();
    void ClearSelectableEnds();

    TargetSelectionServices services_;
    MapObjects::Targetable* sender_ = nullptr;
    MapObjects::Targetable* receiver_ = nullptr;
    std::vector<engine::Ref<MapObjects::Targetable>> selectable_;
    ProductOffer offer_;
    std::vector<SliderSource> sources_;
    int32_t maximum_ = 0;
    int32_t amount_ = 0;
    std::optional<float> maximumOverride_;
    CarChoice cars_;
    MapTargetTaps taps_;
    PlanningDecor decor_;
    MissionEstimate estimate_;
    DeferredRefresh refresh_;
    int refreshes_ = 0;
    int starts_ = 0;
};

} // namespace QMX::Hud

#pragma once

/// The vehicle picker of the planning modes: one card per purchasable kind of the mission's vehicle type on a
/// strip that snaps a card to the middle. Tapping the centred card puts one of its ready vehicles into a slot,
/// tapping another brings it to the middle; the chosen vehicles and their slots are the mode's `CarChoice`.
/// A camera of its own draws the strip into a picture, which a display in the host panel shows leaning back in
/// perspective; taps on the display are handed back to the strip where they land on the picture.

#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "core/shared/SharedEnums.hpp"
#include "engine/math/Vector.hpp"
#include "engine/scene/Component.hpp"
#include "engine/scene/Ref.hpp"
#include "engine/signals/Subscription.hpp"
#include "hud/vehicles/VehicleCards.hpp"
#include "ui/widgets/ProxyCanvas.hpp"

namespace engine {
class IFrameClock;
class SignalBus;
class UiBuilder;
} // namespace engine
namespace QMX::Transport {
class VehicleLibrary;
}
namespace QMX::UI {
class ScrollSnapCardsPickerUI;
class ScrollSnapPickableCardUI;
} // namespace QMX::UI

namespace QMX::Hud {

class CarChoice;

class VehicleSelectorUI final : public engine::Component
{
public:
    /// At most this many idle cards wait in the pool.
    static constexpr std::size_t CardsPoolSize = 30;
    /// How long after the centred card changed the tutorial hears of it.
    static constexpr double SelectionChangedWaitSeconds = 0.85;
    /// The strip draws the cards at this share of their size; cards away from the middle shrink further.
    static constexpr float CardScale = 0.55f;
    static constexpr float CardSpacing = 40;
    /// The strip's height: a card and its buy button slid out below it.
    static constexpr float StripHeight = (520 + 225) * CardScale;
    /// How far the strip is seen leaning back about its lower edge, and from how far in front of it.
    static constexpr float TiltDegrees = 25;
    static constexpr float ViewDistance = 1100;

    /// `pick` puts one vehicle of a kind into a slot and says whether it did.
    VehicleSelectorUI(CarChoice& choice, std::function<bool(const std::string&)> pick)
        : choice_(choice), pick_(std::move(pick))
    {}

    /// Puts the display's lower edge a strip's height below `top` (from the host's top edge) and makes the strip:
    /// a root canvas named after the host's parent with "Picker" appended, the cards under "Strip/Cars".
    void Build(engine::UiBuilder& host, float top);
    /// Lays out one card per purchasable kind of the choice's vehicle type, in tier order, and centres the
    /// card of the roomiest kind with a ready vehicle. Runs by itself whenever the choice is cleared.
    void Initialize();
    /// Returns the cards to the pool.
    void Dispose();
    bool IsInitialized() const { return allCardsSpawned_; }

    /// The cards in the order they were laid out (the strip shows them the other way round).
    const std::vector<VehicleSelectorCardUI*>& Cards() const { return cards_; }
    VehicleSelectorCardUI* CardOf(const std::string& vehicleTypeId) const;
    /// The panel the strip started on.
    int StartingPanel() const { return startingPanel_; }
    UI::ScrollSnapCardsPickerUI* Picker() const { return picker_; }
    /// The strip's own root canvas, outside the host's tree, shown while the selector is.
    engine::SceneObject* Strip() const { return root_.Get(); }
    UI::ProxyCanvas* Display() const { return display_.Get(); }
    std::size_t IdleCards() const { return pool_.size(); }
    /// Tutorial triggers still waiting for their time.
    std::size_t PendingSelectionChanges() const { return waits_.size(); }

    /// While paused the strip stops and cannot be scrolled to another card (a tutorial step holds it).
    void PauseSelection(bool pause);
    /// While paused no card present can be picked.
    void PausePicking(bool pause);
    /// Scrolls to the first vehicle's card: the strip's last child, as cards go in at the front.
    void GoToFirstVehicle();

    /// The order the kinds go onto the strip: tier ascending, normal money before diamonds, otherwise as listed.
    static std::vector<const MapObjects::TransporterDefinition*>
    CardOrder(std::vector<const MapObjects::TransporterDefinition*> kinds);

protected:
    void Inject(engine::Container& container) override;
    void Update() override;
    void OnEnable() override;
    void OnDisable() override;
    void OnDestroy() override;

private:
    VehicleSelectorCardUI& TakeCard();
    void ReturnCard(VehicleSelectorCardUI& card);
    void OnCentredChanged(VehicleSelectorCardUI& card, bool centred);
    void OnPick(VehicleSelectorCardUI& card);
    void OnTap(UI::ScrollSnapPickableCardUI& pickable);
    int SelectHighestTierOwnedVehicle() const;
    void SyncTakenAmounts();
    void ShapeStrip();
    /// Sizes the strip to the display and points the display at the strip's part of the picture.
    void PlaceStrip();

    CarChoice& choice_;
    std::function<bool(const std::string&)> pick_;
    VehicleCardServices services_;
    const Transport::VehicleLibrary* library_ = nullptr;
    engine::SignalBus* bus_ = nullptr;
    const engine::IFrameClock* clock_ = nullptr;
    UI::ScrollSnapCardsPickerUI* picker_ = nullptr;
    engine::Ref<engine::SceneObject> poolHolder_, band_, root_, strip_, cameraObject_;
    engine::Ref<UI::ProxyCanvas> display_;
    /// The display's rect on the screen and the target's size the strip was last placed for.
    std::optional<engine::Rect> placedFor_;
    engine::Vec2 placedTarget_{};
    std::vector<VehicleSelectorCardUI*> cards_;
    std::vector<engine::Ref<VehicleSelectorCardUI>> pool_;
    std::vector<engine::Subscription> taps_;
    std::vector<double> waits_;
    bool allCardsSpawned_ = false;
    int startingPanel_ = 0;
    int shownClears_ = -1;
    /// Where the strip stood when the cards were last shaped.
    std::optional<engine::Vec2> shapedAt_;
    /// Frames until the strip snaps to its starting panel: the layout has to place the cards first.
    int snapIn_ = 0;
};

} // namespace QMX::Hud

#pragma once
/// The cards of the vehicle picker, one per purchasable kind: the kind's face (name, speed, capacity, size class,
/// premium mark, picture), how many are ready and owned, a locked face while the kind is neither owned nor
/// unlocked, and a buy button that buys one more at the price of the next owned one.

#include <functional>
#include <optional>
#include <string>

#include "core/shared/SharedEnums.hpp"
#include "engine/scene/Component.hpp"
#include "engine/scene/Ref.hpp"
#include "engine/signals/Subscription.hpp"
#include "engine/tween/TweenManager.hpp"
#include "mapobjects/definitions/VehicleDefinitions.hpp"
#include "ui/tooltips/TooltipPayloads.hpp"

namespace engine {
class Button;
class CanvasGroup;
class Image;
class RectTransform;
class SceneObject;
class Text;
} // namespace engine
namespace QMX::Core {
class ISharedResources;
}
namespace QMX::Economy {
class ICurrencyManipulation;
class IEffectFactory;
class IGameStatsSystem;
class ILevelStarText;
class IProgressSystem;
class IStrategicRegionLevelProgressionSystem;
} // namespace QMX::Economy
namespace QMX::Online {
class IAnalyticsQueue;
}
namespace QMX::Transport {
class ITransporterVehicleSystem;
}
namespace QMX::UI {
class IAudioEmission;
class StandardDoPunchScaleAnimation;
class IDialogSystem;
class TooltipHandle;
} // namespace QMX::UI
namespace QMX::Core {
class IPremiumShopSystem;
class ITutorialState;
} // namespace QMX::Core

namespace QMX::Hud {

/// What the cards read and use; any service but the vehicle systems may be missing.
struct VehicleCardServices
{
    /// The current region's system for cars, the world-wide one for planes.
    std::function<Transport::ITransporterVehicleSystem*(Core::VehicleType)> VehiclesFor;
    /// The region id whose statistics count a car purchase (planes count at 0).
    std::function<int32_t()> CurrentRegionId;
    Economy::ICurrencyManipulation* Currencies = nullptr;
    const Economy::IProgressSystem* Progress = nullptr;
    const Economy::IStrategicRegionLevelProgressionSystem* Levels = nullptr;
    const Economy::ILevelStarText* Stars = nullptr;
    Economy::IEffectFactory* Effects = nullptr;
    Economy::IGameStatsSystem* Stats = nullptr;
    Online::IAnalyticsQueue* Analytics = nullptr;
    UI::IDialogSystem* Dialogs = nullptr;
    const Core::IPremiumShopSystem* Premium = nullptr;
    const Core::ITutorialState* Tutorial = nullptr;
    UI::IAudioEmission* Audio = nullptr;
    Core::ISharedResources* Colours = nullptr;
    engine::TweenManager* Tweens = nullptr;
};

/// The texts that describe a vehicle kind.
struct VehicleKindTexts
{
    /// Throws ArgumentOutOfRangeError ("subType") outside the seven size classes.
    static std::string ResolveVehicleSubtypeName(MapObjects::VehicleSubtype subType);
    static std::string ResolveVehicleSubtypeNamePlural(MapObjects::VehicleSubtype subType);
    /// km/s for cars, km/min for planes, in the player's length unit. Throws ArgumentError for another type.
    static std::string GetVehicleSpeedString(Core::VehicleType type, float speed);
    /// The base speed with every current global speed effect of the type.
    static float CurrentSpeed(const MapObjects::VehicleDefinition& definition, Economy::IEffectFactory* effects);
    /// Its type, current speed, capacity and size class. Throws ArgumentOutOfRangeError ("type") for a kind that
    /// is neither a car nor a plane.
    static std::string GetVehicleDescription(const MapObjects::TransporterDefinition& definition,
                                             Economy::IEffectFactory* effects);
    /// The description with the notice that a rewarded vehicle joins at once, in smaller type.
    static std::string GetVehicleDescriptionAsReward(const MapObjects::TransporterDefinition& definition,
                                                     Economy::IEffectFactory* effects);
};

/// A transporter kind's tooltip: its icon, its name and its description at the speed it has now.
class TransporterVehicleDefinitionTooltipPayload final : public UI::ITooltipPayload
{
public:
    TransporterVehicleDefinitionTooltipPayload(const MapObjects::TransporterDefinition& vehicle,
                                               Economy::IEffectFactory* effects)
        : Vehicle(&vehicle), effects_(effects)
    {}
    const MapObjects::TransporterDefinition* Vehicle;
    std::string Icon() const override { return Vehicle->Icon(); }
    std::string Header() const override { return Vehicle->TranslatedName(); }
    std::string Text() const override { return VehicleKindTexts::GetVehicleDescription(*Vehicle, effects_); }

private:
    Economy::IEffectFactory* effects_;
};

/// The buy button of a card: its price, the size-class cap, and the purchase by the kind's currency or diamonds.
class VehicleSelectorCardBuyButtonUI final : public engine::Component
{
public:
    struct Parts
    {
        engine::Button* BuyButton = nullptr;
        engine::Text* ButtonLabel = nullptr;
        engine::RectTransform* ButtonContent = nullptr;
        engine::CanvasGroup* ButtonCanvasGroup = nullptr;
    };
    static constexpr float ShownHeight = -225, SlideSeconds = 0.65f;

    VehicleSelectorCardBuyButtonUI(const VehicleCardServices& services, Parts parts)
        : services_(services), parts_(parts)
    {}

    void Initialize(const MapObjects::TransporterDefinition& definition, std::function<void()> vehiclePurchasedAction);
    void Dispose();
    void ShowBuyButton(bool show);
    void BuyVehicle();
    /// The price of one more of the kind; also updates the label.
    float CalculateCurrentCost();
    bool IsAtMaxCountCap(const MapObjects::TransporterDefinition& definition) const;
    float CurrentCost() const { return currentCost_; }

protected:
    void Update() override;
    void OnDestroy() override;

private:
    bool IsPremium() const;
    void CompletePurchase();
    /// The price of the next one, and the card's own follow-up.
    void AfterPurchase();
    /// Counts, reports and grants one vehicle of the kind bought at that cost; needs nothing of the card.
    static void GrantPurchasedVehicle(const VehicleCardServices& services,
                                      const MapObjects::TransporterDefinition& kind, float cost);

    VehicleCardServices services_;
    Parts parts_;
    const MapObjects::TransporterDefinition* watched_ = nullptr;
    Transport::ITransporterVehicleSystem* usedVehicleSystem_ = nullptr;
    float currentCost_ = 0;
    std::function<void()> vehiclePurchasedAction_;
    bool isInitialized_ = false;
    engine::SequenceHandle rollTween_;
    engine::Subscription onClick_;
};

/// One card of the picker; it also hands out and takes back the ready vehicles the picker puts into slots.
class VehicleSelectorCardUI final : public engine::Component
{
public:
    struct Parts
    {
        engine::SceneObject* DefinitionCard = nullptr;
        engine::Text* NameLabel = nullptr;
        engine::Text* SpeedLabel = nullptr;
        engine::Text* CapacityLabel = nullptr;
        engine::Text* SubTypeLabel = nullptr;
        engine::SceneObject* VipLabel = nullptr;
        engine::SceneObject* LockedCard = nullptr;
        engine::Text* LockedNameLabel = nullptr;
        engine::Text* RequirementLabel = nullptr;
        engine::Text* LockedIcon = nullptr;
        engine::Text* VehicleIcon = nullptr;
        engine::Image* Backlight = nullptr;
        engine::Text* AvailableLabel = nullptr;
        UI::StandardDoPunchScaleAnimation* AvailableLabelCounterPunchAnimation = nullptr;
        engine::SceneObject* AvailableLabelContainer = nullptr;
        engine::SceneObject* DragIndicator = nullptr;
        engine::SceneObject* BuyButtonContainer = nullptr;
        VehicleSelectorCardBuyButtonUI* BuyButton = nullptr;
        /// Held, the card tells about its kind.
        UI::TooltipHandle* Tooltip = nullptr;
    };

    VehicleSelectorCardUI(const VehicleCardServices& services, Parts parts) : services_(services), parts_(parts) {}

    /// Throws ArgumentOutOfRangeError for a kind that is neither a car nor a plane.
    void Initialize(const MapObjects::TransporterDefinition& definition);
    void Dispose();
    const MapObjects::TransporterDefinition* WatchedVehicle() const { return watched_; }
    /// Ready vehicles of the kind not yet put into slots.
    bool IsTransporterAvailable() const;
    /// One more of the kind for a slot; none when no ready one is left.
    const MapObjects::TransporterDefinition* Take();
    void Return();
    void UpdateAvailableAmount();
    int TakenAmount() const { return takenAmount_; }
    void SetTakenAmount(int amount);
    bool IsLocked() const { return isLocked_; }
    bool IsDisposed() const { return isDisposed_; }
    /// Slides the buy button in while the card is centred, out otherwise.
    void SetCentred(bool centred);
    VehicleSelectorCardBuyButtonUI* BuyButton() const { return parts_.BuyButton; }

protected:
    void OnDestroy() override;

private:
    int Owned() const;
    void InitializeFaces();
    void SetLockedState();

    VehicleCardServices services_;
    Parts parts_;
    const MapObjects::TransporterDefinition* watched_ = nullptr;
    Transport::ITransporterVehicleSystem* usedVehicleSystem_ = nullptr;
    int takenAmount_ = 0;
    bool isInitialized_ = false, isDisposed_ = false, isLocked_ = false;
    engine::Subscription onReadiness_;
};

struct VehicleCards
{
    /// A card under `parent` with its faces, counter and buy button; initialise it with a kind.
    static VehicleSelectorCardUI& MakeCard(engine::SceneObject& parent, const VehicleCardServices& services);
};

} // namespace QMX::Hud

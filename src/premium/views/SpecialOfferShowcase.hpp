#pragma once

/// Special offers shown to the player: the decider that queues the offers the store reports and pops the next one
/// when the player is idle on the map, 10 s after the last popup, and the showcase window that pages through every
/// offer that can be bought now.

#include <memory>
#include <string>
#include <vector>

#include "engine/scene/Component.hpp"
#include "engine/signals/Subscription.hpp"
#include "hud/notifications/SmartNotifications.hpp"

namespace engine {
class Button;
class CanvasGroup;
class ScrollSnap;
class SignalBus;
} // namespace engine

namespace QMX::Core {
class IPopupWindowTracker;
class ITimeSystem;
class ITutorialState;
class IViewHosts;
} // namespace QMX::Core

namespace QMX::Economy {
class IProgressSystem;
}

namespace QMX::Hud {
class IHud;
}

namespace QMX::Premium {

class IPremiumStore;
class PremiumSpecialOffer;
struct SpecialOffersChangedArgs;
using OfferPopupType = Hud::OfferPopupType;

class ISpecialOfferPop
{
public:
    virtual ~ISpecialOfferPop() = default;
    virtual void PopNow(std::shared_ptr<const PremiumSpecialOffer> offer, OfferPopupType popupType) = 0;
    virtual void ResetPopCooldown() = 0;
};

class SpecialOfferShowcaseWindowUI final : public engine::Component
{
public:
    struct Parts
    {
        engine::SceneObject* ContentHost = nullptr;
        engine::Button* LeftArrow = nullptr;
        engine::Button* RightArrow = nullptr;
        engine::ScrollSnap* PageList = nullptr;
        engine::CanvasGroup* Interaction = nullptr;
    };
    static constexpr int ShortInputBlockMs = 350;

    static SpecialOfferShowcaseWindowUI& Create(engine::SceneObject& parent, ISpecialOfferPop& pop);
    void Initialize(std::shared_ptr<const PremiumSpecialOffer> startingOffer, OfferPopupType popupType);
    const Parts& GetParts() const { return parts_; }
    const std::string& HoveredOfferId() const { return hovered_; }

protected:
    void Inject(engine::Container& container) override;
    void OnDestroy() override;

private:
    void RespawnAllValidOffers(const PremiumSpecialOffer& startingOffer, bool useShortInputBlock);
    void SpawnContent(const std::shared_ptr<const PremiumSpecialOffer>& offer, bool useShortInputBlock);
    void EvaluateLeftRightButtons();
    void OnStoreRefreshed();

    Parts parts_;
    IPremiumStore* store_ = nullptr;
    engine::SignalBus* bus_ = nullptr;
    ISpecialOfferPop* pop_ = nullptr;
    OfferPopupType popupType_ = OfferPopupType::Manual;
    std::string hovered_;
    /// The offers the pages show, with those of earlier refreshes that a page may still read.
    std::vector<std::shared_ptr<const PremiumSpecialOffer>> shown_, retired_;
    engine::Subscription storeOpened_, refreshed_, centered_, left_, right_;
};

/// Pops queued offers when nothing else is on the map, at least 10 s after the last popup opened or closed.
class SpecialOfferPopupDecider final : public engine::Component, public ISpecialOfferPop
{
public:
    static constexpr double CooldownBetweenPopupsSec = 10.0;

    struct Services
    {
        IPremiumStore& Store;
        const Core::ITutorialState& Tutorial;
        const Economy::IProgressSystem& Progress;
        Core::IViewHosts& Hosts;
        Core::IPopupWindowTracker& Popups;
        const Hud::IHud& Hud;
        const Core::ITimeSystem& Time;
    };
    explicit SpecialOfferPopupDecider(Services services) : services_(services) {}

    // ISpecialOfferPop
    void PopNow(std::shared_ptr<const PremiumSpecialOffer> offer, OfferPopupType popupType) override;
    void ResetPopCooldown() override;

    bool IsOfferDisplayBlocked() const;
    const std::vector<std::shared_ptr<const PremiumSpecialOffer>>& Queue() const { return queue_; }

protected:
    void Start() override;
    void Update() override;
    void OnDestroy() override;

private:
    void OnSpecialOffersChanged(const SpecialOffersChangedArgs& args);

    Services services_;
    double lastPopupTime_ = 0;
    std::vector<std::shared_ptr<const PremiumSpecialOffer>> queue_;
    bool firstBatchQueued_ = false;
    engine::Subscription changed_;
};

/// The store's special offers as the HUD's notifications read them; their popup goes through the decider, which
/// the HUD makes after the binding.
class StoreSpecialOffers final : public Hud::ISpecialOffers
{
public:
    explicit StoreSpecialOffers(IPremiumStore& store);
    ~StoreSpecialOffers() override;
    void SetPop(ISpecialOfferPop* pop) { pop_ = pop; }
    bool IsReady() const override;
    std::vector<Hud::PremiumSpecialOffer> SpecialOffers() const override;
    void PopNow(const Hud::PremiumSpecialOffer& offer, OfferPopupType popupType) override;

private:
    IPremiumStore& store_;
    /// What the strip shows of the offers, one line each, as last told.
    std::string Shown() const;

    ISpecialOfferPop* pop_ = nullptr;
    std::string shown_;
    engine::Subscription refreshed_, ready_;
};

} // namespace QMX::Premium

#pragma once

/// What makes a map object something the player buys, waits for, claims and can sell again: the cost, the
/// construction or sale timer, the refunds and the premium boost.

#include <memory>
#include <optional>

#include "core/contracts/Premium.hpp"
#include "core/contracts/Tutorial.hpp"
#include "core/util/StateMachine.hpp"
#include "engine/scene/Component.hpp"
#include "engine/signals/Event.hpp"
#include "mapobjects/definitions/PricingDefinitions.hpp"
#include "mapobjects/production/ProductionServices.hpp"
#include "persistence/records/ComponentRecords.hpp"

namespace QMX::MapObjects {

using Core::PurchasableState;

enum class PurchasableAction : int32_t
{
    Purchase = 0,
    FinalizePurchaseProgress = 1,
    ClaimPurchase = 2,
    Sell = 3,
    FinalizeSale = 4,
    Cancel = 5,
};

struct PurchaseAction
{
    bool SkipTimers = false;
    bool SkipCost = false;
};

struct SellAction
{
    bool SkipTimers = false;
};

/// The purchase data a factory adjusts (the region's price, the price by vehicles owned): fixed once made.
class CustomPurchasableDefinition final : public IPurchasableDefinition
{
public:
    CustomPurchasableDefinition(float purchaseTime, float sellTime, CurrencyType costCurrencyType, float cost)
        : purchaseTime_(purchaseTime), sellTime_(sellTime), currency_(costCurrencyType), cost_(cost)
    {}
    float PurchaseTime() const override { return purchaseTime_; }
    float SellTime() const override { return sellTime_; }
    CurrencyType CostCurrencyType() const override { return currency_; }
    float Cost() const override { return cost_; }

private:
    float purchaseTime_;
    float sellTime_;
    CurrencyType currency_;
    float cost_;
};

/// Why a purchase was refused before anything changed.
enum class PurchaseRefusal : int32_t
{
    None = 0,
    /// The spend failed: the balance does not cover the cost.
    NotEnoughCurrency = 1,
};

class Purchasable final : public engine::Component, public Core::IPremiumBoostable
{
public:
    static constexpr const char* PremiumCostMessage =
        "Do not spend premium currency using Purchasable. In such cases - use skipCosts flag and use "
        "DialogSystem.ShowPremiumPurchaseConfirmDialog to handle diamond spend.";

    explicit Purchasable(const ProductionServices& services) : services_(services) {}

    void Initialize(const IPurchasableDefinition& definition);
    void Initialize(const IPurchasableDefinition& definition, const Persistence::PurchasableComponentSaveModel& save);

    /// Charges first: a Premium cost without skipCost throws before any change, and a failed spend refuses the
    /// purchase (nothing changes, the refusal is returned).
    PurchaseRefusal Purchase(bool skipCost, bool skipClaim);
    PurchaseRefusal PurchaseImmediate(bool skipCost, bool skipClaim);
    void ClaimPurchase();
    void Sell();
    void SellImmediate();
    void CancelProgress();

    bool ProgressPaused() const override { return progressPaused_; }
    void SetProgressPaused(bool paused) override { progressPaused_ = paused; }
    bool BoostWithPremium() override;
    Core::DiamondSpendReason PremiumBoostSpendReason() const override
    {
        return Core::DiamondSpendReason::BoostPurchase;
    }
    int32_t GetCurrentBoostPrice() const override;
    bool CanUseFreeBoosts() const override { return true; }

    Persistence::PurchasableComponentSaveModel GetSaveSnapshot() const;

    PurchasableState State() const { return state_; }
    /// Stores the value without a transition or event.
    void SetState(PurchasableState state);
    const IPurchasableDefinition* Definition() const { return definition_; }
    WorkUnit* Work() const { return workUnit_; }
    int32_t ConsumedDiamondsForLastBoost() const { return consumedDiamondsForLastBoost_; }
    bool SkipCost() const { return skipCost_; }
    bool SkipClaim() const { return skipClaim_; }

    engine::Event<Purchasable&, PurchasableState>& OnStateChanged() { return onStateChanged_; }

protected:
    void Update() override;

private:
    PurchaseRefusal StartPurchase(bool skipTimers, bool skipCost, bool skipClaim);
    void BuildStateMachine();
    void TimerPass(PurchasableAction completion);
    void Refund();
    void FireTutorial(Core::TutorialTrigger trigger);

    ProductionServices services_;
    const IPurchasableDefinition* definition_ = nullptr;
    WorkUnit* workUnit_ = nullptr;
    PurchasableState state_ = PurchasableState::ReadyForPurchase;
    bool skipCost_ = false;
    bool skipClaim_ = false;
    bool progressPaused_ = false;
    int32_t consumedDiamondsForLastBoost_ = 0;
    std::unique_ptr<Core::StateMachine<PurchasableState, PurchasableAction>> machine_;
    std::optional<Core::TriggerWithParameters<PurchasableAction, PurchaseAction>> purchaseTrigger_;
    std::optional<Core::TriggerWithParameters<PurchasableAction, SellAction>> sellTrigger_;
    engine::Event<Purchasable&, PurchasableState> onStateChanged_;
};

} // namespace QMX::MapObjects

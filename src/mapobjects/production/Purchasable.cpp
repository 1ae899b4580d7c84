/*
 * Runs buying and selling as a state machine whose current state lives in state_ and whose timer
 * is a single work unit shared by purchase and sale. Public calls fire triggers; entry actions
 * then restart the timer, refund the cost or send tutorial triggers. Each frame, Update() lets the
 * machine run the timed state's pass, which fires the finalizing trigger when the work is done.
 * Money is taken in StartPurchase() before the machine moves, and given back only in Refund(). An
 * Initialize() overload must run before any of the actions.
 */
#include "mapobjects/production/Purchasable.hpp"

#include <cmath>

#include "core/shared/Errors.hpp"
#include "economy/currencies/CurrencySystem.hpp"
#include "economy/rewards/RewardServices.hpp"
#include "engine/scene/SceneObject.hpp"
#include "engine/signals/SignalBus.hpp"

namespace QMX::MapObjects {

using S = PurchasableState;
using A = PurchasableAction;

namespace {

// The two states in which the work unit counts time. Boosting, frame updates and their resumption
// all depend on this test, so a new timed state has to be added here too.
bool IsTimed(PurchasableState state)
{
    return state == S::PurchaseInProgress || state == S::SellInProgress;
}

} // namespace

void Purchasable::Initialize(const IPurchasableDefinition& definition)
{
    // Keeps the address, not a copy: the definition must outlive this component, since times and
    // cost are read from it again at each purchase, sale and refund.
    definition_ = &definition;
    BuildStateMachine();
    workUnit_ = &WorkUnitFactory(services_.WorkUnits()).CreateNew(Object(), 1.0f, definition.PurchaseTime());
}

void Purchasable::Initialize(const IPurchasableDefinition& definition,
                             const Persistence::PurchasableComponentSaveModel& save)
{
    definition_ = &definition;
    BuildStateMachine();
    // Set directly instead of fired, so no entry action runs: loading a Sold object does not
    // refund it again, and a half-finished timer is not restarted. It must come before the work
    // unit is made, because the choice of duration reads state_.
    SetState(save.PurchasableState);
    skipCost_ = save.SkipCost;
    skipClaim_ = save.SkipClaim;
    // One work unit serves both timers, so the saved state picks the length: with a purchase time
    // of 120 and a sell time of 30, a save in SellInProgress gets 30 and any other state 120.
    const float workToDo = state_ == S::SellInProgress ? definition.SellTime() : definition.PurchaseTime();
    const WorkUnitFactory factory(services_.WorkUnits());
    workUnit_ = save.WorkUnit ? &factory.CreateFromSave(Object(), 1.0f, workToDo, *save.WorkUnit)
                              : &factory.CreateNew(Object(), 1.0f, workToDo);
}

void Purchasable::BuildStateMachine()
{
    // The machine stores no state itself; it reads and writes state_ through these two functions.
    // Writing through SetState() also wakes the frame updates when a timed state begins.
    machine_ = std::make_unique<Core::StateMachine<S, A>>([this] { return state_; }, [this](S s) { SetState(s); });
    purchaseTrigger_.emplace(machine_->SetTriggerParameters<PurchaseAction>(A::Purchase));
    sellTrigger_.emplace(machine_->SetTriggerParameters<SellAction>(A::Sell));
    machine_->OnTransitioned([this](const auto& t) { onStateChanged_.Invoke(*this, t.Destination); });

    // Only a cancelled purchase enters here by trigger, and it returns the cost. A cancelled sale
    // goes back to Purchased instead, without a refund.
    machine_->Configure(S::ReadyForPurchase)
        .OnEntryFrom(A::Cancel, [this] { Refund(); })
        .Permit(A::Purchase, S::PurchaseInProgress);
    machine_->Configure(S::PurchaseInProgress)
        .OnEntryFrom(*purchaseTrigger_, std::function<void(const PurchaseAction&)>([this](const PurchaseAction& a) {
            // Remembered, and saved, because a refund may come much later: what was never paid
            // must not be paid back.
            skipCost_ = a.SkipCost;
            workUnit_->ChangeWorkToDo(definition_->PurchaseTime());
            // The same unit is reused after a cancelled purchase, so its earlier progress has to
            // be cleared or the new purchase would start partly done.
            workUnit_->Restart();
            // The cost was taken before the trigger, so a purchase never starts unpaid.
            if (a.SkipTimers) machine_->Fire(A::FinalizePurchaseProgress);
        }))
        .OnUpdate([this] { TimerPass(A::FinalizePurchaseProgress); })
        .PermitIf(
            A::FinalizePurchaseProgress, S::Purchased, [this] { return skipClaim_; }, "skipClaim")
        .PermitIf(
            A::FinalizePurchaseProgress, S::PurchaseClaim, [this] { return !skipClaim_; }, "not skipClaim")
        .Permit(A::Cancel, S::ReadyForPurchase);
    machine_->Configure(S::PurchaseClaim)
        .OnEntry([this] { FireTutorial(Core::TutorialTrigger::AnyPurchasableBecameReadyToClaim); })
        .Permit(A::ClaimPurchase, S::Purchased);
    machine_->Configure(S::Purchased)
        .OnEntry([this] {
            // An immediate purchase or a cancelled sale arrives with a freshly restarted or still
            // running unit. It is finished with empty callbacks, so that no finalizing trigger
            // fires from here.
            if (workUnit_->ProgressStatus() == Core::ProgressionStatus::Progressing)
                workUnit_->FinishWork([] { return true; }, {}, {});
        })
        .Permit(A::Sell, S::SellInProgress);
    machine_->Configure(S::SellInProgress)
        .OnEntryFrom(*sellTrigger_, std::function<void(const SellAction&)>([this](const SellAction& a) {
            // An immediate sale moves straight on to Sold and leaves the work unit as it was.
            if (a.SkipTimers) {
                machine_->Fire(A::FinalizeSale);
                return;
            }
            workUnit_->ChangeWorkToDo(definition_->SellTime());
            workUnit_->Restart();
        }))
        .OnUpdate([this] { TimerPass(A::FinalizeSale); })
        .Permit(A::Cancel, S::Purchased)
        .Permit(A::FinalizeSale, S::Sold);
    // Selling returns the full cost by the same refund as a cancel, and nothing if the cost was
    // skipped. A further Sell is ignored, so it cannot refund twice.
    machine_->Configure(S::Sold).OnEntry([this] { Refund(); }).Ignore(A::Sell);
}

PurchaseRefusal Purchasable::StartPurchase(bool skipTimers, bool skipCost, bool skipClaim)
{
    // Tested before any charge, so a purchase attempted in the wrong state takes no money.
    if (state_ != S::ReadyForPurchase) {
        machine_->Fire(*purchaseTrigger_, PurchaseAction{skipTimers, skipCost}); // the machine's own error
        return PurchaseRefusal::None;
    }
    if (!skipCost) {
        if (definition_->CostCurrencyType() == CurrencyType::Premium)
            throw Core::InvalidOperationError(PremiumCostMessage);
        if (!services_.Currencies->Spend(definition_->CostCurrencyType(), definition_->Cost(),
                                         Core::CurrencySpendingReason::Purchase, -1))
            return PurchaseRefusal::NotEnoughCurrency;
    }
    consumedDiamondsForLastBoost_ = 0;
    // Must be set before the trigger fires: with skipped timers the purchase is finalized during
    // that same call, and the guards choose between Purchased and PurchaseClaim by this flag.
    skipClaim_ = skipClaim;
    machine_->Fire(*purchaseTrigger_, PurchaseAction{skipTimers, skipCost});
    return PurchaseRefusal::None;
}

PurchaseRefusal Purchasable::Purchase(bool skipCost, bool skipClaim)
{
    return StartPurchase(false, skipCost, skipClaim);
}

PurchaseRefusal Purchasable::PurchaseImmediate(bool skipCost, bool skipClaim)
{
    return StartPurchase(true, skipCost, skipClaim);
}

void Purchasable::ClaimPurchase()
{
    machine_->Fire(A::ClaimPurchase);
    // Sent after the transition, so a claim the machine rejects with an exception sends no
    // tutorial trigger.
    FireTutorial(Core::TutorialTrigger::AnyClaim);
}

void Purchasable::Sell()
{
    machine_->Fire(*sellTrigger_, SellAction{false});
}

void Purchasable::SellImmediate()
{
    machine_->Fire(*sellTrigger_, SellAction{true});
}

void Purchasable::CancelProgress()
{
    machine_->Fire(A::Cancel);
}

void Purchasable::TimerPass(PurchasableAction completion)
{
    // While paused, the work unit is not advanced at all, so the completion trigger cannot fire
    // from a frame.
    if (progressPaused_) return;
    workUnit_->AdvanceToNow([] { return true; }, {}, [this, completion](double) { machine_->Fire(completion); });
}

bool Purchasable::BoostWithPremium()
{
    if (!IsTimed(state_)) return false;
    // Read before FinishWork(), while the unit still has its remaining work to price. The amount
    // is only recorded here; no diamonds are spent in this method.
    consumedDiamondsForLastBoost_ = GetCurrentBoostPrice();
    // The trigger has to match the running timer, since each timed state permits only its own
    // finalizing trigger.
    const A completion = state_ == S::PurchaseInProgress ? A::FinalizePurchaseProgress : A::FinalizeSale;
    workUnit_->FinishWork([] { return true; }, {}, [this, completion](double) { machine_->Fire(completion); });
    return true;
}

int32_t Purchasable::GetCurrentBoostPrice() const
{
    return workUnit_->GetBoostPrice(*services_.Diamonds);
}

void Purchasable::Refund()
{
    if (skipCost_) return;
    // Diamonds are granted in whole numbers, and the cast drops any fraction: a cost of 12.9 gives
    // back 12. Other currencies are deposited with the cost as it stands.
    if (definition_->CostCurrencyType() == CurrencyType::Premium) {
        if (services_.PremiumGrants)
            services_.PremiumGrants->GrantDiamonds(static_cast<int32_t>(definition_->Cost()),
                                                   Core::DiamondGrantReason::RefundPurchasable, {}, [](bool) {});
        return;
    }
    services_.Currencies->Deposit(definition_->CostCurrencyType(), definition_->Cost(),
                                  Core::CurrencyDepositReason::PurchasableCancel, -1);
}

void Purchasable::FireTutorial(Core::TutorialTrigger trigger)
{
    if (services_.Bus) services_.Bus->Fire(Core::FireTutorialTriggerSignal{trigger});
}

Persistence::PurchasableComponentSaveModel Purchasable::GetSaveSnapshot() const
{
    Persistence::PurchasableComponentSaveModel save;
    save.PurchasableState = state_;
    save.SkipCost = skipCost_;
    save.SkipClaim = skipClaim_;
    // Left out when Initialize() has not run yet; loading such a save creates a new work unit with
    // the full time.
    if (workUnit_) save.WorkUnit = Persistence::Box<Persistence::WorkUnitSaveModel>(workUnit_->GetSaveSnapshot());
    return save;
}

void Purchasable::SetState(PurchasableState state)
{
    state_ = state;
    // Update() takes the component off the frame list in untimed states, so entering a timed one
    // must put it back, or the timer would never advance. This covers transitions and loaded saves
    // alike.
    if (IsTimed(state)) ResumeUpdates();
}

// Also pauses a component that has no machine yet; the first timed state set later resumes it.
void Purchasable::Update()
{
    // Only the two timed states have update actions; every other state (a car bought long ago, say) has
    // nothing to run, and a frame of ten thousand cars should not even touch them: off the frame's list until
    // a timed state comes.
    if (machine_ && IsTimed(state_))
        machine_->Update();
    else
        PauseUpdates();
}

} // namespace QMX::MapObjects

/*
 * Drives a building's level through a state machine: Normal, Upgrading, ReadyToClaimUpgrade and
 * back to Normal. Fire checks and charges the price, then triggers the machine, whose entry
 * actions run the work unit, events, notifications, analytics and tutorial triggers. Update
 * advances the work unit, and its completion callback finalizes the upgrade; the level itself
 * rises only on claiming. Price and time are both computed for level_ + 1, so the order of level
 * changes against those reads matters throughout.
 */
#include "mapobjects/production/Upgradable.hpp"

#include <cmath>

#include "core/shared/IdGenerator.hpp"
#include "core/shared/IdentifiableSystem.hpp"
#include "core/time/ITimeSystem.hpp"
#include "economy/currencies/CurrencySystem.hpp"
#include "economy/shared/EnumNames.hpp"
#include "engine/log/Log.hpp"
#include "engine/scene/SceneObject.hpp"
#include "engine/signals/SignalBus.hpp"
#include "mapobjects/components/MapObject.hpp"
#include "mapobjects/production/EffectScalingModelGroupApplicator.hpp"
#include "online/analytics/IAnalyticsQueue.hpp"

namespace QMX::MapObjects {

using S = UpgradableState;
using A = UpgradableAction;

Upgradable::~Upgradable() = default;

void Upgradable::Initialize(const IUpgradableDefinition& definition, const std::string& attachedToObjectId)
{
    id_ = Core::IdGenerator::GenerateNewUniqueId(16);
    CommonSetUp(definition, attachedToObjectId);
    // Comes after CommonSetUp because UpgradeTime reads definition_ and attachedToObjectId_, which
    // are set there.
    workUnit_ = &WorkUnitFactory(services_.WorkUnits()).CreateNew(Object(), 1.0f, UpgradeTime());
}

void Upgradable::Initialize(const IUpgradableDefinition& definition,
                            const Persistence::UpgradableComponentSaveModel& save)
{
    id_ = save.Id.value_or("");
    CommonSetUp(definition, save.AttachedToObjectId.value_or(""));
    // Written directly instead of through SetLevel, so loading raises no level event; the effects
    // must then be applied by hand, even for level 0.
    level_ = save.UpgradeLevel ? save.UpgradeLevel->Level : 0;
    applicator_->ApplyEffects(level_, id_, attachedToObjectId_);
    // Bypasses the machine and SetCurrentState: a restored upgrade is not charged again, and its
    // entry actions and state signals do not run.
    state_ = save.UpgradableState;
    const WorkUnitFactory factory(services_.WorkUnits());
    workUnit_ = save.WorkUnit ? &factory.CreateFromSave(Object(), 1.0f, UpgradeTime(), *save.WorkUnit)
                              : &factory.CreateNew(Object(), 1.0f, UpgradeTime());
}

// Expects id_ to be set already, since it is the registration key. A missing applicator throws
// before anything is registered.
void Upgradable::CommonSetUp(const IUpgradableDefinition& definition, const std::string& attachedToObjectId)
{
    applicator_ = GetComponent<EffectScalingModelGroupApplicator>();
    if (!applicator_)
        throw Core::InvalidOperationError("Upgradable " + id_ + " needs a sibling EffectScalingModelGroupApplicator.");
    definition_ = &definition;
    attachedToObjectId_ = attachedToObjectId;
    BuildStateMachine();
    if (services_.Ids) services_.Ids->RegisterIdentifiable(id_, *this);
    isInitialized_ = true;
}

void Upgradable::OnDestroy()
{
    if (isInitialized_ && services_.Ids) services_.Ids->UnregisterIdentifiable(id_);
    onLevelChanged_.Clear();
    onUpgradeStarted_.Clear();
    onUpgradeCancelled_.Clear();
    onUpgradeReadyToClaim_.Clear();
    onUpgradeClaimed_.Clear();
}

void Upgradable::BuildStateMachine()
{
    // The machine keeps its state in state_ through these two accessors. That is why Initialize
    // can build it first and restore a saved state afterwards.
    machine_ =
        std::make_unique<Core::StateMachine<S, A>>([this] { return state_; }, [this](S s) { SetCurrentState(s); });
    upgradeTrigger_.emplace(machine_->SetTriggerParameters<UpgradeAction>(A::Upgrade));
    // The two guards are exact opposites on SkipTimers, so one trigger always has a single target.
    // Level and price are not guarded here; Fire checks them beforehand.
    machine_->Configure(S::Normal)
        .PermitIf(*upgradeTrigger_, S::Upgrading,
                  std::function<bool(const UpgradeAction&)>([](const UpgradeAction& a) { return !a.SkipTimers; }),
                  "not SkipTimers")
        .PermitIf(*upgradeTrigger_, S::ReadyToClaimUpgrade,
                  std::function<bool(const UpgradeAction&)>([](const UpgradeAction& a) { return a.SkipTimers; }),
                  "SkipTimers")
        .OnEntryFrom(A::ClaimUpgrade,
                     [this] {
                         // Must run before UpgradeTime is read: after a claim from level 2 to 3,
                         // the work unit is prepared with the time for level 4.
                         LevelUp();
                         workUnit_->ChangeWorkToDo(UpgradeTime());
                         workUnit_->Pause();
                         PushAnalytics("claim", true, false);
                         FireTutorial(Core::TutorialTrigger::UpgradableUpgradeClaimed);
                     })
        .OnEntryFrom(A::CancelUpgrade, [this] {
            // Reads the price for level_ + 1 just as Charge did. The level has not risen while
            // upgrading, so the same step is priced.
            Refund();
            workUnit_->Pause();
            onUpgradeCancelled_.Invoke(*this);
            if (services_.Notifications) services_.Notifications->CancelByTemplateId(NotificationTemplate);
            PushAnalytics("cancel", false, false);
        });
    machine_->Configure(S::Upgrading)
        .OnEntryFrom(A::Upgrade,
                     [this] {
                         // The price was charged before the trigger fired.
                         const float t = UpgradeTime();
                         // The duration is set anew at each start, so a changed definition or
                         // entity kind takes effect before the work restarts.
                         workUnit_->ChangeWorkToDo(t);
                         workUnit_->Restart();
                         onUpgradeStarted_.Invoke(*this);
                         PushAnalytics("start", false, false);
                         MapObject* entity = Entity();
                         // Only entities with a building definition get the reminder, due 60 after
                         // the work time: a time of 300 schedules it at 360.
                         if (services_.Notifications && entity &&
                             dynamic_cast<const BuildingDefinition*>(entity->MapObjectDefinitionData()))
                             services_.Notifications->Schedule(NotificationTemplate, t + 60.0, NotificationKey,
                                                               ProductionNotificationPriority::DisplayTimeTicks,
                                                               NotificationArguments{entity->Name(), std::nullopt});
                         FireTutorial(Core::TutorialTrigger::UpgradableUpgradeStarted);
                     })
        .OnUpdate([this] {
            if (progressPaused_) return;
            // Completion fires the same trigger as a premium boost, so both ways of finishing
            // share the ReadyToClaimUpgrade entry.
            workUnit_->AdvanceToNow([] { return true; }, {}, [this](double) { machine_->Fire(A::FinalizeUpgrade); });
        })
        .Permit(A::CancelUpgrade, S::Normal)
        .Permit(A::FinalizeUpgrade, S::ReadyToClaimUpgrade);
    // Reached by finished work or directly from Normal when timers are skipped. The only way out
    // is a claim, so a finished upgrade can no longer be cancelled for a refund.
    machine_->Configure(S::ReadyToClaimUpgrade)
        .OnEntry([this] {
            onUpgradeReadyToClaim_.Invoke(*this);
            PushAnalytics("finish", false, true);
            // Cleared only after the analytics call above has reported it; otherwise the finish
            // event would show 0, and a later unboosted finish would repeat the old amount.
            consumedDiamondsForLastBoost_ = 0;
            FireTutorial(Core::TutorialTrigger::UpgradableUpgradeReadyToClaim);
        })
        .Permit(A::ClaimUpgrade, S::Normal);
}

std::vector<std::pair<CurrencyType, float>> Upgradable::CurrencyToUpgrade() const
{
    // No pricing model means a free upgrade: the empty list passes CanUpgrade and makes Charge
    // succeed without spending.
    if (!definition_->PricingModel()) return {};
    return definition_->PricingModel()->GetPriceForLevel(level_ + 1);
}

bool Upgradable::CanUpgrade() const
{
    if (level_ >= MaxLevel() || state_ != S::Normal) return false;
    for (const auto& [currency, amount] : CurrencyToUpgrade())
        if (services_.Currencies->GetAbsoluteValue(currency, -1) < amount) return false;
    return true;
}

// All or nothing: if 500 of a first currency was taken and the second spend fails, the 500 is
// deposited back and false is returned.
bool Upgradable::Charge()
{
    std::vector<std::pair<CurrencyType, float>> taken;
    for (const auto& [currency, amount] : CurrencyToUpgrade()) {
        if (!services_.Currencies->Spend(currency, amount, Core::CurrencySpendingReason::Upgrade, -1)) {
            for (const auto& [c, a] : taken)
                services_.Currencies->Deposit(c, a, Core::CurrencyDepositReason::UpgradeCancelled, -1);
            return false;
        }
        taken.emplace_back(currency, amount);
    }
    return true;
}

void Upgradable::Refund()
{
    for (const auto& [currency, amount] : CurrencyToUpgrade())
        services_.Currencies->Deposit(currency, amount, Core::CurrencyDepositReason::UpgradeCancelled, -1);
}

// The order is check, charge, trigger. The machine fires last because its entry actions already
// treat the upgrade as paid.
bool Upgradable::Fire(bool skipTimers)
{
    if (!CanUpgrade())
        throw Core::InvalidOperationError("No transition from state '" + std::to_string(static_cast<int>(state_)) +
                                          "' for trigger 'Upgrade'; unmet guards: CanUpgrade.");
    if (!Charge()) return false;
    machine_->Fire(*upgradeTrigger_, UpgradeAction{skipTimers});
    return true;
}

bool Upgradable::StartUpgrade()
{
    return Fire(false);
}

bool Upgradable::UpgradeImmediate()
{
    return Fire(true);
}

void Upgradable::CancelProgress()
{
    // A call in another state is ignored, so nothing is refunded twice.
    if (state_ == S::Upgrading) machine_->Fire(A::CancelUpgrade);
}

// Unlike CancelProgress, this does not test the state first; ReadyToClaimUpgrade is the one state
// that permits the trigger.
void Upgradable::ClaimUpgrade()
{
    machine_->Fire(A::ClaimUpgrade);
}

void Upgradable::LevelUp()
{
    // At the maximum this returns silently: with MaxLevel 10, level 9 rises to 10 and level 10
    // stays, without event or signal.
    if (MaxLevel() < level_ + 1) return;
    SetLevel(level_ + 1);
    onUpgradeClaimed_.Invoke(*this);
    if (services_.Bus) services_.Bus->Fire(UpgradableLevelUpSignal{this});
}

void Upgradable::SetLevel(int32_t level)
{
    if (level == level_) return;
    const int32_t previous = level_;
    level_ = level;
    engine::Log::Verbose("Upgradable {Id} level changed to {UpgradeLevel}. Applying Upgradable effects.", id_, level);
    // Applied before the event, so listeners are called after the new level's effects went in.
    applicator_->ApplyEffects(level_, id_, attachedToObjectId_);
    onLevelChanged_.Invoke(*this, Core::ValueChangedArgs<int32_t>{previous, level});
}

void Upgradable::SetCurrentState(UpgradableState state)
{
    if (state == state_) return;
    state_ = state;
    if (services_.Bus) services_.Bus->Fire(UpgradableStateChangedSignal{this});
    onUpgradeStateChanged_.Invoke(*this);
}

bool Upgradable::BoostWithPremium()
{
    if (state_ != S::Upgrading) return false;
    // Recorded before finishing the work, since FinishWork's callback enters ReadyToClaimUpgrade,
    // where the amount is reported and cleared.
    consumedDiamondsForLastBoost_ = GetCurrentBoostPrice();
    workUnit_->FinishWork([] { return true; }, {}, [this](double) { machine_->Fire(A::FinalizeUpgrade); });
    return true;
}

int32_t Upgradable::GetCurrentBoostPrice() const
{
    return workUnit_->GetBoostPrice(*services_.Diamonds);
}

MapObject* Upgradable::Entity() const
{
    return services_.World ? services_.World->FindMapObject(attachedToObjectId_) : nullptr;
}

// Tested in order, first match wins. A null definition fails every cast and gets Linear.
UpgradeCurve Upgradable::CurveOf(const IMapObjectDefinition* definition)
{
    if (dynamic_cast<const RegionAccessBuildingDefinition*>(definition)) return UpgradeCurve::Headquarters;
    if (dynamic_cast<const ProductExtractorBuildingDefinition*>(definition)) return UpgradeCurve::Extractor;
    if (dynamic_cast<const ProductProcessorBuildingDefinition*>(definition)) return UpgradeCurve::Processor;
    if (dynamic_cast<const FuelStationBuildingDefinition*>(definition)) return UpgradeCurve::FuelStation;
    return UpgradeCurve::Linear;
}

// Without a world or a found entity the curve falls back to Linear, so the upgrade time is still
// defined.
UpgradeCurve Upgradable::CurveOfEntity() const
{
    MapObject* entity = Entity();
    return entity ? CurveOf(entity->MapObjectDefinitionData()) : UpgradeCurve::Linear;
}

// L is the level being reached and T the base time; n is L + 1. The first four curves give 0 below
// level 1. Extractor and Processor have no special case for level 1: with T = 100, an extractor's
// first upgrade takes 200 + 10 * 1.18^2, about 213.9.
float Upgradable::GetUpgradeTimeForLevel(int32_t L, float T, UpgradeCurve curve)
{
    const auto n = static_cast<float>(L + 1);
    const auto level = static_cast<float>(L);
    switch (curve) {
    case UpgradeCurve::Headquarters:
        if (L < 1) return 0;
        if (L == 1) return T;
        // For T = 60 and L = 2, n is 3: 180 + 60 * 1.6016, about 276.1.
        if (L <= 38) return T * n + T * std::pow(1.17f, n);
        // 456.29739 is 1.17^39, the power reached at L = 38. Past that level the power stays
        // fixed, while T * n still grows and the whole is scaled by 1.01 per extra level. The two
        // later curves do the same with their own constants, so a changed base or limit needs its
        // constant recomputed.
        return std::pow(1.01f, level - 38) * (T * n + T * 456.29739f);
    case UpgradeCurve::Extractor:
        if (L < 1) return 0;
        if (L <= 38) return T * n + (T / 10) * std::pow(1.18f, n);
        return std::pow(1.005f, level - 38) * (T * n + (T / 10) * 635.91272f);
    case UpgradeCurve::Processor:
        if (L < 1) return 0;
        if (L <= 43) return T * n + (T / 12) * std::pow(1.16f, n);
        return std::pow(1.005f, level - 43) * (T * n + (T / 12) * 685.72656f);
    case UpgradeCurve::FuelStation:
        if (L < 1) return 0;
        if (L == 1) return T;
        // L = 2 gives T * 1.4^3 = 2.744 T, up from T at level 1.
        return T * std::pow(1.4f, n);
    case UpgradeCurve::Linear:
        break;
    }
    // Linear only: T = 60 and L = 3 give 180.
    return T * level;
}

void Upgradable::PushAnalytics(const char* action, bool telemetry, bool withDiamonds)
{
    // Objects attached under FakeObjectId are kept out of analytics.
    if (!services_.Analytics || attachedToObjectId_ == FakeObjectId) return;
    nlohmann::ordered_json costs = nlohmann::ordered_json::object();
    for (const auto& [currency, amount] : CurrencyToUpgrade())
        costs[std::string(Economy::EnumName(currency))] = amount;
    MapObject* entity = Entity();
    Online::GameEventProperties props{
        {"action", action}, {"costs", costs}, {"type", entity ? entity->AnalyticalType() : std::string()}};
    if (withDiamonds) props.emplace_back("diamonds_spent", consumedDiamondsForLastBoost_);
    if (telemetry)
        services_.Analytics->PushTelemetryEvent("upgrade", std::move(props));
    else
        services_.Analytics->PushTraceEvent("upgrade", std::move(props));
}

void Upgradable::FireTutorial(Core::TutorialTrigger trigger)
{
    if (services_.Bus) services_.Bus->Fire(Core::FireTutorialTriggerSignal{trigger});
}

Persistence::UpgradableComponentSaveModel Upgradable::GetSaveSnapshot() const
{
    Persistence::UpgradableComponentSaveModel save;
    save.Id = id_;
    save.AttachedToObjectId = attachedToObjectId_;
    // The work unit is null until Initialize has run; the snapshot then leaves it out, and loading
    // creates a new one.
    if (workUnit_) save.WorkUnit = Persistence::Box<Persistence::WorkUnitSaveModel>(workUnit_->GetSaveSnapshot());
    save.UpgradeLevel = Persistence::Box<Persistence::LevelSaveModel>(Persistence::LevelSaveModel{level_});
    save.UpgradableState = state_;
    return save;
}

void Upgradable::Update()
{
    // The machine exists only after CommonSetUp, so earlier frames do nothing.
    if (machine_) machine_->Update();
}

} // namespace QMX::MapObjects

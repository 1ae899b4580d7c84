/*
 * Declares the upgrade component together with the triggers, payload and signals its state machine
 * works with. Callers initialize it once, start an upgrade with or without the timer, and then
 * claim or cancel it; progress in between comes from Update or a premium boost. state_ is the
 * single record of where an upgrade stands, and the machine reads and writes it. Owners follow
 * along through the events, or through the bus signals for state changes and level-ups.
 */
#pragma once

/// Levels of a building: a timed, charged upgrade that waits to be claimed, the curve of upgrade times by kind,
/// and the level's effects applied through the sibling applicator.

#include <memory>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "core/contracts/Premium.hpp"
#include "core/contracts/Tutorial.hpp"
#include "core/shared/EventArgs.hpp"
#include "core/shared/IIdentifiable.hpp"
#include "core/util/StateMachine.hpp"
#include "engine/scene/Component.hpp"
#include "engine/signals/Event.hpp"
#include "mapobjects/definitions/BuildingDefinitions.hpp"
#include "mapobjects/production/ProductionServices.hpp"
#include "persistence/records/ComponentRecords.hpp"

namespace QMX::MapObjects {

using Core::UpgradableState;

class EffectScalingModelGroupApplicator;
class Upgradable;

// Upgrade carries an UpgradeAction. FinalizeUpgrade is fired by the work unit's completion
// callbacks, not by a public method.
enum class UpgradableAction : int32_t
{
    Upgrade = 0,
    CancelUpgrade = 1,
    FinalizeUpgrade = 2,
    ClaimUpgrade = 3,
};

struct UpgradeAction
{
    // True goes from Normal straight to ReadyToClaimUpgrade; the price is still charged and the
    // upgrade still has to be claimed.
    bool SkipTimers = false;
};

/// The upgrade-time curve of a kind of entity.
enum class UpgradeCurve : int32_t
{
    Headquarters = 0,
    Extractor = 1,
    Processor = 2,
    FuelStation = 3,
    Linear = 4,
};

// Fired after state_ has changed, so CurrentState on the source gives the new state.
struct UpgradableStateChangedSignal
{
    Upgradable* Source = nullptr;
};
// Sent by LevelUp but not by SetLevel; code that must see direct level changes too needs
// OnLevelChanged.
struct UpgradableLevelUpSignal
{
    Upgradable* Source = nullptr;
};

// Initialize must run first: MaxLevel, UpgradeTime and the price all dereference definition_,
// which is null before that.
class Upgradable final : public engine::Component, public Core::IPremiumBoostable, public Core::IIdentifiable
{
public:
    static constexpr const char* NotificationTemplate = "CompletedUpgrade";
    static constexpr const char* NotificationKey = "Upgrade";
    static constexpr const char* FakeObjectId = "FakeId";

    explicit Upgradable(const ProductionServices& services) : services_(services) {}
    ~Upgradable() override;

    void Initialize(const IUpgradableDefinition& definition, const std::string& attachedToObjectId);
    void Initialize(const IUpgradableDefinition& definition, const Persistence::UpgradableComponentSaveModel& save);

    /// Throws InvalidOperationError when CanUpgrade is false; false when a spend failed (what was taken is
    /// given back and nothing changed).
    bool StartUpgrade();
    // Same checks, charge and failure results as StartUpgrade; only the waiting time is skipped.
    bool UpgradeImmediate();
    void CancelProgress();
    void ClaimUpgrade();
    // Raises the level without checking the state or charging; the claim transition calls it.
    void LevelUp();

    bool ProgressPaused() const override { return progressPaused_; }
    // Stops Update from advancing the work. BoostWithPremium does not look at it, so a paused
    // upgrade can still be boosted.
    void SetProgressPaused(bool paused) override { progressPaused_ = paused; }
    bool BoostWithPremium() override;
    Core::DiamondSpendReason PremiumBoostSpendReason() const override { return Core::DiamondSpendReason::Upgradeable; }
    int32_t GetCurrentBoostPrice() const override;
    bool CanUseFreeBoosts() const override { return true; }

    std::string Id() const override { return id_; }
    std::string ObjectName() const override { return "Upgradable_" + id_; }
    std::string AnalyticalType() const override { return "upgradable"; }
    std::string ToString() const { return ObjectName(); }

    int32_t Level() const { return level_; }
    // Does no range check against MaxLevel. Setting the current level again does nothing.
    void SetLevel(int32_t level);
    // Levels count from 0 inside and from 1 on display: level 0 shows as 1.
    int32_t DisplayLevel() const { return level_ + 1; }
    int32_t MaxLevel() const { return definition_->MaxLevel(); }
    UpgradableState CurrentState() const { return state_; }
    void SetCurrentState(UpgradableState state);
    bool CanUpgrade() const;
    // Also true while a finished upgrade waits to be claimed.
    bool IsProgressing() const { return state_ != UpgradableState::Normal; }
    // The time of the next step: at level 2 it asks the curve for level 3.
    float UpgradeTime() const { return GetUpgradeTimeForLevel(level_ + 1, CurveOfEntity()); }
    std::vector<std::pair<CurrencyType, float>> CurrencyToUpgrade() const;
    WorkUnit* Work() const { return workUnit_; }
    int32_t ConsumedDiamondsForLastBoost() const { return consumedDiamondsForLastBoost_; }
    const std::string& AttachedToObjectId() const { return attachedToObjectId_; }

    static float GetUpgradeTimeForLevel(int32_t levelToUpgradeTo, float baseTime, UpgradeCurve curve);
    float GetUpgradeTimeForLevel(int32_t levelToUpgradeTo, UpgradeCurve curve) const
    {
        return GetUpgradeTimeForLevel(levelToUpgradeTo, definition_->UpgradeTime(), curve);
    }
    /// The curve of a definition's kind; derived kinds count as their base.
    static UpgradeCurve CurveOf(const IMapObjectDefinition* definition);

    Persistence::UpgradableComponentSaveModel GetSaveSnapshot() const;

    engine::Event<Upgradable&, Core::ValueChangedArgs<int32_t>>& OnLevelChanged() { return onLevelChanged_; }
    engine::Event<Upgradable&>& OnUpgradeStarted() { return onUpgradeStarted_; }
    engine::Event<Upgradable&>& OnUpgradeCancelled() { return onUpgradeCancelled_; }
    engine::Event<Upgradable&>& OnUpgradeReadyToClaim() { return onUpgradeReadyToClaim_; }
    engine::Event<Upgradable&>& OnUpgradeClaimed() { return onUpgradeClaimed_; }
    engine::Event<Upgradable&>& OnUpgradeStateChanged() { return onUpgradeStateChanged_; }

protected:
    void Update() override;
    void OnDestroy() override;

private:
    void CommonSetUp(const IUpgradableDefinition& definition, const std::string& attachedToObjectId);
    void BuildStateMachine();
    bool Fire(bool skipTimers);
    bool Charge();
    void Refund();
    MapObject* Entity() const;
    UpgradeCurve CurveOfEntity() const;
    void PushAnalytics(const char* action, bool telemetry, bool withDiamonds);
    void FireTutorial(Core::TutorialTrigger trigger);

    ProductionServices services_;
    // Points at the caller's definition without owning it, so the definition must outlive this
    // component.
    const IUpgradableDefinition* definition_ = nullptr;
    EffectScalingModelGroupApplicator* applicator_ = nullptr;
    WorkUnit* workUnit_ = nullptr;
    std::string id_;
    std::string attachedToObjectId_;
    int32_t level_ = 0;
    UpgradableState state_ = UpgradableState::Normal;
    bool progressPaused_ = false;
    bool isInitialized_ = false;
    // Price of the latest boost, held until the finish event has reported it.
    int32_t consumedDiamondsForLastBoost_ = 0;
    std::unique_ptr<Core::StateMachine<UpgradableState, UpgradableAction>> machine_;
    // Empty until BuildStateMachine, because the trigger can only be obtained from the machine.
    std::optional<Core::TriggerWithParameters<UpgradableAction, UpgradeAction>> upgradeTrigger_;
    engine::Event<Upgradable&, Core::ValueChangedArgs<int32_t>> onLevelChanged_;
    engine::Event<Upgradable&> onUpgradeStarted_;
    engine::Event<Upgradable&> onUpgradeCancelled_;
    engine::Event<Upgradable&> onUpgradeReadyToClaim_;
    engine::Event<Upgradable&> onUpgradeClaimed_;
    engine::Event<Upgradable&> onUpgradeStateChanged_;
};

} // namespace QMX::MapObjects

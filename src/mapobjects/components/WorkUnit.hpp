#pragma once

/// The timed-work primitive of map objects: work of one cycle at a speed, measured in game real time, so work goes
/// on while the game is closed and the first pass after a load catches the whole gap up.

#include <functional>
#include <memory>
#include <optional>
#include <span>
#include <string>

#include "core/shared/SharedEnums.hpp"
#include "economy/effects/IGameValue.hpp"
#include "engine/scene/Component.hpp"
#include "engine/signals/Event.hpp"
#include "mapobjects/components/MapObjectInterfaces.hpp"
#include "persistence/records/ComponentRecords.hpp"

namespace QMX::Core {
class ITimeSystem;
}
namespace QMX::Economy {
class IDiamondTimeValueConversion;
class IEffectFactory;
class IEffectSystem;
} // namespace QMX::Economy

namespace QMX::MapObjects {

/// One work step: the status after it, the time it did not use because the cycle ended, the time it used.
struct WorkResult
{
    ProgressionStatus Status = ProgressionStatus::Progressing;
    double LeftoverTime = 0;
    double ConsumedTime = 0;
};

class WorkUnit;
using WorkStatusEvent = engine::Event<WorkUnit&, ProgressionStatus>;

/// The services a work unit uses; the container gives them when it creates the component.
struct WorkUnitServices
{
    Economy::IEffectFactory* EffectFactory = nullptr;
    Economy::IEffectSystem* Effects = nullptr;
    Core::ITimeSystem* Clock = nullptr;
};

class WorkUnit final : public engine::Component, public IProgressable, public ITimeProgressable
{
public:
    using AbortFunction = std::function<bool()>;
    using TimedAction = std::function<void(double)>;

    WorkUnit() = default;
    explicit WorkUnit(const WorkUnitServices& services) : services_(services) {}
    ~WorkUnit() override;

    void Initialize(float baseWorkSpeed, float workToDo);
    /// Work, status and last tick from the save, without events.
    void Initialize(float baseWorkSpeed, float workToDo, const Persistence::WorkUnitSaveModel& saveModel);
    /// The speed follows the effects on these properties, global and targeted at the object.
    void AffectByEffectSystem(std::span<const Core::ApplicableGameProperty> workSpeedBoostingProperties,
                              std::optional<std::string> specificObjectId);

    void Restart();
    /// Goes on from now: the time since the pause is skipped, not worked.
    void Continue();
    void Pause();
    void AdvanceTimelineToNowWithoutProgress();
    void ChangeWorkToDo(float newWorkToDo) { workToDo_ = newWorkToDo; }
    void ScheduleProgressReport();

    /// Works the time since the last pass. Throws InvalidOperationError for a completed or paused unit.
    void AdvanceToNow(const AbortFunction& workRepeatAbortFunction, const TimedAction& onRepeatAction,
                      const TimedAction& onCompletionAction);
    /// Finishes the current cycle now (the premium boost); charges nothing.
    void FinishWork(const AbortFunction& workRepeatAbortFunction, const TimedAction& onRepeatAction,
                    const TimedAction& onCompletionAction);
    WorkResult DoWork(double timelinePosition, double timestep);
    /// True when the abort test ended the work.
    bool ProgressTimeStep(const AbortFunction& workRepeatAbortFunction, const TimedAction& onRepeatAction,
                          const TimedAction& onCompletionAction, double timestep, double timelinePosition);

    float GetWorkSpeed(float baseWorkSpeed, double probeRealTime) const;
    /// The diamond value of the remaining time, rounded up.
    int32_t GetBoostPrice(const Economy::IDiamondTimeValueConversion& conversion) const;
    Persistence::WorkUnitSaveModel GetSaveSnapshot() const;

    float WorkToDo() const { return workToDo_; }
    void SetWorkToDo(float value) { workToDo_ = value; }
    float WorkDone() const { return workDone_; }
    float WorkLeft() const { return workToDo_ - workDone_; }
    float WorkSpeed() const;
    double FullProgressTime() const { return workToDo_ / static_cast<double>(WorkSpeed()); }
    double RemainingProgressTime() const override;
    double LastWorkTickTime() const { return lastWorkTickTime_; }
    bool IsEffectSystemAffected() const { return isEffectSystemAffected_; }
    float Progress() const override { return workDone_ / workToDo_; }
    ProgressionStatus ProgressStatus() const override { return status_; }
    void SetProgressStatus(ProgressionStatus status);
    std::string ToString() const;

    /// Raises the pending progress report; the unit's own late pass calls it each frame.
    void ReportProgress();

    engine::Event<ProgressionStatus>& OnProgressChanged() override { return onProgressChanged_; }
    engine::Event<ProgressionStatus>& OnStatusChanged() override { return onStatusChanged_; }

protected:
    void Inject(engine::Container& container) override;
    void LateUpdate() override;

private:
    double Now() const;

    WorkUnitServices services_;
    float workToDo_ = 0;
    float workDone_ = 0;
    float baseWorkSpeed_ = 1;
    double lastWorkTickTime_ = 0;
    ProgressionStatus status_ = ProgressionStatus::Paused;
    bool reportPending_ = false;
    bool isEffectSystemAffected_ = false;
    std::unique_ptr<Economy::IGameValue> workSpeedValueTracker_;
    engine::Event<ProgressionStatus> onProgressChanged_;
    engine::Event<ProgressionStatus> onStatusChanged_;
};

/// Adds work units to their owners' scene objects through the container, so their services are injected.
class WorkUnitFactory final
{
public:
    explicit WorkUnitFactory(const WorkUnitServices& services) : services_(services) {}
    WorkUnit& CreateNew(engine::SceneObject& owningObject, float baseWorkSpeed, float workToDo) const;
    WorkUnit& CreateFromSave(engine::SceneObject& owningObject, float baseWorkSpeed, float workToDo,
                             const Persistence::WorkUnitSaveModel& saveModel) const;

private:
    WorkUnitServices services_;
};

} // namespace QMX::MapObjects

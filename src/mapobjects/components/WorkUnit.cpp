/*
 * Tracks timed work that may complete once or repeat, and catches up on time that passed between
 * calls. AdvanceToNow measures the gap since the last tick and cuts it into steps where effects
 * change the speed; ProgressTimeStep runs each step through as many cycles as fit, and DoWork
 * books the work of one cycle. Status changes are announced at once, while progress reports are
 * gathered and sent from LateUpdate. Initialize comes first, then AffectByEffectSystem if boosts
 * should count.
 */
#include "mapobjects/components/WorkUnit.hpp"

#include <cmath>
#include <limits>

#include "core/shared/Errors.hpp"
#include "core/time/ITimeSystem.hpp"
#include "economy/currencies/CurrencySystem.hpp"
#include "economy/effects/IEffectFactory.hpp"
#include "economy/effects/IEffectSystem.hpp"
#include "engine/di/Container.hpp"
#include "engine/scene/SceneObject.hpp"
#include "engine/text/NetFormat.hpp"
#include "persistence/records/LoadRepairs.hpp"

namespace QMX::MapObjects {

WorkUnit::~WorkUnit() = default;

void WorkUnit::Inject(engine::Container& container)
{
    if (!services_.EffectFactory)
        services_.EffectFactory =
            container.TryGet<Economy::IEffectFactory>(); // the HUD's own tests compose views without it
    if (!services_.Effects)
        services_.Effects = container.TryGet<Economy::IEffectSystem>(); // the HUD's own tests compose views without it
    if (!services_.Clock)
        services_.Clock = container.TryGet<Core::ITimeSystem>(); // the HUD's own tests compose views without it
}

double WorkUnit::Now() const
{
    return services_.Clock ? services_.Clock->RealTime() : 0.0;
}

void WorkUnit::Initialize(float baseWorkSpeed, float workToDo)
{
    workToDo_ = workToDo;
    baseWorkSpeed_ = baseWorkSpeed;
    lastWorkTickTime_ = Now();
}

void WorkUnit::Initialize(float baseWorkSpeed, float workToDo, const Persistence::WorkUnitSaveModel& saveModel)
{
    workToDo_ = workToDo;
    baseWorkSpeed_ = baseWorkSpeed;
    // Restored directly, so no status event fires. The saved tick time makes the first
    // AdvanceToNow cover the time spent away.
    workDone_ = saveModel.WorkDone;
    status_ = saveModel.ProgressStatus;
    lastWorkTickTime_ = saveModel.LastWorkTickTime;
    // Work that is not a number never completes; a tick time that is not one makes every catch-up infinite.
    if (!std::isfinite(workDone_) || workDone_ < 0) {
        Persistence::LoadRepairs::Note("a work unit had " + std::to_string(workDone_) + " work done; set to 0");
        workDone_ = 0;
    }
    if (!std::isfinite(lastWorkTickTime_)) {
        Persistence::LoadRepairs::Note("a work unit's last tick at " + std::to_string(lastWorkTickTime_) +
                                       " was set to now");
        lastWorkTickTime_ = Now();
    }
}

void WorkUnit::AffectByEffectSystem(std::span<const Core::ApplicableGameProperty> workSpeedBoostingProperties,
                                    std::optional<std::string> specificObjectId)
{
    std::optional<std::string_view> target;
    if (specificObjectId) target = *specificObjectId;
    // The tracker is built on the base speed as it is now, so Initialize has to come before this
    // call.
    workSpeedValueTracker_ =
        services_.EffectFactory->CreateEffectValueTracker(baseWorkSpeed_, workSpeedBoostingProperties, target);
    isEffectSystemAffected_ = true;
}

void WorkUnit::SetProgressStatus(ProgressionStatus status)
{
    if (status == status_) return;
    status_ = status;
    onStatusChanged_.Invoke(status_);
}

void WorkUnit::Restart()
{
    workDone_ = 0;
    SetProgressStatus(ProgressionStatus::Progressing);
    lastWorkTickTime_ = Now();
}

void WorkUnit::Continue()
{
    // Moving the tick time to now keeps the paused span from counting as work.
    SetProgressStatus(ProgressionStatus::Progressing);
    lastWorkTickTime_ = Now();
}

void WorkUnit::Pause()
{
    // Time since the last tick is not booked here, and Continue skips over it; call AdvanceToNow
    // first if it should count.
    SetProgressStatus(ProgressionStatus::Paused);
}

void WorkUnit::AdvanceTimelineToNowWithoutProgress()
{
    lastWorkTickTime_ = Now();
}

float WorkUnit::GetWorkSpeed(float baseWorkSpeed, double probeRealTime) const
{
    // The tracker already includes the base speed, so its value replaces the argument.
    if (isEffectSystemAffected_ && workSpeedValueTracker_) return workSpeedValueTracker_->GetValue(probeRealTime);
    return baseWorkSpeed;
}

float WorkUnit::WorkSpeed() const
{
    return GetWorkSpeed(baseWorkSpeed_, Now());
}

double WorkUnit::RemainingProgressTime() const
{
    // A speed of 0 never finishes: the time left is infinite.
    return static_cast<double>(workToDo_ - workDone_) / static_cast<double>(WorkSpeed());
}

WorkResult WorkUnit::DoWork(double timelinePosition, double timestep)
{
    const float left = workToDo_ - workDone_;
    // One speed, taken at the start position, holds for the whole step; callers split the time
    // where the speed changes.
    const float speed = GetWorkSpeed(baseWorkSpeed_, timelinePosition);
    const auto possible = static_cast<float>(static_cast<double>(speed) * timestep);
    float added = 0;
    double consumed = 0;
    double leftover = 0;
    // With 6 left, a speed of 2 and a step of 5, 10 would be possible: 6 are added, 3 seconds
    // consumed and 2 left over. An exact fit takes the other branch and still completes, with
    // nothing left over.
    if (left < possible) {
        added = left;
        consumed = static_cast<double>(left / speed);
        leftover = static_cast<double>((possible - left) / speed);
    } else {
        added = possible;
        consumed = timestep;
    }
    workDone_ += added;
    if (workDone_ >= workToDo_ && status_ != ProgressionStatus::Completed)
        SetProgressStatus(ProgressionStatus::Completed);
    ScheduleProgressReport();
    return WorkResult{status_, leftover, consumed};
}

bool WorkUnit::ProgressTimeStep(const AbortFunction& workRepeatAbortFunction, const TimedAction& onRepeatAction,
                                const TimedAction& onCompletionAction, double timestep, double timelinePosition)
{
    double remaining = timestep;
    while (remaining > 0) {
        const WorkResult r = DoWork(timelinePosition, remaining);
        if (r.Status == ProgressionStatus::Completed) {
            // Leftover time is measured from the end of the whole step, so this holds for later
            // cycles too. From position 100 with a step of 10 and 4 seconds per cycle, completions
            // fall at 104 and 108, and the last 2 seconds go into a third cycle.
            const double t = timelinePosition + (timestep - r.LeftoverTime);
            if (onCompletionAction) onCompletionAction(t);
            // The abort function is asked after the completion callback, so it can judge by what
            // that callback changed. Without one, the work runs only once.
            if (!workRepeatAbortFunction || workRepeatAbortFunction()) {
                SetProgressStatus(ProgressionStatus::Completed);
                return true;
            }
            // Work is reset before the repeat callback, which therefore sees a fresh cycle.
            Restart();
            if (onRepeatAction) onRepeatAction(t);
        }
        remaining = r.LeftoverTime;
    }
    return false;
}

void WorkUnit::AdvanceToNow(const AbortFunction& workRepeatAbortFunction, const TimedAction& onRepeatAction,
                            const TimedAction& onCompletionAction)
{
    if (status_ == ProgressionStatus::Completed)
        throw Core::InvalidOperationError("Tried to advance a WorkUnit that is completed. Use Restart() first.");
    if (status_ == ProgressionStatus::Paused)
        throw Core::InvalidOperationError(
            "Tried to advance a WorkUnit that is paused. Use Continue() or Restart() first.");
    const double now = Now();
    const double gap = now - lastWorkTickTime_;
    // Gaps under a second, or units without effects, go through as one step at the speed of the
    // last tick; building a timeline is kept for longer gaps.
    if (gap < 1.0 || !isEffectSystemAffected_ || !services_.Effects) {
        ProgressTimeStep(workRepeatAbortFunction, onRepeatAction, onCompletionAction, gap, lastWorkTickTime_);
        lastWorkTickTime_ = now;
        return;
    }
    Economy::EffectChangeTimeline timeline = services_.Effects->GetEffectChangeTimeline(
        workSpeedValueTracker_->TrackedPropertiesHashSet(), lastWorkTickTime_, lastWorkTickTime_ + gap);
    // Has to follow the timeline's creation: set earlier, the range would begin at now and reach
    // into the future.
    lastWorkTickTime_ = now;
    // Stops once the unit has completed for good, so later steps add no work to it.
    while (const std::optional<Economy::TimelineStep> step = timeline.MoveToNextStep())
        if (ProgressTimeStep(workRepeatAbortFunction, onRepeatAction, onCompletionAction, step->TimeStep,
                             step->TimelinePosition))
            break;
}

void WorkUnit::FinishWork(const AbortFunction& workRepeatAbortFunction, const TimedAction& onRepeatAction,
                          const TimedAction& onCompletionAction)
{
    // Fills the work whatever the status, so a paused unit can be finished too. Unlike in
    // ProgressTimeStep, the completion callback runs before the status becomes Completed, and a
    // repeating unit never passes through that status here.
    workDone_ = workToDo_;
    const double now = Now();
    lastWorkTickTime_ = now;
    if (onCompletionAction) onCompletionAction(now);
    ScheduleProgressReport();
    if (!workRepeatAbortFunction || workRepeatAbortFunction()) {
        SetProgressStatus(ProgressionStatus::Completed);
    } else {
        Restart();
        if (onRepeatAction) onRepeatAction(now);
    }
}

int32_t WorkUnit::GetBoostPrice(const Economy::IDiamondTimeValueConversion& conversion) const
{
    // Rounded up, so a fraction of a diamond costs a whole one: 2.1 becomes 3.
    return static_cast<int32_t>(std::ceil(conversion.TimeSecToDiamonds(RemainingProgressTime())));
}

Persistence::WorkUnitSaveModel WorkUnit::GetSaveSnapshot() const
{
    Persistence::WorkUnitSaveModel save;
    // Base speed, work to do and boosts are not saved; whoever restores the unit supplies them
    // again.
    save.WorkDone = workDone_;
    save.ProgressStatus = status_;
    save.LastWorkTickTime = lastWorkTickTime_;
    return save;
}

void WorkUnit::ScheduleProgressReport()
{
    reportPending_ = true;
    // LateUpdate pauses itself when idle, so it has to be woken here. Several calls before it runs
    // still give one report.
    ResumeLateUpdates();
}

void WorkUnit::LateUpdate()
{
    // A unit with no report to make (a car's purchase, long finished) leaves the frame's list until it has one.
    if (reportPending_)
        ReportProgress();
    else
        PauseLateUpdates();
}

void WorkUnit::ReportProgress()
{
    if (!reportPending_) return;
    // Cleared before the event, so work done by a listener can schedule a new report.
    reportPending_ = false;
    onProgressChanged_.Invoke(status_);
}

std::string WorkUnit::ToString() const
{
    // Indexed by the status number, so the names must stay in the enum's order.
    static constexpr const char* StatusNames[] = {"Progressing", "Paused", "Completed"};
    return "WorkUnit (" + engine::FormatFloat(workDone_, "N2") + " / " + engine::FormatFloat(workToDo_, "N2") + ") - " +
           StatusNames[static_cast<int>(status_)] + " (" + engine::FormatFloat(Progress(), "P2") + ") on " +
           Object().Name();
}

WorkUnit& WorkUnitFactory::CreateNew(engine::SceneObject& owningObject, float baseWorkSpeed, float workToDo) const
{
    // Services go in with the constructor, so Initialize can already read the clock.
    WorkUnit& unit = owningObject.AddComponent<WorkUnit>(services_);
    unit.Initialize(baseWorkSpeed, workToDo);
    return unit;
}

WorkUnit& WorkUnitFactory::CreateFromSave(engine::SceneObject& owningObject, float baseWorkSpeed, float workToDo,
                                          const Persistence::WorkUnitSaveModel& saveModel) const
{
    WorkUnit& unit = owningObject.AddComponent<WorkUnit>(services_);
    unit.Initialize(baseWorkSpeed, workToDo, saveModel);
    return unit;
}

} // namespace QMX::MapObjects

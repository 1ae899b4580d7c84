/*
 * Keeps three boxes that can each be claimed once per period and frees them all at a fixed local
 * hour. Tick lowers a countdown by the real time passed; below zero, Reset clears the claims,
 * takes a new countdown from the local clock and, if reminders are present, schedules one. Claim
 * marks a box and grants a stash. Start must run first, as it fills the boxes and subscribes to
 * the signals; a loaded save then replaces countdown and claims.
 */
#include "economy/dailyboxes/DailyBoxesSystem.hpp"

#include <chrono>
#include <cmath>
#include <cstdio>

#include "core/time/ITimeSystem.hpp"
#include "economy/dropstashes/DropStash.hpp"
#include "economy/dropstashes/DropStashFactory.hpp"
#include "economy/dropstashes/DropStashSystem.hpp"
#include "economy/rewards/RewardKinds.hpp"
#include "engine/log/Log.hpp"
#include "engine/time/Clocks.hpp"
#include "persistence/records/LoadRepairs.hpp"

namespace QMX::Economy {

namespace {

const engine::Logger kLog{"DailyBoxes"};
constexpr int64_t MsPerDay = 86'400'000;

// Rounds down where C++ division cuts toward zero, so times before the epoch fall into the right
// day: -1 by 86400000 gives -1, not 0.
int64_t FloorDiv(int64_t a, int64_t b)
{
    return a / b - ((a % b != 0) && ((a < 0) != (b < 0)));
}

} // namespace

DailyBoxesSystem::DailyBoxesSystem(DailyBoxesServices services) : services_(services) {}

void DailyBoxesSystem::Start()
{
    auto data = std::make_shared<HardcodedDropStashData>(Core::DropStashType::DailyStash, StashParams{});
    freeBox_ = {std::string(FreeBoxKey), false, data};
    adBox_ = {std::string(AdBoxKey), false, data};
    premiumBox_ = {std::string(PremiumBoxKey), false, data};
    lastTickTime_ = services_.Time.RealTime();
    onLoad_ =
        services_.Bus.Subscribe<Persistence::LoadSignal>([this](const Persistence::LoadSignal& s) { OnLoadSignal(s); });
    onSave_ =
        services_.Bus.Subscribe<Persistence::SaveSignal>([this](const Persistence::SaveSignal& s) { OnSaveSignal(s); });
    Reset();
}

void DailyBoxesSystem::Tick()
{
    const double now = services_.Time.RealTime();
    // Works on the time difference, so a gap without ticks is made up in one step: 3600 s left and
    // 7200 s gone since the last tick give -3600 and a reset.
    timeToNextReset_ -= now - lastTickTime_;
    lastTickTime_ = now;
    if (timeToNextReset_ < 0) Reset();
}

std::pair<int64_t, int64_t> DailyBoxesSystem::NextResetLocalMs() const
{
    using namespace std::chrono;
    const int64_t localMs = duration_cast<milliseconds>(services_.Clock.LocalNow().time_since_epoch()).count();
    const int64_t dayStart = FloorDiv(localMs, MsPerDay) * MsPerDay;
    int64_t resetMs = dayStart + int64_t{ResetHourLocal} * 3'600'000;
    // An hour before the reset hour, today's reset stands, one hour ahead; an hour after it, a day
    // is added and the reset lies 23 hours ahead.
    if (localMs > resetMs) resetMs += MsPerDay;
    return {resetMs, localMs};
}

void DailyBoxesSystem::Reset()
{
    const int64_t offsetMinutes = services_.Clock.UtcOffset().count();
    const auto [resetMs, localMs] = NextResetLocalMs();
    timeToNextReset_ = static_cast<double>(resetMs - localMs) / 1000.0;

    freeBox_.IsClaimed = adBox_.IsClaimed = premiumBox_.IsClaimed = false;
    // Comes after the new countdown and the cleared claims, so listeners read the new period.
    OnReset.Invoke(*this);

    if (services_.Reminders) {
        // Ten seconds after the reset, so the boxes are back when the player taps it.
        const Persistence::DateTimeOffset display = LocalReading(resetMs + 10'000, static_cast<int16_t>(offsetMinutes));
        const auto date =
            Persistence::CivilFromDays(display.Ticks / Persistence::DateTimeOffset::TicksPerSecond / 86400);
        // Built from the reminder's own date, so resets that aim at the same hour of the same day
        // give the same key.
        char key[32];
        std::snprintf(key, sizeof key, "DailyBoxReset_%04d%02d%02d", static_cast<int>(date.Year),
                      static_cast<int>(date.Month), static_cast<int>(date.Day));
        services_.Reminders->ScheduleNotification(EconomyReminder::DailyBoxReset, display, key, 0);
    }
    kLog.Debug("DailyBoxesSystem: Reset tick. Seconds to reset: {SecondsToReset:N2} s.", timeToNextReset_);
}

bool DailyBoxesSystem::HasAccessToPremiumBox() const
{
    if (!services_.Account) return false;
    const std::optional<uint32_t> ltv = services_.Account->LtvCents();
    // A value of 0 counts like a missing one: no access.
    return ltv && *ltv != 0;
}

bool DailyBoxesSystem::Claim(DailyBox& box)
{
    if (box.IsClaimed) {
        kLog.Warning("DailyBoxesSystem: {BoxKey} is already claimed today. Skipping.", box.BoxKey);
        return false;
    }
    // The premium box is recognised by its address, so callers must pass the box held here, not a
    // copy.
    if (&box == &premiumBox_ && !HasAccessToPremiumBox()) {
        kLog.Warning("DailyBoxesSystem: the premium box needs a purchase first. Skipping.");
        return false;
    }
    // Marked before the grant, so a listener that claims or saves during it finds the box taken.
    box.IsClaimed = true;
    std::shared_ptr<DropStash> stash = services_.Stashes.CreateDefaultStash(Core::DropStashType::DailyStash, {});
    // The backend pays each box's diamonds once a day: the day of this period, in the player's own time.
    using namespace std::chrono;
    const int64_t localMs = duration_cast<milliseconds>(services_.Clock.LocalNow().time_since_epoch()).count();
    // Shifting by the reset hour makes the day number change at the reset, not at midnight: an
    // hour before it, a claim still carries the previous number.
    const std::string claim =
        box.BoxKey + "/" + std::to_string(FloorDiv(localMs - int64_t{ResetHourLocal} * 3'600'000, MsPerDay));
    // Must be done before the grant, which moves the stash away.
    for (const RewardPtr& item : stash->Items())
        if (auto* diamonds = dynamic_cast<PremiumCurrencyReward*>(item.get())) diamonds->SetClaim(claim);
    services_.StashSystem.GrantDropStash(std::move(stash), false);
    OnBoxClaim.Invoke(*this);
    return true;
}

void DailyBoxesSystem::OpenWindow()
{
    if (services_.Window) services_.Window->Open();
}

void DailyBoxesSystem::OnSaveSignal(const Persistence::SaveSignal& signal)
{
    Persistence::SaveModel* model = signal.Model();
    if (!model) return;
    auto& save = model->DailyBoxes.Emplace();
    save.LastTickTime = lastTickTime_;
    save.TimeToNextReset = timeToNextReset_;
    save.BoxClaims.emplace();
    for (const DailyBox* box : {&freeBox_, &adBox_, &premiumBox_})
        save.BoxClaims->Set(box->BoxKey, box->IsClaimed);
}

void DailyBoxesSystem::OnLoadSignal(const Persistence::LoadSignal& signal)
{
    Persistence::SaveModel* model = signal.Model();
    if (!model) return;
    if (!model->DailyBoxes) {
        kLog.Warning("DailyBoxesSystem: the save has no daily boxes; they stay as they are.");
        return;
    }
    const auto& save = *model->DailyBoxes;
    lastTickTime_ = save.LastTickTime;
    timeToNextReset_ = save.TimeToNextReset;
    // A countdown that is no number never runs out, one past a day waits longer than a day: either is an edited
    // or damaged save, and the countdown is taken from the clock again (the claims stay as saved).
    if (!std::isfinite(timeToNextReset_) || !std::isfinite(lastTickTime_) || timeToNextReset_ > MsPerDay / 1000.0) {
        Persistence::LoadRepairs::Note("the daily boxes' countdown of " + std::to_string(save.TimeToNextReset) +
                                       " s (last tick " + std::to_string(save.LastTickTime) +
                                       ") was set from the clock");
        const auto [resetMs, localMs] = NextResetLocalMs();
        timeToNextReset_ = static_cast<double>(resetMs - localMs) / 1000.0;
        // Has to change with the countdown, or the next Tick would also subtract the time before
        // this load.
        lastTickTime_ = services_.Time.RealTime();
    }
    // Sets the claims directly, without firing OnReset or OnBoxClaim.
    for (DailyBox* box : {&freeBox_, &adBox_, &premiumBox_}) {
        const bool* claimed = save.BoxClaims ? save.BoxClaims->Find(box->BoxKey) : nullptr;
        if (!claimed)
            kLog.Warning("DailyBoxesSystem: the save has no claim for {BoxKey}; it is claimable.", box->BoxKey);
        box->IsClaimed = claimed && *claimed;
    }
}

} // namespace QMX::Economy

/*
 * Keeps one global vehicle speed buff whose remaining time stands for a number of stacked adverts.
 * The count is not stored as such but worked out from the time left, so Tick compares it with the
 * last value and raises an event when it differs. Start grants a stack at once, AddStackWithAd
 * grants one after a rewarded advert, and both go through AddEffectStack, which holds the limit
 * and moves the reminder.
 */
#include "economy/adstack/AdStackBuffSystem.hpp"

#include <chrono>
#include <cmath>

#include "core/resources/SharedResources.hpp"
#include "core/time/ITimeSystem.hpp"
#include "economy/effects/EffectSignals.hpp"
#include "economy/effects/IEffectFactory.hpp"
#include "economy/effects/IEffectSystem.hpp"
#include "engine/log/Log.hpp"
#include "engine/time/Clocks.hpp"

namespace QMX::Economy {

namespace {
const engine::Logger kLog{"AdStack"};
}

AdStackBuffSystem::AdStackBuffSystem(AdStackBuffServices services)
    : services_(services), stackAddress_(Core::ApplicableGameProperty::VehiclesSpeedIncrease,
                                         Core::EffectValueType::Percentage, Core::EffectTargetType::Global, "")
{}

// Tells an AddStackWithAd still waiting for its advert that this object is gone, so it ends
// without touching a member.
AdStackBuffSystem::~AdStackBuffSystem()
{
    *alive_ = false;
}

void AdStackBuffSystem::Start()
{
    AddEffectStack();
    // Read after the opening stack is added, so that stack doesn't show up as a change on the
    // first Tick.
    previousStackCount_ = GetCurrentlyWorkingAdStacks();
    // Loading can bring a buff with another end time, so the reminder is worked out again.
    onEffectsLoaded_ = services_.Bus.Subscribe<OnEffectSystemLoadedSignal>(
        [this](const OnEffectSystemLoadedSignal&) { UpdateNotification(); });
}

void AdStackBuffSystem::Tick()
{
    const int32_t stacks = GetCurrentlyWorkingAdStacks();
    if (stacks == previousStackCount_) return;
    previousStackCount_ = stacks;
    OnAvailableStacksChanged.Invoke(*this);
}

EffectPtr AdStackBuffSystem::GetAdStackEffect() const
{
    const auto owned = services_.Effects.GetOwnedEffects(EffectOwnershipKey);
    if (!owned || owned->empty()) return nullptr;
    return owned->back();
}

double AdStackBuffSystem::GetStackedTimeLeft() const
{
    const EffectPtr buff = GetAdStackEffect();
    if (!buff) return 0;
    const double left = buff->EndTime() - services_.Time.RealTime();
    return left < 0 ? 0 : left;
}

int32_t AdStackBuffSystem::GetCurrentlyWorkingAdStacks() const
{
    const float left = static_cast<float>(GetStackedTimeLeft());
    // Rounds up, so a stack that has begun counts until it runs out: 1.25 durations left give 2
    // stacks, exactly 1 gives 1, and 0 gives none.
    return static_cast<int32_t>(std::ceil(left / static_cast<float>(SingleStackDuration)));
}

int32_t AdStackBuffSystem::GetCurrentPossibleAdWatches() const
{
    return MaxStackSize - GetCurrentlyWorkingAdStacks();
}

EffectPtr AdStackBuffSystem::GetSingleStackEffect() const
{
    EffectPtr effect =
        services_.EffectFactory.CreateEffect(EffectOwnershipKey, stackAddress_, AdStackingSpeedIncreasePercent);
    effect->MakeExpirable(SingleStackDuration);
    return effect;
}

void AdStackBuffSystem::AddEffectStack()
{
    if (GetCurrentlyWorkingAdStacks() >= MaxStackSize) return;
    // A running buff takes the new stack in by lengthening itself; its value stays 0.5.
    GetSingleStackEffect()->RegisterEffect(false);
    UpdateNotification();
}

engine::Task<> AdStackBuffSystem::AddStackWithAd(engine::Vec3 adDisplayPosition)
{
    if (GetCurrentlyWorkingAdStacks() >= MaxStackSize || !services_.AdGate) co_return;
    // The coroutine holds its own share of the flag, which can therefore still be read after the
    // system is destroyed.
    const std::shared_ptr<bool> alive = alive_;
    bool rewarded = false;
    try {
        engine::Task<bool> advert =
            services_.AdGate->TryDisplayAd(adDisplayPosition, AdCategory::AdStackingSelfRewarded);
        rewarded = co_await advert;
    } catch (const std::exception& error) {
        if (*alive) kLog.Error("The ad stack advert failed: {Error}", error.what());
        co_return;
    }
    // Other requests may have filled the stacks while this advert ran.
    if (!*alive || !rewarded || GetCurrentlyWorkingAdStacks() >= MaxStackSize) co_return;
    AddEffectStack();
    // Raised on the advert path alone; the stack granted in Start doesn't report here.
    OnStackApplied.Invoke(*this);
}

void AdStackBuffSystem::OpenWindow()
{
    if (services_.Window) services_.Window->Open();
}

void AdStackBuffSystem::UpdateNotification()
{
    if (!services_.Reminders) return;
    using namespace std::chrono;
    const int64_t localMs = duration_cast<milliseconds>(services_.Clock.LocalNow().time_since_epoch()).count();
    const int64_t leftMs = static_cast<int64_t>(std::llround(GetStackedTimeLeft() * 1000.0));
    // The reminder falls when the buff ends, in local time: at 10:00 with 5400 seconds left,
    // 5,400,000 ms are added and it reads 11:30.
    const Persistence::DateTimeOffset display =
        LocalReading(localMs + leftMs, static_cast<int16_t>(services_.Clock.UtcOffset().count()));
    services_.Reminders->ScheduleNotification(EconomyReminder::TrainingReminder, display,
                                              std::string(EffectOwnershipKey), display.Ticks);
}

std::string AdStackBuffSystem::AdStackingNotificationIcon() const
{
    return services_.SharedResources ? services_.SharedResources->GetSharedSprite("AdStackingEffectIcon").Emoji()
                                     : std::string{};
}

} // namespace QMX::Economy

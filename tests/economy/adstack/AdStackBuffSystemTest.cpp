/*
 * Checks a timed buff that adverts prolong, using manual clocks and fakes for adverts and
 * reminders. The number of stacks is derived from the time left, at 28800 s per stack and rounded
 * up, with a limit of three. The fixture starts the system at time 1000; tests then move the
 * clock, tick, and answer advert requests by hand. Counters fed by the two events show when a
 * change is announced and when a stack is applied.
 */
#include "economy/adstack/AdStackBuffSystem.hpp"

#include <gtest/gtest.h>

#include "economy/effects/EffectSystemFixture.hpp"
#include "engine/log/MemorySink.hpp"
#include "engine/tasks/CompletionSource.hpp"
#include "engine/time/Clocks.hpp"

namespace {

using namespace QMX::Economy;
namespace P = QMX::Persistence;

struct FakeAdGate final : IAdGate
{
    // Each request stays open until a test answers it, which makes late, failed and overlapping
    // answers possible.
    std::vector<engine::CompletionSource<bool>> Pending;
    engine::Task<bool> TryDisplayAd(engine::Vec3, AdCategory category) override
    {
        EXPECT_EQ(category, AdCategory::AdStackingSelfRewarded);
        Pending.emplace_back();
        return Pending.back().Task();
    }
};

struct FakeReminders final : IEconomyReminders
{
    std::vector<std::tuple<EconomyReminder, P::DateTimeOffset, std::string, int64_t>> All;
    void ScheduleNotification(EconomyReminder r, P::DateTimeOffset at, const std::string& key, int64_t p) override
    {
        All.emplace_back(r, at, key, p);
    }
};

class AdStack : public ::testing::Test
{
protected:
    AdStack()
    {
        // Set before the system exists, because Start begins the first stack at the current time.
        // Later times in the tests are therefore written as 1000 plus an offset.
        w.clocks.Time.Now = 1000;
        buff.emplace(AdStackBuffServices{w.bus, w.system, w.factory, w.clocks.Time, clock, &reminders, &ads});
        buff->Start();
        changed = buff->OnAvailableStacksChanged.Subscribe([this](auto&) { ++changes; });
        applied = buff->OnStackApplied.Subscribe([this](auto&) { ++stacksApplied; });
    }
    // Takes an absolute time, not a step, and runs a single tick, since stack changes are
    // announced from Tick.
    void At(double real)
    {
        w.clocks.Time.Now = real;
        buff->Tick();
    }
    // Answers the newest request. The assertion guards back(), which is undefined on an empty
    // vector.
    void PayOut(bool rewarded)
    {
        ASSERT_FALSE(ads.Pending.empty());
        ads.Pending.back().SetResult(rewarded);
    }

    Testing::EffectWorld w;
    engine::ManualClock clock;
    FakeReminders reminders;
    FakeAdGate ads;
    // Optional so that a test can destroy the system early while the world and the advert gate
    // live on.
    std::optional<AdStackBuffSystem> buff;
    int changes = 0, stacksApplied = 0;
    engine::Subscription changed, applied;
};

TEST_F(AdStack, ANewGameStartsWithOneStack)
{
    EXPECT_EQ(buff->GetCurrentlyWorkingAdStacks(), 1);
    EXPECT_EQ(buff->GetCurrentPossibleAdWatches(), 2);
    EXPECT_DOUBLE_EQ(buff->GetStackedTimeLeft(), 28800);
    // The stack given at the start is not a change, so the first tick stays silent.
    buff->Tick();
    EXPECT_EQ(changes, 0);
    const auto& [reminder, at, key, priority] = reminders.All.back();
    EXPECT_EQ(reminder, EconomyReminder::TrainingReminder);
    EXPECT_EQ(key, "AdStackBuffSystem");
    EXPECT_EQ(priority, at.Ticks);
    // The reminder is due when the buff runs out: the local time now plus 28,800,000 ms, which is
    // one stack of 28800 s.
    EXPECT_EQ(at.Ticks,
              LocalReading(
                  std::chrono::duration_cast<std::chrono::milliseconds>(clock.LocalNow().time_since_epoch()).count() +
                      28'800'000,
                  0)
                  .Ticks);
}

TEST_F(AdStack, AnAdvertLengthensTheBuffWithoutRaisingIt)
{
    At(9800); // 20000 s left
    EXPECT_EQ(buff->GetCurrentlyWorkingAdStacks(), 1);
    EXPECT_EQ(buff->GetCurrentPossibleAdWatches(), 2);
    buff->AddStackWithAd({1, 2, 0}).Forget();
    PayOut(true);
    // 20000 s left plus 28800 s makes 48800 s, or 1.69 stacks, which rounds up to 2. The time goes
    // onto the one existing effect, whose value stays at 0.5.
    EXPECT_DOUBLE_EQ(buff->GetStackedTimeLeft(), 48800);
    EXPECT_EQ(buff->GetCurrentlyWorkingAdStacks(), 2);
    EXPECT_EQ(stacksApplied, 1);
    ASSERT_EQ(w.system.GetOwnedEffects(AdStackBuffSystem::EffectOwnershipKey)->size(), 1u);
    EXPECT_FLOAT_EQ(buff->GetAdStackEffect()->EffectValue(), 0.5f);

    buff->AddStackWithAd({}).Forget();
    // An advert that ends without a reward leaves both the time and the counter as they were.
    PayOut(false);
    EXPECT_DOUBLE_EQ(buff->GetStackedTimeLeft(), 48800);
    EXPECT_EQ(stacksApplied, 1);
}

TEST_F(AdStack, StacksAreCountedFromTheTimeLeft)
{
    // An exact multiple does not round up further: 57600 / 28800 is 2, not 3.
    buff->AddEffectStack(); // 57600 s left exactly
    EXPECT_EQ(buff->GetCurrentlyWorkingAdStacks(), 2);
    buff->AddStackWithAd({}).Forget();
    PayOut(true);
    EXPECT_DOUBLE_EQ(buff->GetStackedTimeLeft(), 86400);
    EXPECT_EQ(buff->GetCurrentlyWorkingAdStacks(), 3);
    EXPECT_FLOAT_EQ(buff->GetAdStackEffect()->EffectValue(), 0.5f);

    At(1000 + 28799); // 57601 s left: three stacks, no more adverts
    EXPECT_EQ(buff->GetCurrentlyWorkingAdStacks(), 3);
    const std::size_t adverts = ads.Pending.size();
    buff->AddStackWithAd({}).Forget();
    // At the limit the gate is not even asked, so the player is not shown an advert that could
    // give nothing.
    EXPECT_EQ(ads.Pending.size(), adverts);
    // The direct path obeys the same limit and leaves the 57601 s untouched.
    buff->AddEffectStack();
    EXPECT_DOUBLE_EQ(buff->GetStackedTimeLeft(), 57601);
    EXPECT_EQ(buff->GetCurrentPossibleAdWatches(), 0);
}

TEST_F(AdStack, CrossingAStackBoundaryIsAnnouncedOnce)
{
    buff->AddEffectStack(); // 57600 left: two stacks from the next frame on
    buff->Tick();
    EXPECT_EQ(changes, 1);
    changes = 0;
    At(1000 + 28799); // 28801 left: still 2
    EXPECT_EQ(changes, 0);
    // Half a second past the boundary drops the count from 2 to 1 and announces it. The next tick
    // finds the same count and stays silent.
    At(1000 + 28800.5); // 28799.5 left: 1
    At(1000 + 28801);
    EXPECT_EQ(changes, 1);
    EXPECT_EQ(buff->GetCurrentlyWorkingAdStacks(), 1);
    At(1000 + 57601); // expired: 0
    EXPECT_EQ(changes, 2);
    EXPECT_EQ(buff->GetCurrentPossibleAdWatches(), 3);
}

TEST_F(AdStack, AGuidanceStackMayPassTheLimit)
{
    buff->AddEffectStack();
    buff->AddEffectStack();
    EXPECT_EQ(buff->GetCurrentlyWorkingAdStacks(), 3);
    EffectPtr gift = buff->GetSingleStackEffect();
    // Registering the effect directly goes round the limit check in AddEffectStack.
    gift->RegisterEffect(true); // as an effect reward registers it: no limit
    EXPECT_EQ(buff->GetCurrentlyWorkingAdStacks(), 4);
    // The remaining count is not clamped: 3 - 4 gives -1, so callers must not expect zero as the
    // lowest value.
    EXPECT_EQ(buff->GetCurrentPossibleAdWatches(), -1);
}

TEST_F(AdStack, ALoadMovesTheReminderToTheSavedBuff)
{
    buff->AddEffectStack();
    P::SaveModel save;
    w.system.OnSaveSignal(P::SaveSignal{&save});

    Testing::EffectWorld other;
    other.clocks.Time.Now = 1000;
    engine::ManualClock otherClock;
    FakeReminders otherReminders;
    AdStackBuffSystem fresh(
        AdStackBuffServices{other.bus, other.system, other.factory, other.clocks.Time, otherClock, &otherReminders});
    // Schedules the first reminder, for the new game's single stack. The load then has to schedule
    // a second one, 57600 s ahead, or the player would be reminded a whole stack too early.
    fresh.Start(); // before the load: a new game's stack, 28800 s
    other.system.OnLoadSignal(P::LoadSignal{&save});
    ASSERT_EQ(otherReminders.All.size(), 2u);
    const auto startMs =
        std::chrono::duration_cast<std::chrono::milliseconds>(otherClock.LocalNow().time_since_epoch()).count();
    EXPECT_EQ(std::get<1>(otherReminders.All.back()).Ticks, LocalReading(startMs + 57'600'000, 0).Ticks);
    EXPECT_DOUBLE_EQ(fresh.GetStackedTimeLeft(), 57600);
}

TEST_F(AdStack, AnAdvertThatAnswersAfterTheSystemIsGoneChangesNothing)
{
    buff->AddStackWithAd({}).Forget();
    // Destroys the system while its request is still open. The later answer must not touch it, and
    // the effect itself survives in the effect system with its 28800 s.
    buff.reset();
    PayOut(true);
    EXPECT_EQ(w.system.GetOwnedEffects(AdStackBuffSystem::EffectOwnershipKey)->size(), 1u);
    EXPECT_DOUBLE_EQ(w.system.GetOwnedEffects(AdStackBuffSystem::EffectOwnershipKey)->front()->Duration(), 28800);
    EXPECT_EQ(stacksApplied, 0);
}

TEST_F(AdStack, AnAdGateErrorIsLoggedAndAddsNothing)
{
    // Installed before the failure is delivered. Nobody awaits the forgotten task, so the log is
    // where the error shows up.
    engine::ScopedMemorySink log;
    buff->AddStackWithAd({}).Forget();
    ads.Pending.back().SetException(std::make_exception_ptr(std::runtime_error("no fill")));
    EXPECT_TRUE(log->Contains(engine::LogLevel::Error, "no fill"));
    EXPECT_DOUBLE_EQ(buff->GetStackedTimeLeft(), 28800);
    EXPECT_EQ(stacksApplied, 0);
}

} // namespace

TEST_F(AdStack, AdvertsAnsweredTogetherNeverStackPastTheCap)
{
    // One stack runs; three requests start before any advert answers.
    for (int i = 0; i < 3; ++i)
        buff->AddStackWithAd({}).Forget();
    // Open requests do not count towards the limit, so all three reach the gate.
    ASSERT_EQ(ads.Pending.size(), 3u);
    for (auto& advert : ads.Pending)
        advert.SetResult(true);
    // The limit is checked again when an answer arrives: the first two raise the stacks from 1 to
    // 3, and the third adds nothing.
    EXPECT_EQ(buff->GetCurrentlyWorkingAdStacks(), AdStackBuffSystem::MaxStackSize);
    EXPECT_EQ(stacksApplied, 2) << "the third answer found the stacks full";
}

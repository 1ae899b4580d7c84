/*
 * Tests the daily boxes: their countdown to 07:00 local time, the claims, the reminder and the
 * saved state. Two clocks take part and are moved separately. The wall clock fixes the countdown
 * at Start and again at each reset, while the game clock in the kit runs it down between ticks. A
 * reset makes the boxes claimable again, and a successful claim adds an unopened stash to the
 * kit's stash system.
 */
#include "economy/dailyboxes/DailyBoxesSystem.hpp"

#include <gtest/gtest.h>

#include "economy/rewardfakes/StashFakes.hpp"
#include "engine/log/MemorySink.hpp"
#include "engine/time/Clocks.hpp"

namespace {

using namespace rewardtest;
namespace P = QMX::Persistence;
using std::chrono::hours;
using std::chrono::minutes;
using std::chrono::seconds;

// Keeps every request in order and does not merge equal keys, so a test can see that two launches
// scheduled under the same key.
struct FakeReminders final : IEconomyReminders
{
    struct Scheduled
    {
        EconomyReminder Reminder;
        P::DateTimeOffset At;
        std::string Key;
        int64_t Priority;
    };
    std::vector<Scheduled> All;
    void ScheduleNotification(EconomyReminder reminder, P::DateTimeOffset at, const std::string& key,
                              int64_t priority) override
    {
        All.push_back({reminder, at, key, priority});
    }
};

// An empty value means the amount is unknown, which is distinct from a known 0; the premium box
// stays shut in both cases.
struct FakeAccount final : IPremiumBoxAccess
{
    std::optional<uint32_t> Ltv;
    std::optional<uint32_t> LtvCents() const override { return Ltv; }
};

/// 5 March 2025 in central Europe (UTC+1), the local clock set by hand.
class DailyBoxes : public ::testing::Test
{
protected:
    DailyBoxes() { clock.SetUtcOffset(minutes(60)); }
    void SetLocal(int hour, int minute, int second, int day = 5)
    {
        // 2025-03-05T00:00:00 local is 2025-03-04T23:00:00Z.
        const auto midnightUtc = std::chrono::sys_days{std::chrono::year{2025} / 3 / day} - hours(1);
        clock.SetUtcNow(midnightUtc + hours(hour) + minutes(minute) + seconds(second));
    }
    // Builds and starts a new system on the same kit, destroying the previous one, so a reference
    // returned by an earlier call is no longer valid. Set the wall clock first, since Start works
    // out the countdown from it.
    DailyBoxesSystem& Started()
    {
        system.emplace(
            DailyBoxesServices{kit.Bus, kit.Clock, clock, kit.Stashes(), kit.System(), &reminders, &account, nullptr});
        system->Start();
        return *system;
    }
    // Moves the game clock only. A test that needs the wall clock to keep pace must advance it as
    // well, before calling this.
    void Frame(double seconds)
    {
        kit.Clock.Now += seconds;
        system->Tick();
    }

    StashKit kit;
    engine::ManualClock clock;
    FakeReminders reminders;
    FakeAccount account;
    std::optional<DailyBoxesSystem> system;
};

TEST_F(DailyBoxes, TheCountdownRunsToTheNextSevenOClock)
{
    struct Case
    {
        int h, m, s;
        double countdown;
    } const cases[] = {{6, 59, 0, 60}, {7, 0, 1, 86399}, {7, 0, 0, 0}, {0, 0, 0, 25200}, {23, 0, 0, 28800}};
    for (const auto& c : cases) {
        SetLocal(c.h, c.m, c.s);
        EXPECT_DOUBLE_EQ(Started().TimeToNextReset(), c.countdown) << c.h << ":" << c.m << ":" << c.s;
    }
}

TEST_F(DailyBoxes, OnlyANegativeCountdownResets)
{
    SetLocal(7, 0, 0);
    auto& boxes = Started();
    int resets = 0;
    auto sub = boxes.OnReset.Subscribe([&](auto&) { ++resets; });
    Frame(0); // exactly 0 left: no reset
    EXPECT_EQ(resets, 0);
    // The wall clock has to move too, because the reset computes the next countdown from it: at
    // 07:00:00.5 there are 86399.5 seconds left. Left at 07:00:00, it would give 0 again.
    clock.Advance(std::chrono::milliseconds(500));
    Frame(0.5);
    EXPECT_EQ(resets, 1);
    EXPECT_NEAR(boxes.TimeToNextReset(), 86399.5, 1e-6);
}

TEST_F(DailyBoxes, TheReminderIsKeyedByTheResetsDate)
{
    SetLocal(7, 0, 1); // just after the 5 March reset: the next one is on 6 March
    Started();
    ASSERT_EQ(reminders.All.size(), 1u);
    EXPECT_EQ(reminders.All[0].Reminder, EconomyReminder::DailyBoxReset);
    EXPECT_EQ(reminders.All[0].Key, "DailyBoxReset_20250306");
    // The reminder fires ten seconds after the reset, at 07:00:10 local time with an offset of 60
    // minutes.
    EXPECT_EQ(reminders.All[0].At, P::DateTimeOffset::FromCivil(2025, 3, 6, 7, 0, 10, 0, 60));
    EXPECT_EQ(reminders.All[0].Priority, 0);
    // Still before 07:00 on the 6th, so the upcoming reset and its key are unchanged. A key made
    // from the launch date would have differed between the two launches.
    SetLocal(6, 0, 0, 6); // a later launch before that reset schedules under the same key
    Started();
    EXPECT_EQ(reminders.All[1].Key, "DailyBoxReset_20250306");
}

TEST_F(DailyBoxes, AClaimGrantsOneDailyBoxAndCannotBeRepeated)
{
    SetLocal(12, 0, 0);
    auto& boxes = Started();
    int claims = 0;
    auto sub = boxes.OnBoxClaim.Subscribe([&](auto&) { ++claims; });
    EXPECT_TRUE(boxes.Claim(boxes.FreeBox()));
    ASSERT_EQ(kit.System().UnopenedDropStashes().size(), 1u);
    const auto& box = kit.System().UnopenedDropStashes()[0];
    EXPECT_EQ(box->Items().size(), 3u);
    // The cast to a reference throws if the stash data is of another type, so the test fails here
    // instead of reading something wrong.
    EXPECT_EQ(dynamic_cast<const HardcodedDropStashData&>(*box->Data()).DropStashType(),
              QMX::Core::DropStashType::DailyStash);
    EXPECT_EQ(claims, 1);
    EXPECT_FALSE(boxes.AdBox().IsClaimed);

    engine::ScopedMemorySink log;
    EXPECT_FALSE(boxes.Claim(boxes.FreeBox())); // a double tap
    // Refused for another reason than the double tap: the account has no known purchases. Both
    // refusals return false, log one entry and leave the stashes and the claim event alone.
    EXPECT_FALSE(boxes.Claim(boxes.PremiumBox()));
    EXPECT_EQ(kit.System().UnopenedDropStashes().size(), 1u);
    EXPECT_EQ(claims, 1);
    EXPECT_EQ(log->Count(), 2u);
}

// The backend pays a daily box's diamonds once per box and day: each names its box and the day its period began
// on, counted from 1970 in the player's own time (20152 is 5 March 2025).
TEST_F(DailyBoxes, ABoxsDiamondsNameTheBoxAndTheDayOfItsPeriod)
{
    // The minute is always 1, so the last two cases lie on either side of the reset: 06:01 on 6
    // March belongs to the period begun on the 5th, 07:01 to the one begun on the 6th.
    struct Case
    {
        int Hour;
        int Day;
        bool Ad;
        const char* Claim;
    } const cases[] = {
        {12, 5, false, "FreeBox/20152"},
        {6, 6, true, "AdBox/20152"}, // before the 6 March reset the 5 March boxes are still out
        {7, 6, false, "FreeBox/20153"},
    };
    for (const Case& c : cases) {
        SetLocal(c.Hour, 1, 0, c.Day);
        auto& boxes = Started();
        DailyBox& box = c.Ad ? boxes.AdBox() : boxes.FreeBox();
        std::vector<std::string> claims;
        // A box rolls its diamonds now and then: claim it until it has.
        for (int tries = 0; tries < 500 && claims.empty(); ++tries) {
            // Reopens the box by hand, as a second claim in the same period would be refused.
            // Stashes pile up in the kit, which is why only the newest one is searched. The limit
            // of 500 tries keeps the loop finite if diamonds never turn up.
            box.IsClaimed = false;
            ASSERT_TRUE(boxes.Claim(box));
            for (const auto& item : kit.System().UnopenedDropStashes().back()->Items())
                if (auto* diamonds = dynamic_cast<const PremiumCurrencyReward*>(item.get()))
                    claims.push_back(diamonds->Claim());
        }
        ASSERT_FALSE(claims.empty()) << c.Claim;
        for (const std::string& claim : claims)
            EXPECT_EQ(claim, c.Claim);
    }
}

TEST_F(DailyBoxes, ThePremiumBoxWaitsForAPurchase)
{
    SetLocal(12, 0, 0);
    auto& boxes = Started();
    EXPECT_FALSE(boxes.HasAccessToPremiumBox());
    // Access is looked up when asked, so changing the account takes effect without restarting the
    // system.
    account.Ltv = 0;
    EXPECT_FALSE(boxes.HasAccessToPremiumBox());
    account.Ltv = 199;
    EXPECT_TRUE(boxes.HasAccessToPremiumBox());
    EXPECT_TRUE(boxes.Claim(boxes.PremiumBox()));
}

TEST_F(DailyBoxes, TimeAwayRunsTheCountdownOnlyWhenTheClockAddsIt)
{
    SetLocal(12, 0, 0);
    auto& boxes = Started();
    boxes.Claim(boxes.FreeBox());
    // From 12:00 to 07:00 is 19 hours, or 68400 seconds, written here as 86400 - 18000. Taking off
    // another 3600 leaves one hour.
    Frame(86400 - 18000 - 3600); // an hour before the reset
    EXPECT_NEAR(boxes.TimeToNextReset(), 3600, 1e-6);
    P::SaveModel save;
    kit.Bus.Fire(P::SaveSignal{&save});
    ASSERT_TRUE(save.DailyBoxes);
    // Unclaimed boxes are saved as well, not just the one that was claimed.
    EXPECT_EQ(save.DailyBoxes->BoxClaims->size(), 3u);
    auto disk = econtest::RoundTrip(save);

    for (bool clockAddsTimeAway : {true, false}) {
        SetLocal(10, 0, 0, 6); // two hours later on the device
        StashKit next;
        next.Clock.Now = kit.Clock.Now;
        DailyBoxesSystem again(
            DailyBoxesServices{next.Bus, next.Clock, clock, next.Stashes(), next.System(), &reminders, &account});
        again.Start();
        // Loading comes after Start and replaces the countdown Start took from the wall clock, 21
        // hours at 10:00, with the saved 3600 seconds.
        next.Bus.Fire(P::LoadSignal{disk.get()});
        EXPECT_TRUE(again.FreeBox().IsClaimed);
        // With 7200 seconds added, the saved 3600 run out and the box reopens. Without them just
        // one frame of 1/60 second passes and the claim stands, although the device already shows
        // a time past 07:00: the wall clock alone never causes a reset.
        next.Clock.Now += clockAddsTimeAway ? 7200.0 : 0.0;
        next.Clock.Now += 1.0 / 60;
        again.Tick();
        EXPECT_EQ(again.FreeBox().IsClaimed, !clockAddsTimeAway);
        if (clockAddsTimeAway) {
            EXPECT_NEAR(again.TimeToNextReset(), 75600, 1e-6); // to 07:00 on the 7th
        }
    }
}

TEST_F(DailyBoxes, MissingSaveDataLeavesBoxesClaimable)
{
    SetLocal(12, 0, 0);
    auto& boxes = Started();
    boxes.Claim(boxes.AdBox());
    engine::ScopedMemorySink log;
    P::SaveModel empty;
    // Without a DailyBoxes branch the load keeps the current state. A branch that exists but lacks
    // a box is treated differently: that box becomes unclaimed, with a warning, even if it was
    // claimed before.
    kit.Bus.Fire(P::LoadSignal{&empty}); // no branch: nothing changes
    EXPECT_TRUE(boxes.AdBox().IsClaimed);
    P::SaveModel partial;
    auto& branch = partial.DailyBoxes.Emplace();
    branch.TimeToNextReset = 100;
    branch.BoxClaims.emplace();
    branch.BoxClaims->Set("FreeBox", true);
    kit.Bus.Fire(P::LoadSignal{&partial});
    EXPECT_TRUE(boxes.FreeBox().IsClaimed);
    EXPECT_FALSE(boxes.AdBox().IsClaimed);
    EXPECT_FALSE(boxes.PremiumBox().IsClaimed);
    EXPECT_TRUE(log->Contains(engine::LogLevel::Warning, "no claim for AdBox"));
    // The saved countdown is taken as it is; the wall clock at 12:00 would have given 68400.
    EXPECT_EQ(boxes.TimeToNextReset(), 100);
}

} // namespace

/*
 * Follows a timed status from its expired start through added time, direct overrides and expiry on
 * a manual clock, then the system that registers such trackers by id. Adding time moves the expiry
 * at once, but the expired flag and its event wait for the next Update; an override applies both
 * immediately. Tests therefore call Update after moving the clock or adding time.
 */
#include "core/time/StatusTracker.hpp"

#include <chrono>
#include <limits>
#include <vector>

#include <gtest/gtest.h>

#include "core/time/TimedStatusSystem.hpp"
#include "engine/di/Container.hpp"

namespace {

using namespace std::chrono_literals;
using QMX::Core::StatusTracker;
using QMX::Core::TimedStatusSystem;

// The subscription is declared last, so it ends before the event list and the tracker go. Its
// callback holds this fixture's address, so a fixture must not be copied or moved.
struct Fixture
{
    engine::ManualClock clock;
    StatusTracker tracker{"VehicleBoost", "boost_icon", clock};
    std::vector<bool> events;
    engine::Subscription sub = tracker.OnExpirationChanged.Subscribe(
        [this](const StatusTracker&, bool expired) { events.push_back(expired); });
};

TEST(StatusTracker, NewTrackerIsExpired)
{
    Fixture f;
    EXPECT_TRUE(f.tracker.IsExpired());
    EXPECT_EQ(f.tracker.ExpirationTime(), f.clock.UtcNow());
    // An expired tracker that stays expired is no change, so Update raises no event.
    f.tracker.Update();
    EXPECT_TRUE(f.events.empty());
}

TEST(StatusTracker, AddTimeToExpiredStartsFromNowAndWaitsForUpdate)
{
    Fixture f;
    f.clock.Advance(10min); // long expired
    f.tracker.AddTime(3600);
    // The hour counts from now. Counted from the old expiry, ten minutes back, it would leave only
    // 50 minutes.
    EXPECT_EQ(f.tracker.ExpirationTime(), f.clock.UtcNow() + 1h);
    // The expiry already lies ahead, but the flag still shows the state of the last Update.
    EXPECT_TRUE(f.tracker.IsExpired());
    EXPECT_TRUE(f.events.empty());
    f.tracker.Update();
    EXPECT_FALSE(f.tracker.IsExpired());
    EXPECT_EQ(f.events, std::vector<bool>{false});
}

TEST(StatusTracker, AddTimeToRunningExtends)
{
    Fixture f;
    f.tracker.AddTime(600);
    f.tracker.Update();
    f.events.clear();
    f.tracker.AddTime(3600);
    // 600 s were left and 3600 s are added: 4200 s, or 70 minutes. The status was running before
    // and after, so no event is due.
    EXPECT_DOUBLE_EQ(f.tracker.DurationLeft(), 70 * 60.0);
    EXPECT_TRUE(f.events.empty());
}

TEST(StatusTracker, ExpiresOnTheDeviceClock)
{
    Fixture f;
    f.tracker.OverrideTime(f.clock.UtcNow() + 30s);
    // No Update came before this: an override raises the event itself.
    EXPECT_EQ(f.events, std::vector<bool>{false});
    f.clock.Advance(29s);
    f.tracker.Update();
    EXPECT_FALSE(f.tracker.IsExpired());
    f.clock.Advance(1s); // now == expiry counts as expired
    f.tracker.Update();
    EXPECT_TRUE(f.tracker.IsExpired());
    EXPECT_EQ(f.events, (std::vector<bool>{false, true}));
    EXPECT_LT(f.tracker.DurationLeft(), 0.5);
}

TEST(StatusTracker, Infinite)
{
    struct Case
    {
        double days;
        // The limit is 36525 days, a hundred years of 365.25 days, and the limit itself counts as
        // infinite.
        bool infinite;
    } const cases[] = {{36524, false}, {36525, true}, {40000, true}};
    for (const auto& c : cases) {
        Fixture f;
        f.tracker.OverrideTime(f.clock.UtcNow() + std::chrono::duration_cast<std::chrono::seconds>(
                                                      std::chrono::duration<double>(c.days * 86400)));
        EXPECT_EQ(f.tracker.IsInfinite(), c.infinite) << c.days;
    }
}

// Unlimited items are awarded as a hundred years or more; stacking them, or a huge or infinite
// award, must keep the status running rather than wrap the expiry into the past.
TEST(StatusTracker, HugeAwardsKeepTheStatusRunning)
{
    // Four such awards come to 400 years, more than a 64-bit count of nanoseconds can hold (about
    // 292). The largest double and infinity don't fit an integer at all, and converting them
    // unclamped is undefined behaviour.
    constexpr double infiniteSeconds = StatusTracker::DaysConsideredInfinite * 86400.0;
    struct Case
    {
        const char* name;
        std::vector<double> awards;
    } const cases[] = {
        {"four unlimited items", {infiniteSeconds, infiniteSeconds, infiniteSeconds, infiniteSeconds}},
        {"a thousand years", {1000 * 365.25 * 86400}},
        {"largest double", {1.7e308}},
        {"infinity", {std::numeric_limits<double>::infinity()}},
        {"infinity on a running status", {3600, std::numeric_limits<double>::infinity()}},
    };
    for (const auto& c : cases) {
        Fixture f;
        // The awards stack before a single Update, so the later ones are added while the flag
        // still says expired.
        for (double seconds : c.awards)
            f.tracker.AddTime(seconds);
        f.tracker.Update();
        EXPECT_FALSE(f.tracker.IsExpired()) << c.name;
        EXPECT_TRUE(f.tracker.IsInfinite()) << c.name;
        EXPECT_GT(f.tracker.ExpirationTime(), f.clock.UtcNow()) << c.name;
    }
}

TEST(TimedStatusSystem, SecondTrackerWithUsedIdIsIgnored)
{
    engine::ManualClock clock;
    StatusTracker a("Boost", "a", clock), b("Boost", "b", clock), c("Speed", "c", clock);
    TimedStatusSystem system;
    int added = 0;
    auto sub = system.OnTrackerAdded().Subscribe([&](StatusTracker&) { ++added; });
    system.RegisterTracker(a);
    system.RegisterTracker(b);
    system.RegisterTracker(c);
    EXPECT_EQ(added, 2);
    // The first tracker keeps the id. The second one neither replaces it nor raises the added
    // event, which is why three registrations give two events.
    EXPECT_EQ(system.Trackers().at("Boost"), &a);
}

TEST(TimedStatusSystem, InstallerBindsOneInstanceUnderBothNames)
{
    engine::Container container;
    QMX::Core::TimedStatusSystemInstaller::Install(container);
    // The cast turns the concrete address into that of its interface part, so both sides have the
    // same pointer type and the comparison tells whether it is one object.
    EXPECT_EQ(&container.Get<QMX::Core::ITimedStatusSystem>(),
              static_cast<QMX::Core::ITimedStatusSystem*>(&container.Get<TimedStatusSystem>()));
}

} // namespace

namespace {

TEST(StatusTracker, KeepsItsIdentity)
{
    engine::ManualClock clock;
    const QMX::Core::StatusTracker tracker("PremiumCarsSpeed", "cars_icon", clock);
    EXPECT_EQ(tracker.StatusId(), "PremiumCarsSpeed");
    EXPECT_EQ(tracker.StatusIcon(), "cars_icon");
    // Time left is never below zero here: a tracker that starts out expired answers exactly 0.
    EXPECT_DOUBLE_EQ(tracker.DurationLeft(), 0.0);
}

} // namespace

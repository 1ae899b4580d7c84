/*
 * Drives a server clock and the monotonic provider beneath it with hand-moved clocks, so each
 * expected time is exact. At login the server clock picks an anchor, either the server's time or
 * the device's, and from then on adds what the provider has counted since. Device and monotonic
 * clocks are moved separately to show which one a reading depends on. A session runs from
 * Initialize, or a fallback to local time, until Reset; reads outside it answer the device clock.
 */
#include "core/time/ServerTime.hpp"

#include <chrono>
#include <stdexcept>

#include <gtest/gtest.h>

#include "core/time/EngineMonotonicTimeProvider.hpp"
#include "engine/log/MemorySink.hpp"
#include "engine/time/Clocks.hpp"

namespace {

using namespace std::chrono_literals;
using QMX::Core::EngineMonotonicTimeProvider;
using QMX::Core::ServerClock;

// Member order matters: the clocks are built before the provider and the server that take them.
// The provider is initialised here because anchoring reads its count, while the server is left
// without an anchor for the test to set.
struct Anchored
{
    engine::ManualClock device;
    engine::ManualClock monotonic;
    EngineMonotonicTimeProvider provider{monotonic};
    ServerClock server{device};
    engine::ScopedMemorySink log;

    Anchored() { provider.Initialize(); }
};

TEST(ServerTime, FollowsTheServerWhenItDisagreesByTenSecondsOrMore)
{
    struct Case
    {
        std::chrono::milliseconds serverAhead;
        bool usesServer;
    };
    // The limit is ten seconds in either direction and includes the limit itself: -9999 ms still
    // keeps the device's time, while 10 s and -10 s switch to the server's.
    for (const Case c :
         {Case{5s, false}, Case{-9999ms, false}, Case{10s, true}, Case{1h, true}, Case{-10s, true}, Case{-1h, true}}) {
        Anchored f;
        (void)f.server.UtcNow(); // a read before the login, as the device clock
        f.server.Initialize(f.device.UtcNow() + c.serverAhead, f.provider);
        const auto anchor = f.device.UtcNow() + (c.usesServer ? c.serverAhead : 0ms);
        EXPECT_EQ(f.server.UtcNow(), anchor) << c.serverAhead.count();
        // Only the monotonic clock moves, so the three seconds can't have come from the device
        // clock.
        f.monotonic.Advance(3s);
        EXPECT_EQ(f.server.UtcNow(), anchor + 3s) << c.serverAhead.count() << ": the clock runs on from its anchor";
    }
}

TEST(ServerTime, AnchorsFromTheProvidersCountAtInitialize)
{
    Anchored f;
    // The provider already stands at 4 s when the anchor is set. That count has to be taken off
    // later readings, or the first one would be server + 4 s.
    f.monotonic.Advance(4s); // the clock ran before the login
    f.device.SetUtcNow(f.device.UtcNow() + 4s);
    const auto server = f.device.UtcNow() + 1h;
    f.server.Initialize(server, f.provider);
    EXPECT_EQ(f.server.UtcNow(), server);
    f.monotonic.Advance(1500ms);
    EXPECT_EQ(f.server.UtcNow(), server + 1500ms);
}

TEST(ServerTime, IgnoresDeviceClockChangesWhileAnchored)
{
    Anchored f;
    const auto server = f.device.UtcNow() + 1h;
    f.server.Initialize(server, f.provider);
    // A day back on the device is far beyond the ten-second limit, but that limit is applied only
    // when anchoring. The reading moves by the two monotonic seconds alone.
    f.device.SetUtcNow(f.device.UtcNow() - 24h);
    f.monotonic.Advance(2s);
    EXPECT_EQ(f.server.UtcNow(), server + 2s);
}

TEST(ServerTime, AServerBehindTheDeviceDecidesAndSavesSecondsApartGetTheirOwnTimes)
{
    Anchored f;
    const auto server = f.device.UtcNow() - 1h;
    f.server.Initialize(server, f.provider);
    EXPECT_EQ(f.server.UtcNow(), server);
    // Both clocks move, as in real use, yet the three seconds count once. Two saves made three
    // seconds apart thus get distinct, rising times even with the server an hour behind.
    f.monotonic.Advance(3s);
    f.device.Advance(3s);
    EXPECT_EQ(f.server.UtcNow(), server + 3s);
    EXPECT_FALSE(f.log->Contains(engine::LogLevel::Warning, "Time going backwards!"));
}

TEST(ServerTime, PrematureUseLogsOnceAndAnswersTheDeviceClock)
{
    Anchored f;
    f.device.Advance(3s);
    EXPECT_EQ(f.server.UtcNow(), f.device.UtcNow());
    f.device.Advance(3s);
    EXPECT_EQ(f.server.UtcNow(), f.device.UtcNow());
    int errors = 0;
    // Two early reads were made, but the error is logged only for the first, so a clock read in
    // each frame can't flood the log.
    for (const auto& e : f.log->Events())
        if (e.Message == "Game initialization order is incorrect.") ++errors;
    EXPECT_EQ(errors, 1);
}

TEST(ServerTime, FallbackAnchorsToTheDeviceOnceAndALaterInitializeStillAnchors)
{
    Anchored f;
    const auto fallback = f.device.UtcNow();
    f.server.FallbackToLocal(f.provider);
    EXPECT_EQ(f.server.UtcNow(), fallback);
    EXPECT_FALSE(f.log->Contains("Game initialization order is incorrect."));
    // The device's later changes move nothing; only the monotonic clock does.
    f.device.SetUtcNow(f.device.UtcNow() - 2h);
    f.monotonic.Advance(2s);
    EXPECT_EQ(f.server.UtcNow(), fallback + 2s);
    // The device now stands two hours before the fallback, so this anchor is fallback + 3h. A
    // fallback doesn't count as initialised, so the real server time may still replace it without
    // an error.
    f.server.Initialize(f.device.UtcNow() + 5h, f.provider);
    EXPECT_TRUE(f.server.IsInitialized());
    EXPECT_EQ(f.server.UtcNow(), f.device.UtcNow() + 5h);
}

TEST(ServerTime, SecondInitializeThrowsAndKeepsTheFirstAnchor)
{
    Anchored f;
    f.server.Initialize(f.device.UtcNow() + 1h, f.provider);
    try {
        f.server.Initialize(f.device.UtcNow() + 2h, f.provider);
        // FAIL returns from the test and throws nothing, so the catch below can't swallow it.
        FAIL();
    } catch (const std::runtime_error& e) {
        EXPECT_STREQ(e.what(), "ServerTime is already initialized.");
    }
    EXPECT_EQ(f.server.UtcNow(), f.device.UtcNow() + 1h);
}

TEST(ServerTime, AResetForgetsTheSessionsProviderAndTheNextSessionAnchorsAnew)
{
    Anchored f;
    f.server.Initialize(f.device.UtcNow() + 1h, f.provider);
    f.server.Reset();
    EXPECT_FALSE(f.server.IsInitialized());
    {
        engine::ManualClock monotonic;
        EngineMonotonicTimeProvider next{monotonic};
        next.Initialize();
        EXPECT_NO_THROW(f.server.Initialize(f.device.UtcNow() + 2h, next));
        EXPECT_EQ(f.server.UtcNow(), f.device.UtcNow() + 2h);
        // The reset comes before the block ends, since next and its clock are destroyed there. The
        // read after the block must no longer reach them.
        f.server.Reset();
    }
    EXPECT_EQ(f.server.UtcNow(), f.device.UtcNow()) << "the device clock once no session anchors it";
}

TEST(ServerTime, LogsTheDeltaToTheServer)
{
    Anchored f;
    f.server.Initialize(f.device.UtcNow() + 12500ms, f.provider);
    EXPECT_TRUE(f.log->Contains(engine::LogLevel::Debug, "Startup server time delta: 12.500 seconds."));
}

TEST(ServerTime, StartupAnswerAnchorsAndNoAnswerFallsBack)
{
    Anchored answered;
    answered.server.AnchorFromStartup(answered.device.UtcNow() + 1h, answered.provider);
    EXPECT_EQ(answered.server.UtcNow(), answered.device.UtcNow() + 1h);

    Anchored none;
    none.server.AnchorFromStartup(std::nullopt, none.provider);
    // The fallback gives a usable anchor but leaves the clock uninitialised. Reads then log no
    // order error, unlike reads before any anchor.
    EXPECT_FALSE(none.server.IsInitialized());
    EXPECT_TRUE(none.log->Contains("Failed to acquire startup data."));
    const auto fallback = none.device.UtcNow();
    EXPECT_EQ(none.server.UtcNow(), fallback);
    // The device jumps an hour while one monotonic second passes; only that second may show.
    none.device.SetUtcNow(fallback + 1h);
    none.monotonic.Advance(1s);
    EXPECT_EQ(none.server.UtcNow(), fallback + 1s);
    EXPECT_FALSE(none.log->Contains("Game initialization order is incorrect."));
}

TEST(EngineMonotonicTimeProvider, CountsBackgroundTimeAndNeverDecreases)
{
    engine::ManualClock clock;
    EngineMonotonicTimeProvider p(clock);
    p.Initialize();
    clock.Advance(1000ms);
    p.EnterBackground();
    clock.Advance(300s);
    // The precise count leaves out the background: it stays at the 1000 ms from before, while the
    // plain count takes in the 300 s as well, 1000 + 300000 = 301000.
    EXPECT_EQ(p.GetPreciselyMeasuredTimeMs(), 1000);
    EXPECT_EQ(p.GetTimeMs(), 301000);
    p.ResumeForeground();
    // Resuming must not add the background span a second time.
    EXPECT_EQ(p.GetTimeMs(), 301000);
    p.ResumeForeground(); // not in the background: nothing changes
    clock.Advance(5ms);
    EXPECT_EQ(p.GetTimeMs(), 301005);
    EXPECT_THROW(p.Initialize(), std::logic_error);
}

} // namespace

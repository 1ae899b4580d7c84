/*
 * Checks what the emulator answers with no service behind it: fixed or empty values for queries,
 * NotImplementedException for calls that need a backend, and callbacks that have run by the time
 * the call returns. The diamond balance can be set and read back. A second test times Init on a
 * manual clock.
 */
#include "online/backend/OfflineEmulator.hpp"

#include <gtest/gtest.h>

#include "engine/tasks/Scheduler.hpp"
#include "engine/time/Clocks.hpp"

namespace QMX::Online::test {

TEST(OfflineEmulator, AnswersOfflineAndDoesNothing)
{
    engine::SignalBus bus;
    OfflineEmulator offline(bus);
    EXPECT_FALSE(offline.IsAvailable());
    EXPECT_FALSE(offline.ConfigOverrides());
    EXPECT_THROW(offline.Context(), NotImplementedException);
    // The call itself returns normally with a failed task; the exception appears when Result is
    // read.
    auto call = offline.ExecuteFunctionJson("V3-GetSave", nlohmann::json::object());
    EXPECT_THROW(call.Result(), NotImplementedException);
    EXPECT_FALSE(offline.AccountInfo());
    EXPECT_EQ(offline.LtvCents(), 0u);
    EXPECT_EQ(offline.SpecialOfferFlags(), std::set<std::string>{"OFFLINE"});
    EXPECT_FALSE(offline.IsPlatformAccountLinked());

    EXPECT_EQ(offline.Diamonds(), 1000);
    offline.SetDiamonds(250);
    EXPECT_EQ(offline.Diamonds(), 250);
    EXPECT_THROW(offline.SetDiamonds(std::nullopt), std::invalid_argument);

    std::optional<LinkingResult> linked;
    offline.TryPlatformLink([&linked](LinkingResult r) { linked = std::move(r); }, false);
    ASSERT_TRUE(linked);
    EXPECT_FALSE(linked->Success);
    EXPECT_EQ(linked->Code, platform::PlayFabErrorCode::UnknownError);
    EXPECT_EQ(linked->ErrorMessage, "NOT_IMPLEMENTED");
    offline.TryPlatformLink({}, true); // no callback: nothing
    std::optional<bool> unlinked;
    offline.UnlinkPlatformAccount([&unlinked](bool ok) { unlinked = ok; });
    // Compares against an optional, so it fails both for true and for a callback that was never
    // run.
    EXPECT_EQ(unlinked, false);

    // No scheduler exists in this test, so these tasks have to be complete when they are returned.
    auto deleted = offline.DeleteSave();
    EXPECT_FALSE(deleted.Result());
    auto recent = offline.GetSaveIfMoreRecent(nullptr);
    EXPECT_FALSE(recent.Result());
}

TEST(OfflineEmulator, InitCompletesAfterFiftyMilliseconds)
{
    engine::ManualClock clock;
    engine::FrameClock frames;
    engine::MainThreadScheduler scheduler{frames, clock};
    engine::SchedulerScope scope{scheduler};
    engine::SignalBus bus;
    OfflineEmulator offline(bus);
    auto init = offline.Init();
    // One millisecond short of the delay, then exactly on it, which pins the wait to 50 ms.
    clock.Advance(std::chrono::milliseconds(49));
    scheduler.Pump();
    EXPECT_FALSE(init.IsCompleted());
    clock.Advance(std::chrono::milliseconds(1));
    scheduler.Pump();
    EXPECT_TRUE(init.IsCompleted());
}

} // namespace QMX::Online::test

// A wait guarded by its owner's lifetime, on the real scheduler: whatever ends the wait (its timer, a fault, the
// scheduler shutting down) reaches the caller only while the owner is there.

#include <gtest/gtest.h>

#include <chrono>
#include <memory>
#include <optional>
#include <stdexcept>
#include <string>

#include "TaskFixture.hpp"
#include "engine/tasks/OwnerLifetime.hpp"

namespace engine::testing {
namespace {

using namespace std::chrono_literals;

class OwnerLifetimeTest : public TaskFixture
{
protected:
    /// What the caller saw when it went on: "value 7", "fault boom", "cancelled"; none while it waits.
    struct Seen
    {
        std::optional<std::string> What;
    };

    static Task<int> Later(std::chrono::milliseconds after, bool fail)
    {
        co_await Delay(after);
        if (fail) throw std::runtime_error("boom");
        co_return 7;
    }

    static Task<> Ask(const OwnerLifetime& owner, Task<int> wait, Seen& seen)
    {
        Task<int> guarded = owner.Guard(std::move(wait));
        try {
            seen.What = "value " + std::to_string(co_await guarded);
        } catch (const OperationCanceledException&) {
            seen.What = "cancelled";
        } catch (const std::exception& e) {
            seen.What = std::string("fault ") + e.what();
        }
    }
};

TEST_F(OwnerLifetimeTest, TheCallerGoesOnOnlyWhileItsOwnerIsThere)
{
    struct Case
    {
        const char* Name;
        bool Fail;
        bool ShutDown; // the wait ends by the scheduler's shutdown instead of its timer
        const char* Expected;
    };
    for (const Case& c : {Case{"value", false, false, "value 7"}, Case{"fault", true, false, "fault boom"},
                          Case{"shutdown", false, true, "cancelled"}}) {
        for (const bool ownerGoes : {false, true}) {
            SCOPED_TRACE(std::string(c.Name) + (ownerGoes ? ", the owner goes first" : ", the owner stays"));
            FrameClock caseFrames;
            ManualClock caseClock;
            MainThreadScheduler caseScheduler{caseFrames, caseClock};
            SchedulerScope caseScope{caseScheduler};
            auto owner = std::make_unique<OwnerLifetime>();
            Seen seen;
            Task<> asking = Ask(*owner, Later(100ms, c.Fail), seen);
            caseClock.Advance(50ms);
            caseScheduler.Pump();
            EXPECT_FALSE(seen.What.has_value());
            if (ownerGoes) owner.reset();
            if (c.ShutDown)
                caseScheduler.Shutdown();
            else
                for (int i = 0; i < 3; ++i) {
                    caseClock.Advance(50ms);
                    caseScheduler.Pump();
                }
            EXPECT_EQ(seen.What, ownerGoes ? std::nullopt : std::optional<std::string>(c.Expected));
            EXPECT_EQ(asking.IsCompleted(), !ownerGoes);
            if (ownerGoes) asking.Forget(); // parked for good with the owner it belonged to
        }
    }
}

TEST_F(OwnerLifetimeTest, AWaitThatEndsBeforeTheOwnerGoesResumesAtOnce)
{
    OwnerLifetime owner;
    Seen seen;
    Task<> asking = Ask(
        owner, []() -> Task<int> { co_return 3; }(), seen);
    EXPECT_EQ(seen.What, "value 3");
    EXPECT_TRUE(asking.IsCompleted());
}

} // namespace
} // namespace engine::testing

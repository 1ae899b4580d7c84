/*
 * Runs FrameLoop with a container, scenes and a scheduler attached and checks the order of work
 * within a frame. Tickables, components, a coroutine and hooks all append to one list of strings,
 * and the tests compare that list as a whole. Other tests cover how each kind of step moves the
 * frame clock, what happens when a phase throws, and changes made while a frame is running, such
 * as queued work, a removed container or a nested frame.
 */
#include "engine/loop/FrameLoop.hpp"

#include <gtest/gtest.h>

#include <stdexcept>
#include <string>
#include <vector>

#include "engine/di/Container.hpp"
#include "engine/scene/SceneManager.hpp"
#include "engine/tasks/Delay.hpp"
#include "engine/tasks/Scheduler.hpp"
#include "engine/tasks/Task.hpp"
#include "engine/time/Clocks.hpp"

namespace {

using Calls = std::vector<std::string>;

// The order is a template parameter, so each instance is a type of its own and can be bound in the
// container separately.
template <int Order> struct Ticker final : engine::ITickable
{
    explicit Ticker(Calls& c) : calls(c) {}
    void Tick() override { calls.push_back("tick " + std::to_string(Order)); }
    Calls& calls;
};

struct Mover final : engine::Component
{
    explicit Mover(Calls& c) : calls(c) {}
    void Update() override
    {
        calls.push_back("update");
        // Destroying from Update takes effect later in the frame: "destroyed" is recorded only
        // after the late update and the continuation. With no victim set, the component just
        // records its calls.
        if (victim) victim->Destroy();
    }
    void LateUpdate() override { calls.push_back("late update"); }
    Calls& calls;
    engine::Ref<engine::SceneObject> victim;
};

struct Victim final : engine::Component
{
    explicit Victim(Calls& c) : calls(c) {}
    void OnDestroy() override { calls.push_back("destroyed"); }
    Calls& calls;
};

engine::Task<> AfterNextFrame(Calls& calls)
{
    // Waiting for the next frame ends within the next RunFrame, between the late update and the
    // delayed destruction.
    co_await engine::NextFrame();
    calls.push_back("continuation");
}

/// Everything the loop drives, wired as the game wires it.
struct LoopFixture
{
    // Comes first so that it is destroyed last; the tickers and components hold references to it.
    Calls calls;
    engine::FrameClock clock;
    engine::ManualClock manual;
    engine::MainThreadScheduler scheduler{clock, manual};
    engine::SchedulerScope scope{scheduler};
    engine::Container container;
    engine::SceneManager scenes;
    engine::FrameLoop loop{clock};

    LoopFixture()
    {
        // Bound out of order on purpose: ticks run by their order.
        container
            .BindSingle<Ticker<20000>, Ticker<20000>>(
                [this](engine::Resolver&) { return std::make_unique<Ticker<20000>>(calls); })
            .TickOrder(20000);
        container
            .BindSingle<Ticker<-500>, Ticker<-500>>(
                [this](engine::Resolver&) { return std::make_unique<Ticker<-500>>(calls); })
            .TickOrder(-500);
        // Comes after both bindings, so that the container is complete when the loop starts
        // ticking it.
        container.Initialize();
        scenes.CreateScene("Main");
        loop.SetContainer(&container);
        loop.SetScenes(&scenes);
        loop.SetScheduler(&scheduler);
        loop.SetRenderHook([this] { calls.push_back("render"); });
    }
};

} // namespace

TEST(FrameLoop, RunsThePhasesInOrder)
{
    LoopFixture f;
    auto& victim = f.scenes.CreateObject("victim");
    victim.AddComponent<Victim>(f.calls);
    f.scenes.CreateObject("mover").AddComponent<Mover>(f.calls).victim = victim;
    engine::Task<> waiting = AfterNextFrame(f.calls);
    f.loop.AtEndOfFrame([&] { f.calls.push_back("end of frame"); });

    f.loop.RunFrame();
    // Game code runs from ticks to continuations, then objects marked for destruction go, then
    // queued work runs, and drawing comes last. It therefore shows the state after all changes of
    // the frame.
    EXPECT_EQ(f.calls, (Calls{"tick -500", "tick 20000", "update", "late update", "continuation", "destroyed",
                              "end of frame", "render"}));
    f.calls.clear();
    f.loop.RunFrame();
    EXPECT_EQ(f.calls, (Calls{"tick -500", "tick 20000", "update", "late update", "render"}))
        << "one-shot work does not repeat";
    EXPECT_EQ(f.loop.FramesRun(), 2);
}

TEST(FrameLoop, FixedStepDrivesTheFrameClock)
{
    LoopFixture f;
    f.loop.UseFixedStep(0.05);
    for (int i = 0; i < 4; ++i)
        f.loop.RunFrame();
    EXPECT_FLOAT_EQ(f.clock.DeltaTime(), 0.05f);
    // Four steps of 0.05 add up to 0.2 only within rounding, hence the tolerance.
    EXPECT_NEAR(f.clock.Time(), 0.2, 1e-9);
    EXPECT_EQ(f.clock.FrameCount(), 4);
    // A step of zero or less is refused with an exception, and the frames already run are not
    // affected.
    EXPECT_THROW(f.loop.UseFixedStep(0), std::invalid_argument);
    EXPECT_THROW(f.loop.UseFixedStep(-1), std::invalid_argument);
}

TEST(FrameLoop, RealTimeStepsFollowTheMonotonicClock)
{
    LoopFixture f;
    // The manual clock stands in for real time, so the test decides how much passes between
    // frames. 0.25 is the longest step allowed: a jump of 5000 ms arrives as 0.25 s.
    f.loop.UseRealTime(f.manual, 0.25);
    f.loop.RunFrame();
    // The first frame has no earlier reading to subtract, so it gets the default step.
    EXPECT_NEAR(f.clock.UnscaledDeltaTime(), engine::FrameLoop::kDefaultStep, 1e-6) << "first frame: one step";
    struct Case
    {
        int advanceMs;
        double delta;
    } const cases[] = {{20, 0.02}, {0, 0.0}, {5000, 0.25} /* a stall is capped */, {33, 0.033}};
    for (const auto& c : cases) {
        f.manual.Advance(std::chrono::milliseconds(c.advanceMs));
        f.loop.RunFrame();
        EXPECT_NEAR(f.clock.UnscaledDeltaTime(), c.delta, 1e-6) << c.advanceMs;
    }
}

TEST(FrameLoop, AFailingPhaseDoesNotSkipTheRest)
{
    LoopFixture f;
    struct Failing final : engine::ITickable
    {
        void Tick() override { throw std::runtime_error("tick failed"); }
    };
    engine::Container broken;
    broken.BindSingle<Failing>().TickOrder(0);
    broken.Initialize();
    // Replaces the fixture's container, which is why neither "tick -500" nor "tick 20000" shows up
    // below.
    f.loop.SetContainer(&broken);
    f.scenes.CreateObject("mover").AddComponent<Mover>(f.calls);

    std::vector<std::string> phases;
    // The handler is told the name of the failing phase. It is called once, and the phases after
    // Tick still run.
    f.loop.SetExceptionHandler([&](std::exception_ptr, std::string_view phase) { phases.emplace_back(phase); });
    f.loop.RunFrame();
    EXPECT_EQ(phases, (std::vector<std::string>{"Tick"}));
    EXPECT_EQ(f.calls, (Calls{"update", "late update", "render"}));

    // Without a handler the fault comes out once the frame is done.
    f.loop.SetExceptionHandler({});
    f.calls.clear();
    EXPECT_THROW(f.loop.RunFrame(), std::runtime_error);
    // The list was cleared before the call, so it proves that update, late update and render all
    // ran before the exception left RunFrame.
    EXPECT_EQ(f.calls, (Calls{"update", "late update", "render"}));
}

TEST(FrameLoop, EndOfFrameWorkQueuedAtEndOfFrameWaitsAFrame)
{
    LoopFixture f;
    // Removes the render hook so that the expected lists hold only ticks and end-of-frame work.
    f.loop.SetRenderHook({});
    f.loop.AtEndOfFrame([&] {
        f.calls.push_back("first");
        // Queued while the queue is being worked through. A loop that went on until the queue was
        // empty would run "second" in the same frame, and work that queues itself again would
        // never let the frame end.
        f.loop.AtEndOfFrame([&] { f.calls.push_back("second"); });
    });
    f.loop.RunFrame();
    // Marks the border between the two frames in the list of calls.
    f.calls.push_back("|");
    f.loop.RunFrame();
    EXPECT_EQ(f.calls, (Calls{"tick -500", "tick 20000", "first", "|", "tick -500", "tick 20000", "second"}));
}

TEST(FrameLoop, SceneContainersTickAfterTheProjectOne)
{
    LoopFixture f;
    f.loop.SetRenderHook({});
    // Records its name and then runs an optional action, which lets a test change the loop in the
    // middle of a tick.
    struct Named final : engine::ITickable
    {
        Named(Calls& c, std::string n, std::function<void()> then = {}) : calls(c), name(std::move(n)), after(then) {}
        void Tick() override
        {
            calls.push_back(name);
            if (after) after();
        }
        Calls& calls;
        std::string name;
        std::function<void()> after;
    };
    engine::Container first, second;
    first.BindSingle<Named, Named>([&](engine::Resolver&) {
        // Removes the second container while the loop is still ticking the first. The loop has to
        // cope with a list of containers that shrinks during the pass.
        return std::make_unique<Named>(f.calls, "scene one", [&] { f.loop.RemoveContainer(second); });
    });
    second.BindSingle<Named, Named>([&](engine::Resolver&) { return std::make_unique<Named>(f.calls, "scene two"); });
    first.Initialize();
    second.Initialize();
    // The order of adding decides the order of ticking, so "scene one" gets its turn before "scene
    // two" could.
    f.loop.AddContainer(first);
    f.loop.AddContainer(second);
    f.loop.RunFrame();
    f.loop.RunFrame();
    EXPECT_EQ(f.calls, (Calls{"tick -500", "tick 20000", "scene one", "tick -500", "tick 20000", "scene one"}))
        << "removed during the first tick, before its turn";
}

TEST(FrameLoop, AFrameCannotRunInsideAFrame)
{
    LoopFixture f;
    bool threw = false;
    // End-of-frame work runs inside RunFrame, so the call within it is a nested one and must throw
    // std::logic_error.
    f.loop.AtEndOfFrame([&] {
        try {
            f.loop.RunFrame();
        } catch (const std::logic_error&) {
            threw = true;
        }
    });
    f.loop.RunFrame();
    EXPECT_TRUE(threw);
    // The refused inner call is not counted as a frame.
    EXPECT_EQ(f.loop.FramesRun(), 1);
    f.loop.RunFrame(); // and the loop is still usable
    EXPECT_EQ(f.loop.FramesRun(), 2);
}

/*
 * Pins down which callbacks a component gets, in what order and in which frame, as objects are
 * created, switched, destroyed or fail. Recorder components write each callback into the fixture's
 * shared call list; a test acts on the scene, runs frames and compares what Take returns, which
 * holds only the calls since the previous Take. The order within a frame is starts, updates, late
 * updates, then deferred destruction. Later tests change the scene from inside callbacks, throw
 * from them, and tie a coroutine's wait to a component's life.
 */
#include <gtest/gtest.h>

#include <stdexcept>

#include "SceneFixture.hpp"
#include "engine/tasks/Delay.hpp"
#include "engine/tasks/Scheduler.hpp"
#include "engine/time/Clocks.hpp"

using engine::SceneObject;
using scenetest::Calls;
using scenetest::Recorder;
using scenetest::SceneFixture;

namespace {

/// One step of a case and the calls it must produce, in order.
struct Step
{
    // Steps of a case act on the same fixture one after another, so a step relies on the state
    // left by those before it.
    std::function<void(SceneFixture&)> act;
    // Empty means the step must cause no call at all, which is checked just as strictly.
    Calls expected;
};

struct Case
{
    const char* name;
    std::vector<Step> steps;
};

// Lets a later step reach an object made in an earlier one, as the steps share no locals. The
// result of Find is dereferenced unchecked, so the path must exist; "p/c" is the child c of p.
SceneObject& Obj(SceneFixture& f, const char* path)
{
    return *f.scene.Find(path);
}

} // namespace

TEST(ComponentLifecycle, CallOrderTable)
{
    auto frame = [](SceneFixture& f) { f.Frame(); };
    const Case cases[] = {
        {"added to an active object",
         {{[](SceneFixture& f) { f.Record(f.scene.CreateObject("o"), "a"); }, {"a.Awake", "a.OnEnable"}},
          {frame, {"a.Start", "a.Update", "a.LateUpdate"}},
          {frame, {"a.Update", "a.LateUpdate"}}}},
        {"added to an inactive object wakes on activation",
         {{[](SceneFixture& f) {
               auto& o = f.scene.CreateObject("o");
               // Must come before Record: on an active object the component would wake as soon as
               // it is added.
               o.SetActive(false);
               f.Record(o, "a");
           },
           {}},
          {frame, {}},
          {[](SceneFixture& f) { Obj(f, "o").SetActive(true); }, {"a.Awake", "a.OnEnable"}},
          {frame, {"a.Start", "a.Update", "a.LateUpdate"}}}},
        {"disabled before activation: Awake only, Start waits for enable",
         {{[](SceneFixture& f) {
               auto& o = f.scene.CreateObject("o");
               o.SetActive(false);
               // Switched off while the object is still inactive, so activation brings Awake but
               // no OnEnable. Start then waits for the first frame after enabling, not for the
               // first after Awake.
               f.Record(o, "a").SetEnabled(false);
               o.SetActive(true);
           },
           {"a.Awake"}},
          {frame, {}},
          {[](SceneFixture& f) { Obj(f, "o").GetComponent<Recorder>()->SetEnabled(true); }, {"a.OnEnable"}},
          {frame, {"a.Start", "a.Update", "a.LateUpdate"}}}},
        {"parent deactivation reaches children, without a second Awake or Start",
         {{[](SceneFixture& f) {
               auto& p = f.scene.CreateObject("p");
               f.Record(p, "p");
               f.Record(p.AddChild("c"), "c");
               // Lets both components start first, and Take drops those calls. The last frame of
               // this case then proves that reactivation brings no second Start.
               f.Frame();
               f.Take();
               p.SetActive(false);
           },
           {"p.OnDisable", "c.OnDisable"}},
          {frame, {}},
          {[](SceneFixture& f) { Obj(f, "p").SetActive(true); }, {"p.OnEnable", "c.OnEnable"}},
          {frame, {"p.Update", "c.Update", "p.LateUpdate", "c.LateUpdate"}}}},
        {"an inactive child stays asleep when its parent activates",
         {{[](SceneFixture& f) {
               auto& p = f.scene.CreateObject("p");
               p.SetActive(false);
               auto& c = p.AddChild("c");
               // The child's own flag is off, so activating the parent does not make it active; it
               // needs its own SetActive.
               c.SetActive(false);
               f.Record(c, "c");
               p.SetActive(true);
           },
           {}},
          {[](SceneFixture& f) { Obj(f, "p/c").SetActive(true); }, {"c.Awake", "c.OnEnable"}}}},
        {"deferred destroy: no more updates, callbacks at end of frame",
         {{[](SceneFixture& f) {
               f.Record(f.scene.CreateObject("o"), "a");
               f.Frame();
               f.Take();
               // Only marks the object: this step logs nothing, and the next frame skips its
               // updates and runs the destroy callbacks.
               Obj(f, "o").Destroy();
           },
           {}},
          {frame, {"a.OnDisable", "a.OnDestroy"}}}},
        {"destroying a subtree disables all before destroying any",
         {{[](SceneFixture& f) {
               auto& p = f.scene.CreateObject("p");
               f.Record(p, "p");
               f.Record(p.AddChild("c"), "c");
               // Drops the waking calls, leaving only those caused by the destruction.
               f.Take();
               p.DestroyImmediate();
           },
           {"p.OnDisable", "c.OnDisable", "p.OnDestroy", "c.OnDestroy"}}}},
        {"a component that never woke gets no OnDestroy",
         {{[](SceneFixture& f) {
               auto& o = f.scene.CreateObject("o");
               o.SetActive(false);
               f.Record(o, "a");
               // Never active, so never awake: neither OnDisable nor OnDestroy has an Awake to
               // answer.
               o.DestroyImmediate();
           },
           {}}}},
        {"destroying a disabled component only calls OnDestroy",
         {{[](SceneFixture& f) {
               auto& a = f.Record(f.scene.CreateObject("o"), "a");
               a.SetEnabled(false);
               // The OnDisable from switching off is dropped here; destruction must not bring a
               // second one.
               f.Take();
               a.DestroyImmediate();
           },
           {"a.OnDestroy"}}}},
        {"a template wakes only once the whole tree exists",
         {{[](SceneFixture& f) {
               // The builder runs while the tree is asleep, which is why "built" precedes each
               // Awake. Waking then goes from the root down, with Awake and OnEnable of a before
               // those of b.
               f.scenes.Instantiate("t", [&f](SceneObject& root) {
                   auto& a = f.Record(root, "a");
                   // Runs inside a's Awake, after "a.Awake" is logged, and looks for a child that
                   // the builder adds only after setting this callback.
                   a.onAwake = [&f](Recorder& self) {
                       const SceneObject* child = self.Object().FindChild("child");
                       const bool seesChild = child && child->GetComponent<Recorder>();
                       f.calls.push_back(seesChild ? "a sees child" : "a alone");
                   };
                   f.Record(root.AddChild("child"), "b");
                   f.calls.push_back("built");
               });
           },
           {"built", "a.Awake", "a sees child", "a.OnEnable", "b.Awake", "b.OnEnable"}}}},
        {"unloading a scene destroys what is in it",
         {{[](SceneFixture& f) {
               f.Record(f.scene.CreateObject("o"), "a");
               f.Take();
               // Takes effect at once: the callbacks are expected in this step, without a frame in
               // between.
               f.scenes.UnloadScene("Main");
           },
           {"a.OnDisable", "a.OnDestroy"}}}},
    };
    for (const auto& c : cases) {
        // A new fixture for each case, so leftover objects cannot add calls to the next one.
        SceneFixture f;
        for (std::size_t i = 0; i < c.steps.size(); ++i) {
            c.steps[i].act(f);
            EXPECT_EQ(f.Take(), c.steps[i].expected) << c.name << ", step " << i;
        }
    }
}

TEST(ComponentLifecycle, ComponentsAddedMidFrameStartNextFrame)
{
    SceneFixture f;
    auto& host = f.Record(f.scene.CreateObject("host"), "host");
    auto& other = f.scene.CreateObject("other");
    host.onUpdate = [&](Recorder&) {
        // The check keeps the second frame from adding another Recorder.
        if (!other.GetComponent<Recorder>()) f.Record(other, "late");
    };
    f.Frame();
    // No Take after setup, so host's waking calls are included. The late one wakes at once inside
    // host's Update, but gets no LateUpdate in this frame because it has not started.
    EXPECT_EQ(f.Take(), (Calls{"host.Awake", "host.OnEnable", "host.Start", "host.Update", "late.Awake",
                               "late.OnEnable", "host.LateUpdate"}));
    f.Frame();
    // The pending Start runs before any Update, so late.Start comes ahead of host.Update although
    // host was made first.
    EXPECT_EQ(f.Take(), (Calls{"late.Start", "host.Update", "late.Update", "host.LateUpdate", "late.LateUpdate"}));
}

TEST(ComponentLifecycle, ComponentsAddedDuringStartStartThatFrame)
{
    SceneFixture f;
    auto& host = f.Record(f.scene.CreateObject("host"), "host");
    // Added while the starts are being run, the new component is picked up by that same pass and
    // so takes part in the whole frame. Being in Start, this happens only once.
    host.onStart = [&](Recorder& self) { f.Record(self.Object(), "spawned"); };
    f.Take();
    f.Frame();
    EXPECT_EQ(f.Take(), (Calls{"host.Start", "spawned.Awake", "spawned.OnEnable", "spawned.Start", "host.Update",
                               "spawned.Update", "host.LateUpdate", "spawned.LateUpdate"}));
}

TEST(ComponentLifecycle, DestroyDuringUpdate)
{
    struct Case
    {
        const char* name;
        bool immediate;
        bool self;
        // Deferred destruction puts OnDisable and OnDestroy after the last LateUpdate, immediate
        // destruction puts them right inside a's Update. Either way the target gets no further
        // Update or LateUpdate in that frame.
        Calls expected;
    } const cases[] = {
        {"deferred, a later one", false, false, {"a.Update", "a.LateUpdate", "b.OnDisable", "b.OnDestroy"}},
        {"immediate, a later one", true, false, {"a.Update", "b.OnDisable", "b.OnDestroy", "a.LateUpdate"}},
        {"deferred, itself", false, true, {"a.Update", "b.Update", "b.LateUpdate", "a.OnDisable", "a.OnDestroy"}},
        {"immediate, itself", true, true, {"a.Update", "a.OnDisable", "a.OnDestroy", "b.Update", "b.LateUpdate"}},
    };
    for (const auto& c : cases) {
        SceneFixture f;
        auto& a = f.Record(f.scene.CreateObject("a"), "a");
        auto& b = f.Record(f.scene.CreateObject("b"), "b");
        // Gets the waking and Start calls out of the way, so that the expected lists hold a single
        // ordinary frame.
        f.Frame();
        f.Take();
        // A Ref turns empty when its component is destroyed, so it can be tested afterwards where
        // a plain pointer would dangle.
        engine::Ref<Recorder> target = c.self ? &a : &b;
        a.onUpdate = [&, target](Recorder&) {
            // When b was the target, a lives on and updates again in the last frame, where the Ref
            // is already empty.
            if (!target) return;
            if (c.immediate)
                target->DestroyImmediate();
            else
                target->Destroy();
        };
        f.Frame();
        EXPECT_EQ(f.Take(), c.expected) << c.name;
        EXPECT_FALSE(target) << c.name;
        f.Frame(); // the lists are still sound
    }
}

TEST(ComponentLifecycle, ManyAddsAndDestroysDuringOneUpdate)
{
    SceneFixture f;
    auto& spawner = f.Record(f.scene.CreateObject("spawner"), "spawner");
    std::vector<engine::Ref<SceneObject>> spawned;
    // Each frame destroys the 200 objects of the frame before and makes 200 more while the update
    // loop is running, so the lists shrink and grow under it.
    spawner.onUpdate = [&](Recorder&) {
        for (auto& r : spawned)
            if (r) r->DestroyImmediate();
        spawned.clear();
        for (int i = 0; i < 200; ++i) {
            auto& o = f.scene.CreateObject("s");
            f.Record(o, "s");
            spawned.emplace_back(o);
        }
    };
    for (int i = 0; i < 5; ++i)
        f.Frame();
    // The spawner plus the last 200; a higher number would mean that destroyed objects had stayed
    // behind.
    EXPECT_EQ(f.scene.RootCount(), 201u);
    // Counts the update list separately from the scene's roots, so entries of destroyed components
    // would show here.
    EXPECT_EQ(f.scenes.UpdatingCount(), 201u);
}

TEST(ComponentLifecycle, ComponentsWithoutUpdateLeaveTheFrameLists)
{
    // Overrides neither Update nor LateUpdate, so there is nothing for a frame to call.
    struct Idle : engine::Component
    {};
    SceneFixture f;
    for (int i = 0; i < 10; ++i)
        f.scene.CreateObject("idle").AddComponent<Idle>();
    f.Record(f.scene.CreateObject("busy"), "busy");
    // Before the first frame all are listed, 10 idle and 1 busy; that frame then drops the idle
    // ones.
    EXPECT_EQ(f.scenes.UpdatingCount(), 11u);
    f.Frame();
    EXPECT_EQ(f.scenes.UpdatingCount(), 1u);
}

// A component with nothing to do for a while leaves the frame's lists and comes back when it has work again:
// never called twice in a frame, never called again once it is going.
TEST(ComponentLifecycle, APausedUpdateIsSkippedUntilResumedFromTheNextFrame)
{
    // Counts its calls and pauses itself from inside them while idle is set. The
    // using-declarations make the two resume methods callable from the test and from the waker.
    struct Timer : engine::Component
    {
        int updates = 0, lateUpdates = 0;
        bool idle = false;
        void Update() override
        {
            ++updates;
            if (idle) PauseUpdates();
        }
        void LateUpdate() override
        {
            ++lateUpdates;
            if (idle) PauseLateUpdates();
        }
        using engine::Component::ResumeLateUpdates;
        using engine::Component::ResumeUpdates;
    };
    SceneFixture f;
    auto& timer = f.scene.CreateObject("timer").AddComponent<Timer>();
    auto& waker = f.Record(f.scene.CreateObject("waker"), "waker");
    f.Frame();
    EXPECT_EQ(timer.updates, 1);
    timer.idle = true;
    // The second frame still calls both methods, which then pause; the third calls neither, so
    // both counts stop at 2.
    f.Frame();
    f.Frame();
    EXPECT_EQ(timer.updates, 2) << "paused in its second frame, skipped in the third";
    EXPECT_EQ(timer.lateUpdates, 2);
    EXPECT_EQ(f.scenes.UpdatingCount(), 1u) << "only the waker";

    // Resumed from another component's Update in the middle of the frame's loop: called from the next frame on.
    timer.idle = false;
    // The waker was made after the timer, so the update loop is already under way when this runs.
    // The late loop starts only after it, which is why LateUpdate comes back in this same frame
    // and Update one frame later.
    waker.onUpdate = [&](Recorder&) {
        timer.ResumeUpdates();
        timer.ResumeUpdates(); // listed already: still once a frame
        timer.ResumeLateUpdates();
    };
    f.Frame();
    EXPECT_EQ(timer.updates, 2) << "not in the frame it was resumed in";
    EXPECT_EQ(timer.lateUpdates, 3) << "the late list's loop had not begun";
    // Stops the resuming, so the next frame shows that the timer stays listed by itself.
    waker.onUpdate = nullptr;
    f.Frame();
    EXPECT_EQ(timer.updates, 3);
    EXPECT_EQ(timer.lateUpdates, 4);

    // Resumed on its way out, it is not called, and its destruction takes it off the list again.
    timer.idle = true;
    // Calls both methods once more and takes the timer off both lists again, so the ResumeUpdates
    // below really puts it back while its destruction is pending.
    f.Frame();
    // Taken before Destroy, because the timer reference must not be used once the frame has ended
    // its life.
    engine::Ref<engine::Component> gone(&timer);
    timer.Destroy();
    timer.ResumeUpdates();
    f.Frame();
    EXPECT_FALSE(gone);
    EXPECT_EQ(f.scenes.UpdatingCount(), 1u);
    f.Frame(); // the lists are still sound
}

TEST(ComponentLifecycle, ExceptionsGoToTheHandlerAndTheFrameGoesOn)
{
    SceneFixture f;
    std::vector<std::string> faults;
    // The handler is given the exception and the name of the callback that threw; the message can
    // be read only by rethrowing.
    f.scenes.SetExceptionHandler([&](std::exception_ptr e, std::string_view where) {
        try {
            std::rethrow_exception(e);
        } catch (const std::exception& ex) {
            faults.push_back(std::string(where) + ": " + ex.what());
        }
    });
    auto& bad = f.Record(f.scene.CreateObject("bad"), "bad");
    bad.onUpdate = [](Recorder&) { throw std::runtime_error("boom"); };
    f.Record(f.scene.CreateObject("good"), "good");
    f.Take();
    f.Frame();
    EXPECT_EQ(faults, (std::vector<std::string>{"Update: boom"}));
    // The throwing Update is logged before it fails, and bad still gets its LateUpdate: a fault in
    // Update does not switch a component off, unlike one in Start.
    EXPECT_EQ(f.Take(),
              (Calls{"bad.Start", "good.Start", "bad.Update", "good.Update", "bad.LateUpdate", "good.LateUpdate"}));
}

TEST(ComponentLifecycle, AComponentWhoseStartFailedIsSwitchedOffAndNeverUpdatesOnItsHalfMadeState)
{
    SceneFixture f;
    std::vector<std::string> faults;
    f.scenes.SetExceptionHandler([&](std::exception_ptr, std::string_view where) { faults.emplace_back(where); });
    auto& bad = f.Record(f.scene.CreateObject("bad"), "bad");
    bad.onStart = [](Recorder&) { throw std::runtime_error("no storage"); };
    f.Record(f.scene.CreateObject("good"), "good");
    f.Take();
    f.Frame();
    // The second frame shows that the failed Start is not tried again: one fault in total, and
    // only good goes on updating.
    f.Frame();
    EXPECT_EQ(faults, (std::vector<std::string>{"Start"}));
    EXPECT_FALSE(bad.Enabled());
    // bad.OnDisable directly follows the failed Start, before good has started, so bad is off
    // before any update could reach it.
    EXPECT_EQ(f.Take(), (Calls{"bad.Start", "bad.OnDisable", "good.Start", "good.Update", "good.LateUpdate",
                               "good.Update", "good.LateUpdate"}));
}

TEST(ComponentLifecycle, WithoutHandlerExceptionsPropagate)
{
    SceneFixture f;
    auto& bad = f.Record(f.scene.CreateObject("bad"), "bad");
    bad.onUpdate = [](Recorder&) { throw std::runtime_error("boom"); };
    // With no handler set, the exception leaves Update and reaches the caller.
    EXPECT_THROW(f.scenes.Update(), std::runtime_error);
    bad.onUpdate = nullptr;
    f.Frame(); // still usable
    // LateUpdate as the last call shows that the next frame ran through to its late updates.
    EXPECT_EQ(f.calls.back(), "bad.LateUpdate");
}

TEST(ComponentLifecycle, FailedTemplateLeavesNothingBehind)
{
    SceneFixture f;
    EXPECT_THROW(f.scenes.Instantiate("t",
                                      [&](SceneObject& root) {
                                          // The component is already on the root when the builder
                                          // throws. As waking waits for the builder to finish, it
                                          // never had Awake and so gets no OnDestroy either.
                                          f.Record(root, "a");
                                          throw std::runtime_error("bad template");
                                      }),
                 std::runtime_error);
    EXPECT_EQ(f.scene.RootCount(), 0u);
    EXPECT_TRUE(f.calls.empty());
    // A start still queued for the discarded component would show up in this frame.
    f.Frame();
    EXPECT_TRUE(f.calls.empty());
}

TEST(ComponentLifecycle, AThrowingCallbackStillLetsADestroyFinish)
{
    SceneFixture f;
    auto& p = f.scene.CreateObject("p");
    auto& bad = f.Record(p, "bad");
    bad.onDestroy = [](Recorder&) { throw std::runtime_error("OnDestroy failed"); };
    f.Record(p.AddChild("c"), "c");
    // Held to prove that the child is really gone, not merely that its callbacks ran.
    engine::Ref<Recorder> child = p.Child(0).GetComponent<Recorder>();
    f.Take();

    // The throw comes from the parent's OnDestroy, the first of the two, so the child's would be
    // skipped if the exception broke off the destruction.
    EXPECT_THROW(p.DestroyImmediate(), std::runtime_error) << "the fault still comes out";
    EXPECT_EQ(f.Take(), (Calls{"bad.OnDisable", "c.OnDisable", "bad.OnDestroy", "c.OnDestroy"}))
        << "and every other callback ran";
    EXPECT_EQ(f.scene.RootCount(), 0u);
    EXPECT_FALSE(child);

    // The same fault again, now met while a whole scene is being unloaded.
    auto& again = f.Record(f.scene.CreateObject("again"), "again");
    again.onDestroy = [](Recorder&) { throw std::runtime_error("OnDestroy failed"); };
    EXPECT_THROW(f.scenes.UnloadScene("Main"), std::runtime_error);
    EXPECT_EQ(f.scenes.SceneCount(), 0u) << "the scene is gone all the same";
}

TEST(ComponentLifecycle, WaitsOnTheDestroyTokenEndWithTheComponent)
{
    engine::FrameClock clock;
    // This clock is never moved forward, so the ten minutes cannot pass and only cancellation can
    // end the wait.
    engine::ManualClock manual;
    engine::MainThreadScheduler scheduler(clock, manual);
    engine::SchedulerScope scope(scheduler);
    SceneFixture f;
    auto& r = f.Record(f.scene.CreateObject("o"), "r");
    std::string outcome = "waiting";
    // The coroutine reaches outcome through the lambda's captures, which live in the lambda object
    // and not in the coroutine. The lambda must therefore outlive the task, as it does by being
    // declared first.
    auto wait = [&](engine::CancellationToken token) -> engine::Task<> {
        try {
            co_await engine::Delay(std::chrono::minutes(10), token);
            outcome = "done";
        } catch (const engine::OperationCanceledException&) {
            outcome = "cancelled";
        }
    };
    engine::Task<> task = wait(r.DestroyCancellationToken());
    // Kept apart from the component, since r cannot be asked for its token after DestroyImmediate.
    engine::CancellationToken token = r.DestroyCancellationToken();
    // Logged after the Recorder's own entry, this notes the token's state while OnDestroy is still
    // running.
    r.onDestroy = [&](Recorder&) { f.calls.push_back(token.IsCancellationRequested() ? "late" : "not yet"); };
    r.Object().DestroyImmediate();
    // Lets the cancelled wait resume and set outcome before it is checked.
    scheduler.Pump();
    EXPECT_EQ(outcome, "cancelled");
    EXPECT_TRUE(token.IsCancellationRequested());
    EXPECT_EQ(f.calls.back(), "not yet") << "OnDestroy runs before the token is cancelled";
}

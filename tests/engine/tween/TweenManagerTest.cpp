/*
 * Steps a TweenManager by hand and checks the values, callbacks and handles of its tweens. A tween
 * reads its start through a getter, writes through a setter, and moves only when Update is called
 * with a scaled and an unscaled delta. Handles configure and control a tween and read as inactive
 * once it has gone. Sequences take over tweens and play them on one timeline. The last tests cover
 * callbacks that create tweens in the middle of a call, and the reuse of freed slots.
 */
#include "engine/tween/TweenManager.hpp"

#include <functional>
#include <stdexcept>
#include <string>
#include <vector>

#include <gtest/gtest.h>

using namespace engine;

namespace {

/// A float to animate and the manager that animates it, stepped in exact frames.
struct TweenFixture : ::testing::Test
{
    TweenManager tweens;
    float value = 0;
    std::vector<std::string> log;

    TweenerHandle<float> ValueTo(float end, float duration)
    {
        // The getter and setter point back into the fixture, so tweens made here all share the one
        // value; a test that needs two independent values makes its own.
        return tweens.To<float>([this] { return value; }, [this](const float& v) { value = v; }, end, duration);
    }
    // Feeds the same delta as scaled and unscaled time; tests that need them to differ call Update
    // directly.
    void Step(float dt, int frames = 1)
    {
        for (int i = 0; i < frames; ++i)
            tweens.Update(dt, dt);
    }
    auto Note(std::string s)
    {
        // The text is copied into the callback, which may run long after Note has returned.
        return [this, s] { log.push_back(s); };
    }
};

} // namespace

TEST_F(TweenFixture, PlaysAfterDelayWithCallbacksInOrder)
{
    auto h = ValueTo(10, 1);
    // OnStart waits for the delay to pass, not for the first update. Reaching the end then kills
    // the tween by itself, so "kill" follows "complete" without a call to Kill.
    h.SetEase(Ease::Linear).SetDelay(0.5f).OnStart(Note("start")).OnComplete(Note("complete")).OnKill(Note("kill"));
    Step(0.25f);
    EXPECT_FLOAT_EQ(value, 0);
    EXPECT_TRUE(log.empty());
    Step(0.5f); // 0.25 s past the delay
    EXPECT_FLOAT_EQ(value, 2.5f);
    EXPECT_EQ(log, std::vector<std::string>{"start"});
    // The step overshoots the end by 0.25 s, and the value must stop at 10.
    Step(1.0f);
    EXPECT_FLOAT_EQ(value, 10);
    EXPECT_EQ(log, (std::vector<std::string>{"start", "complete", "kill"}));
    EXPECT_FALSE(h.IsActive());
}

TEST_F(TweenFixture, LoopTypes)
{
    // Each row makes one step into a three-second run of three loops, so a single update may cross
    // several loop ends. Yoyo runs the second loop backwards: at 1.25 s it is a quarter of the way
    // back, 7.5, and the third loop ends at 10. Incremental starts each loop where the last one
    // ended: 10 + 5 = 15 at 1.5 s.
    struct Case
    {
        LoopType type;
        float at, expected;
    } const cases[] = {
        {LoopType::Restart, 0.5f, 5},      {LoopType::Restart, 1.5f, 5},      {LoopType::Restart, 2.25f, 2.5f},
        {LoopType::Yoyo, 1.25f, 7.5f},     {LoopType::Yoyo, 2.5f, 5},         {LoopType::Yoyo, 3.0f, 10},
        {LoopType::Incremental, 1.5f, 15}, {LoopType::Incremental, 3.0f, 30},
    };
    for (auto const& c : cases) {
        value = 0;
        auto h = ValueTo(10, 1);
        h.SetEase(Ease::Linear).SetLoops(3, c.type);
        Step(c.at);
        EXPECT_NEAR(value, c.expected, 1e-4f) << static_cast<int>(c.type) << " at " << c.at;
        h.Kill();
        Step(0);
    }
}

TEST_F(TweenFixture, EndlessLoopsReportEachStep)
{
    int steps = 0;
    auto h = ValueTo(1, 0.5f);
    h.SetLoops(-1).OnStepComplete([&] { ++steps; });
    // The extra frame past 2.5 s keeps float error in the sum from leaving the fifth loop just
    // short of its end.
    Step(0.1f, 26); // 2.6 s: five loops done
    EXPECT_EQ(steps, 5);
    EXPECT_TRUE(h.IsPlaying());
    h.Complete(); // has no effect on endless tweens
    EXPECT_TRUE(h.IsActive());
}

TEST_F(TweenFixture, SequenceTimeline)
{
    float a = 0, b = 0;
    auto ta = tweens.To<float>([&] { return a; }, [&](const float& v) { a = v; }, 1, 1);
    auto tb = tweens.To<float>([&] { return b; }, [&](const float& v) { b = v; }, 1, 1);
    ta.SetEase(Ease::Linear);
    tb.SetEase(Ease::Linear);
    auto seq = tweens.NewSequence();
    // The timeline is ta from 0 to 1, a gap to 1.5, the callback at 1.5, then tb to 2.5. Callbacks
    // take no time, and the one inserted at 0.25 does not move the end.
    seq.Append(ta)
        .AppendInterval(0.5f)
        .AppendCallback(Note("after-interval"))
        .Append(tb)
        .InsertCallback(0.25f, Note("at-0.25"));
    seq.SetId("Seq").OnComplete(Note("done"));
    EXPECT_FLOAT_EQ(seq.Duration(), 2.5f);

    Step(0.5f);
    EXPECT_FLOAT_EQ(a, 0.5f);
    EXPECT_FLOAT_EQ(b, 0);
    EXPECT_EQ(log, std::vector<std::string>{"at-0.25"});
    // This step jumps over the end of ta at 1.0, which must still be written its final value.
    Step(1.5f); // t = 2.0: b halfway
    EXPECT_FLOAT_EQ(a, 1);
    EXPECT_FLOAT_EQ(b, 0.5f);
    EXPECT_EQ(log, (std::vector<std::string>{"at-0.25", "after-interval"}));
    Step(10);
    EXPECT_FLOAT_EQ(b, 1);
    EXPECT_EQ(log, (std::vector<std::string>{"at-0.25", "after-interval", "done"}));
    EXPECT_FALSE(ta.IsActive()) << "members end with their sequence";
}

TEST_F(TweenFixture, SequenceJoinAndInsertShareStart)
{
    float a = 0, b = 0;
    auto ta = tweens.To<float>([&] { return a; }, [&](const float& v) { a = v; }, 2, 2);
    auto tb = tweens.To<float>([&] { return b; }, [&](const float& v) { b = v; }, 1, 1);
    ta.SetEase(Ease::Linear);
    tb.SetEase(Ease::Linear);
    auto seq = tweens.NewSequence();
    // Join starts tb together with ta at 1.0, not after it. ta is the longer and ends at 3, which
    // sets the duration; at 1.5 s ta is a quarter through its 2 units and tb half through its 1,
    // so both read 0.5.
    seq.AppendInterval(1).Append(ta).Join(tb);
    Step(1.5f);
    EXPECT_FLOAT_EQ(a, 0.5f);
    EXPECT_FLOAT_EQ(b, 0.5f);
    EXPECT_FLOAT_EQ(seq.Duration(), 3);
}

TEST_F(TweenFixture, SequenceLoopsRestartMembersAndCallbacks)
{
    auto t = ValueTo(10, 1);
    t.SetEase(Ease::Linear);
    auto seq = tweens.NewSequence();
    seq.InsertCallback(0, Note("begin")).Append(t).SetLoops(2);
    Step(0.5f);
    EXPECT_FLOAT_EQ(value, 5);
    // At 1.25 s the member is 0.25 s into its second run and starts again from 0, not from the 10
    // it had reached. The callback at time 0 fires once per loop.
    Step(0.75f); // into the second loop
    EXPECT_FLOAT_EQ(value, 2.5f);
    EXPECT_EQ(log, (std::vector<std::string>{"begin", "begin"}));
}

TEST_F(TweenFixture, KillByIdAndHandlesReadGone)
{
    auto h1 = ValueTo(1, 1);
    auto h2 = ValueTo(1, 1);
    h1.SetId("A").OnComplete(Note("complete")).OnKill(Note("kill"));
    h2.SetId("B");
    EXPECT_TRUE(tweens.IsTweening("A"));
    // The result is the number of tweens killed. Without the complete flag the tween stops where
    // it is, so "complete" is missing from the log below.
    EXPECT_EQ(tweens.Kill("A"), 1);
    EXPECT_FALSE(h1.IsActive());
    EXPECT_FALSE(tweens.IsTweening("A"));
    EXPECT_TRUE(h2.IsActive());
    EXPECT_EQ(log, std::vector<std::string>{"kill"});
    Step(0.1f);
    // A new tween may reuse the slot; the old handle must not see it.
    auto h3 = ValueTo(2, 1);
    EXPECT_FALSE(h1.IsActive());
    EXPECT_TRUE(h3.IsActive());
    h1.Kill();
    EXPECT_TRUE(h3.IsActive());
}

TEST_F(TweenFixture, KillWithCompleteShowsEnd)
{
    auto h = ValueTo(10, 1);
    h.SetId("K").OnComplete(Note("complete"));
    Step(0.1f);
    // The second argument jumps the tween to its end and runs OnComplete before it goes.
    tweens.Kill("K", true);
    EXPECT_FLOAT_EQ(value, 10);
    EXPECT_EQ(log, std::vector<std::string>{"complete"});
}

TEST_F(TweenFixture, LinkedTweenEndsQuietlyWhenOwnerGoesAndPausesWhileInactive)
{
    bool alive = true, active = true;
    auto h = ValueTo(10, 1);
    h.SetEase(Ease::Linear)
        .SetLink([&] { return alive; }, [&] { return active; }, LinkBehaviour::PauseOnDisable)
        .OnComplete(Note("complete"));
    Step(0.5f);
    active = false;
    Step(0.25f);
    EXPECT_FLOAT_EQ(value, 5) << "holds still while its owner is inactive";
    active = true;
    Step(0.25f);
    EXPECT_FLOAT_EQ(value, 7.5f);
    // A full second would carry the value to 10 and fire OnComplete. The owner must be checked
    // before the setter runs, because the setter may write into something that has gone.
    alive = false;
    Step(1);
    EXPECT_FLOAT_EQ(value, 7.5f);
    EXPECT_FALSE(h.IsActive());
    EXPECT_TRUE(log.empty());
}

TEST_F(TweenFixture, UnscaledAndTimeScale)
{
    auto scaled = ValueTo(10, 1);
    scaled.SetEase(Ease::Linear);
    float other = 0;
    auto unscaled = tweens.To<float>([&] { return other; }, [&](const float& v) { other = v; }, 10, 1);
    unscaled.SetEase(Ease::Linear).SetUpdate(true);
    // The first delta is scaled time and the second unscaled; SetUpdate(true) makes a tween follow
    // the second.
    tweens.Update(0.0f, 0.5f); // game paused
    EXPECT_FLOAT_EQ(value, 0);
    EXPECT_FLOAT_EQ(other, 5);
    // The tween's own scale multiplies its delta: 0.25 * 2 is half of its one second.
    scaled.SetTimeScale(2);
    tweens.Update(0.25f, 0.25f);
    EXPECT_FLOAT_EQ(value, 5);
}

TEST_F(TweenFixture, SpeedBasedAndRelativeAndFrom)
{
    value = 2;
    auto h = ValueTo(8, 4); // 4 units a second over 6 units
    // With SetSpeedBased the second argument of ValueTo is a speed: from 2 to 8 at 4 a second
    // takes 1.5 s, so 0.75 s is half way, at 5.
    h.SetEase(Ease::Linear).SetSpeedBased();
    Step(0.75f);
    EXPECT_FLOAT_EQ(value, 5);
    EXPECT_FLOAT_EQ(h.Duration(), 1.5f);
    h.Kill();

    value = 1;
    // The end counts as an offset from the start, so the tween runs from 1 to 1 + 2 = 3.
    ValueTo(2, 1).SetRelative().SetEase(Ease::Linear);
    Step(1);
    EXPECT_FLOAT_EQ(value, 3);

    value = 4;
    // The tween runs from 10 to the value held at the time of the call, 4, and the 0 given to
    // ValueTo plays no part: half way is 7, not 5.
    ValueTo(0, 1).From(10).SetEase(Ease::Linear);
    EXPECT_FLOAT_EQ(value, 10) << "From jumps at once";
    Step(0.5f);
    EXPECT_FLOAT_EQ(value, 7);
}

TEST_F(TweenFixture, PunchSwingsAndReturns)
{
    Vec3 scale{1, 1, 1};
    auto h =
        tweens.Punch<Vec3>([&] { return scale; }, [&](const Vec3& v) { scale = v; }, {0.3f, 0.3f, 0.3f}, 1.0f, 10, 1);
    // Without this the finished punch would be removed, and IsComplete and Restart below would
    // have nothing to act on.
    h.SetAutoKill(false);
    float maxSeen = 1, minSeen = 1;
    // 110 frames of 0.01 s run past the one-second end, so the resting value is sampled too.
    for (int i = 0; i < 110; ++i) {
        Step(0.01f);
        maxSeen = std::max(maxSeen, scale.x);
        minSeen = std::min(minSeen, scale.x);
    }
    EXPECT_GT(maxSeen, 1.15f);
    EXPECT_LE(maxSeen, 1.3f + 1e-4f);
    EXPECT_LT(minSeen, 1.0f);
    EXPECT_NEAR(scale.x, 1, 1e-5f);
    EXPECT_TRUE(h.IsComplete());
    h.Restart(); // a finished punch that is kept can play again
    Step(0.01f);
    EXPECT_NE(scale.x, 1);
}

TEST_F(TweenFixture, ShakeIsRepeatableForASeedAndEndsWhereItStarted)
{
    auto run = [&](std::uint32_t seed) {
        Vec3 p{};
        std::vector<float> xs;
        tweens.Shake([&] { return p; }, [&](const Vec3& v) { p = v; }, 0.5f, {1, 1, 0}, 10, 90, true, seed);
        for (int i = 0; i < 10; ++i) {
            Step(0.05f);
            xs.push_back(p.x);
        }
        EXPECT_NEAR(p.x, 0, 1e-5f);
        return xs;
    };
    // The sampled positions must match exactly, with no tolerance, so the motion may depend only
    // on the seed and the steps.
    EXPECT_EQ(run(7), run(7));
    EXPECT_NE(run(7), run(8));
}

TEST_F(TweenFixture, CatmullRomPathPassesThroughWaypoints)
{
    Vec3 p{0, 0, 0};
    // The path starts at the current position, with the two waypoints after it. By symmetry the
    // first waypoint lies half way along, so linear easing reaches it at 0.5 s; that check is
    // looser than the one at the end.
    auto h = tweens.Path([&] { return p; }, [&](const Vec3& v) { p = v; }, {{1, 1, 0}, {2, 0, 0}}, 1,
                         PathType::CatmullRom, 10);
    h.SetEase(Ease::Linear);
    Step(0.5f);
    EXPECT_NEAR(p.x, 1, 0.05f);
    EXPECT_NEAR(p.y, 1, 0.05f);
    Step(0.5f);
    EXPECT_NEAR(p.x, 2, 1e-5f);
    EXPECT_NEAR(p.y, 0, 1e-5f);
}

TEST_F(TweenFixture, SafeModeEndsAFailingTweenAndReports)
{
    std::vector<std::string> warnings;
    tweens.SetWarningHandler([&](const std::string& w) { warnings.push_back(w); });
    auto bad = tweens.To<float>([] { return 0.0f; }, [](const float&) { throw std::runtime_error("gone"); }, 1, 1);
    bad.SetId("Bad");
    auto good = ValueTo(1, 1);
    // Outside safe mode the setter's exception passes through Update to the caller. The tween
    // stays in the manager, so the next step meets it again, this time in safe mode.
    EXPECT_THROW(Step(0.1f), std::runtime_error);
    tweens.SetSafeMode(true);
    Step(0.1f);
    EXPECT_FALSE(bad.IsActive());
    EXPECT_TRUE(good.IsActive());
    ASSERT_EQ(warnings.size(), 1u);
    EXPECT_NE(warnings[0].find("Bad"), std::string::npos);
}

TEST_F(TweenFixture, TweenMadeInACallbackStartsNextFrame)
{
    TweenerHandle<float> second;
    ValueTo(1, 0.1f).OnComplete([&] { second = ValueTo(5, 1); });
    // The first tween ends half way through this step. The remaining 0.1 s is not handed to the
    // new tween, so the value is still exactly 1.
    Step(0.2f);
    EXPECT_FLOAT_EQ(value, 1);
    EXPECT_TRUE(second.IsActive());
    Step(0.5f);
    EXPECT_GT(value, 1);
}

TEST_F(TweenFixture, NestedTweensAreDrivenOnlyBySequence)
{
    auto t = ValueTo(1, 1);
    auto seq = tweens.NewSequence();
    seq.Append(t);
    t.Kill(); // refused: the sequence owns it
    EXPECT_TRUE(t.IsActive());
    // A tween can belong to a sequence only once, since two places on a timeline would both drive
    // it.
    EXPECT_THROW(seq.Append(t), std::invalid_argument);
    seq.Kill();
    EXPECT_FALSE(t.IsActive());
}

TEST_F(TweenFixture, TweensMadeByKillOrCompleteCallbacksAreNotTouchedByThatCall)
{
    // "When this one finishes, start the next": bulk kills and completes must survive callbacks that add tweens.
    struct Case
    {
        const char* name;
        std::function<int(TweenManager&)> act;
    } const cases[] = {
        {"Kill with complete", [](TweenManager& m) { return m.Kill("A", true); }},
        {"Complete", [](TweenManager& m) { return m.Complete("A"); }},
        {"KillAll",
         [](TweenManager& m) {
             // The result of KillAll is not used, so this row supplies the 2 that the shared check
             // expects.
             m.KillAll(true);
             return 2;
         }},
    };
    for (const auto& c : cases) {
        // Clears the 80 tweens that the previous row left playing, so they are not counted or
        // completed in this one.
        tweens.KillAll();
        Step(0.1f);
        std::vector<TweenerHandle<float>> next;
        for (int i = 0; i < 2; ++i)
            ValueTo(1, 1).SetId("A").OnComplete([&] {
                // Two callbacks adding 40 tweens each make the manager's list grow while the bulk
                // call is still at work. The new tweens carry no id and must all be left playing.
                for (int k = 0; k < 40; ++k)
                    next.push_back(ValueTo(2, 1));
            });
        EXPECT_EQ(c.act(tweens), 2) << c.name;
        ASSERT_EQ(next.size(), 80u) << c.name;
        for (const auto& h : next)
            EXPECT_TRUE(h.IsPlaying()) << c.name;
    }
}

TEST_F(TweenFixture, ASequenceKilledBeforeItsFirstFrameFreesEachMemberOnce)
{
    // Members still wait in the top-level list until the next update; the kill must not free them twice.
    auto member = ValueTo(1, 1);
    auto seq = tweens.NewSequence();
    seq.Append(member);
    seq.Kill();
    Step(0.1f);
    EXPECT_EQ(tweens.ActiveCount(), 0u);
    auto a = ValueTo(2, 1), b = ValueTo(3, 1);
    // A slot freed twice would be handed out twice, and both handles would then name the same
    // tween.
    EXPECT_NE(a, b);
    EXPECT_TRUE(a.IsActive());
    EXPECT_TRUE(b.IsActive());
    EXPECT_EQ(tweens.ActiveCount(), 2u);
}

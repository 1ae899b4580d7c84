/*
 * Checks three input helpers: a sliding average, a query for recent input and a test for the
 * pointer being over UI. The last two are asked through static functions, so their tests mind what
 * is left behind: one unloads its scenes at the end, the other resets the helper before and after.
 * Input is queued as events and takes effect at the next frame, which the tests step by hand.
 */
#include "core/input/InputProbes.hpp"

#include <gtest/gtest.h>

#include "engine/input/Input.hpp"
#include "engine/log/MemorySink.hpp"
#include "engine/render/Screen.hpp"
#include "engine/scene/SceneManager.hpp"
#include "engine/time/Clocks.hpp"
#include "engine/ui/Canvas.hpp"
#include "engine/ui/UiBuilder.hpp"
#include "engine/ui/UiSystem.hpp"
#include "engine/ui/events/EventSystem.hpp"

namespace {

engine::InputEvent Event(engine::InputEvent::Kind kind, engine::Vec2 position = {}, engine::KeyCode key = {},
                         int64_t finger = 0)
{
    engine::InputEvent e;
    e.Type = kind;
    e.Position = position;
    e.Key = key;
    e.FingerId = finger;
    return e;
}

using QMX::Core::InputHelper;
using QMX::Core::RecentInputTracker;
using QMX::Core::SlidingAverageVector2;

TEST(SlidingAverageVector2, MeanOverTheWholeWindow)
{
    SlidingAverageVector2 avg(5);
    avg.PushValue({1, 0});
    avg.PushValue({2, 0});
    // Slots not yet filled count as zero: (1 + 2) / 5 = 0.6, not 1.5. Five more pushes then drive
    // both early values out of the window.
    EXPECT_FLOAT_EQ(avg.GetSmoothedValue().x, 0.6f);
    for (int i = 0; i < 5; ++i)
        avg.PushValue({10, 5});
    EXPECT_FLOAT_EQ(avg.GetSmoothedValue().x, 10);
    EXPECT_FLOAT_EQ(avg.GetSmoothedValue().y, 5);
    avg.Reset();
    EXPECT_FLOAT_EQ(avg.GetSmoothedValue().x, 0);
    EXPECT_THROW(SlidingAverageVector2(0), std::invalid_argument);
}

TEST(RecentInputTracker, RecentMeansWithinTheSpan)
{
    // This must come before the tracker is created, because the query throws while there is none
    // to answer it.
    EXPECT_THROW(RecentInputTracker::HadRecentInput(0.5), std::logic_error);
    engine::SceneManager scenes;
    engine::Input input;
    engine::FrameClock frames;
    scenes.CreateScene("BootstrapScene").CreateObject("Tracker").AddComponent<RecentInputTracker>(input, frames);
    // The clock moves first and the queued events are taken in next, so the tracker's update sees
    // this frame's input at this frame's time.
    auto frame = [&](double dt) {
        frames.Advance(dt);
        input.BeginFrame();
        scenes.Update();
    };
    frame(10.0);
    input.Queue(Event(engine::InputEvent::Kind::KeyDown, {}, engine::KeyCode::Space));
    frame(0); // held at 10.0
    input.Queue(Event(engine::InputEvent::Kind::KeyUp, {}, engine::KeyCode::Space));
    frame(0.3);
    EXPECT_TRUE(RecentInputTracker::HadRecentInput(0.5));
    // The time is now 10.6, which is 0.6 after the key was last held. The release at 10.3 does not
    // restart the span; if it did, the answer would still be true.
    frame(0.3);
    EXPECT_FALSE(RecentInputTracker::HadRecentInput(0.5));
    // scenes is declared before input and frames and so is destroyed after them. Unloading here
    // ends the tracker while the objects it was given still exist.
    scenes.UnloadAll();
}

struct Pointer : ::testing::Test
{
    engine::SceneManager scenes;
    engine::UiSystem ui;
    engine::Input input;
    engine::EventSystem events{input};
    engine::FrameClock frames;

    void SetUp() override
    {
        InputHelper::ResetForTests();
        engine::Screen::SetSize(640, 360);
        input.SetScreenSize(640, 360);
        engine::UiBuilder canvas = engine::UiBuilder::NewCanvas(scenes.CreateScene("Ui"), "Canvas");
        // The anchors stretch the button over the right half of the screen, x from 320 to 640. A
        // finger at 500, 180 is on it; the mouse, never moved, is not.
        canvas.AddButton("Button", "OK", [] {}).Anchors({0.5f, 0}, {1, 1}).Size({0, 0}).Position({0, 0});
    }
    void TearDown() override { InputHelper::ResetForTests(); }
    // Events are processed last, after the input has been taken in and the UI laid out for the
    // same frame.
    void Frame()
    {
        frames.Advance(1.0 / 60);
        input.BeginFrame();
        ui.Update(1.0f / 60);
        events.Process(frames.Time());
    }
};

TEST_F(Pointer, AFingerLiftedThisFrameKeepsThePreviousAnswer)
{
    Frame();
    EXPECT_FALSE(InputHelper::IsPointerOverUI(input, events, frames)) << "the mouse is away from the button";
    input.Queue(Event(engine::InputEvent::Kind::FingerDown, {500, 180}, {}, 1));
    Frame();
    EXPECT_TRUE(InputHelper::IsPointerOverUI(input, events, frames));
    input.Queue(Event(engine::InputEvent::Kind::FingerUp, {500, 180}, {}, 1));
    Frame();
    // A lifted finger is still listed for one frame, in its Ended phase. During that frame the
    // earlier answer stands; in the next one the touch is gone and the answer turns false.
    ASSERT_EQ(input.TouchCount(), 1);
    EXPECT_EQ(input.GetTouch(0).Phase, engine::TouchPhase::Ended);
    EXPECT_TRUE(InputHelper::IsPointerOverUI(input, events, frames));
    Frame();
    EXPECT_FALSE(InputHelper::IsPointerOverUI(input, events, frames)) << "the finger has gone";
}

TEST_F(Pointer, EvaluatedOncePerFrame)
{
    // With this flag on, an evaluation writes a log line, so counting lines counts evaluations.
    // The second call in the same frame must be answered from the first one's result.
    InputHelper::DebugPointerState = true;
    engine::ScopedMemorySink log;
    Frame();
    InputHelper::IsPointerOverUI(input, events, frames);
    InputHelper::IsPointerOverUI(input, events, frames);
    int lines = 0;
    for (const auto& e : log->Events())
        lines += e.Message.starts_with("Pointer state: ");
    EXPECT_EQ(lines, 1);
}

} // namespace

/*
 * Drives Input frame by frame and checks presses, releases, touches and scrolling. Events come in
 * two ways: the injector and Queue leave them waiting until BeginFrame takes them, while Apply
 * acts in the current frame. A press and a release of the same button are spread over two frames
 * even when they arrive together, so polling code sees both. The tests therefore depend on the
 * exact number of BeginFrame calls.
 */
#include "engine/input/Input.hpp"
#include "engine/input/InputInjector.hpp"

#include <functional>

#include <gtest/gtest.h>

using namespace engine;

namespace {

// input comes first because inject is built on it.
struct InputFixture : ::testing::Test
{
    Input input;
    InputInjector inject{input};
};

} // namespace

TEST_F(InputFixture, ClickShowsPressThenReleaseOnConsecutiveFrames)
{
    inject.Tap({100, 50});
    input.BeginFrame();
    EXPECT_TRUE(input.GetMouseButtonDown(0));
    EXPECT_TRUE(input.GetMouseButton(0));
    EXPECT_FALSE(input.GetMouseButtonUp(0));
    EXPECT_EQ(input.MousePosition(), (Vec2{100, 50}));
    input.BeginFrame();
    EXPECT_FALSE(input.GetMouseButtonDown(0));
    EXPECT_FALSE(input.GetMouseButton(0));
    EXPECT_TRUE(input.GetMouseButtonUp(0));
    // By the third frame both events are used up and the release mark is gone.
    input.BeginFrame();
    EXPECT_FALSE(input.GetMouseButtonUp(0));
    EXPECT_FALSE(input.HasQueued());
}

TEST_F(InputFixture, PressAndReleaseInsideOneFrameAreNotLost)
{
    input.BeginFrame();
    InputEvent down;
    down.Type = InputEvent::Kind::MouseDown;
    InputEvent up = down;
    up.Type = InputEvent::Kind::MouseUp;
    input.Apply(down);
    input.Apply(up);
    EXPECT_TRUE(input.GetMouseButtonDown(0));
    // The release arrived in the frame of the press and was held back; this call lets it through.
    input.BeginFrame();
    EXPECT_TRUE(input.GetMouseButtonUp(0));

    InputEvent bad = down;
    bad.Button = 7;
    input.Apply(bad); // an unknown button is ignored, not an out-of-range write
    EXPECT_FALSE(input.GetMouseButton(7));
}

TEST_F(InputFixture, TouchTapPhases)
{
    input.SetTouchSupported(true);
    inject.Tap({10, 20});
    input.BeginFrame();
    ASSERT_EQ(input.TouchCount(), 1);
    EXPECT_EQ(input.GetTouch(0).Phase, TouchPhase::Began);
    input.BeginFrame();
    ASSERT_EQ(input.TouchCount(), 1);
    EXPECT_EQ(input.GetTouch(0).Phase, TouchPhase::Ended);
    input.BeginFrame();
    EXPECT_EQ(input.TouchCount(), 0);
}

TEST_F(InputFixture, DragMovesInStepsWithDeltas)
{
    input.SetTouchSupported(true);
    // 30 pixels in 3 steps make 10 per frame, so x reads 10, 20 and 30; with the press before and
    // the release after, the drag lasts five frames.
    inject.Drag({0, 0}, {30, 0}, 3);
    input.BeginFrame();
    EXPECT_EQ(input.GetTouch(0).Phase, TouchPhase::Began);
    for (int i = 1; i <= 3; ++i) {
        input.BeginFrame();
        ASSERT_EQ(input.TouchCount(), 1);
        EXPECT_EQ(input.GetTouch(0).Phase, TouchPhase::Moved);
        EXPECT_FLOAT_EQ(input.GetTouch(0).DeltaPosition.x, 10);
        EXPECT_FLOAT_EQ(input.GetTouch(0).Position.x, 10.0f * i);
    }
    input.BeginFrame();
    EXPECT_EQ(input.GetTouch(0).Phase, TouchPhase::Ended);
}

TEST_F(InputFixture, PinchSpreadsTwoFingers)
{
    input.SetTouchSupported(true);
    input.SetScreenSize(1000, 1000);
    inject.Pinch({500, 500}, 100, 300, 2);
    input.BeginFrame();
    // The first frame puts the fingers down 100 apart, the second takes them to 200, halfway to
    // 300. The zoom term below is then 40000 / 10000 - 1 = 3.
    input.BeginFrame();
    ASSERT_EQ(input.TouchCount(), 2);
    const Touch& a = input.GetTouch(0);
    const Touch& b = input.GetTouch(1);
    const Vec2 now = a.Position - b.Position;
    const Vec2 before = (a.Position - a.DeltaPosition) - (b.Position - b.DeltaPosition);
    EXPECT_FLOAT_EQ(now.Length(), 200);
    EXPECT_GT(now.SqrLength() / before.SqrLength() - 1, 0) << "spreading the fingers zooms in";
}

TEST_F(InputFixture, KeysScrollAndQuietFrames)
{
    inject.Key(KeyCode::BackQuote);
    inject.Scroll(2);
    input.BeginFrame();
    EXPECT_TRUE(input.GetKeyDown(KeyCode::BackQuote));
    EXPECT_TRUE(input.GetKey(KeyCode::BackQuote));
    // The axis is a tenth of the scroll amount: 2 becomes 0.2.
    EXPECT_FLOAT_EQ(input.GetAxis("Mouse ScrollWheel"), 0.2f);
    EXPECT_EQ(input.LastInputFrame(), input.Frame());
    input.BeginFrame();
    EXPECT_TRUE(input.GetKeyUp(KeyCode::BackQuote));
    InputEvent press;
    press.Type = InputEvent::Kind::KeyDown;
    press.Key = KeyCode::A;
    input.Apply(press);
    // Ends the frame of the press while the key stays held, so that the repeat meets a held key
    // with no fresh press mark.
    input.BeginFrame();
    input.Apply(press); // key repeat while held is no new press
    EXPECT_FALSE(input.GetKeyDown(KeyCode::A));
    EXPECT_TRUE(input.GetKey(KeyCode::A));
    input.BeginFrame();
    EXPECT_FLOAT_EQ(input.GetAxis("Mouse ScrollWheel"), 0);
    input.BeginFrame();
    EXPECT_LT(input.LastInputFrame(), input.Frame());
}

TEST_F(InputFixture, PressReleasePressInsideOneFrameKeepsTheirOrder)
{
    // A hitch can pack a quick double press into one frame; the second press must not be lost.
    using K = InputEvent::Kind;
    struct Case
    {
        const char* name;
        K down, up;
        std::function<bool()> pressed, released, held;
    } const cases[] = {
        {"mouse", K::MouseDown, K::MouseUp, [&] { return input.GetMouseButtonDown(0); },
         [&] { return input.GetMouseButtonUp(0); }, [&] { return input.GetMouseButton(0); }},
        {"key", K::KeyDown, K::KeyUp, [&] { return input.GetKeyDown(KeyCode::Space); },
         [&] { return input.GetKeyUp(KeyCode::Space); }, [&] { return input.GetKey(KeyCode::Space); }},
        {"finger", K::FingerDown, K::FingerUp,
         [&] { return input.TouchCount() == 1 && input.GetTouch(0).Phase == TouchPhase::Began; },
         [&] { return input.TouchCount() == 1 && input.GetTouch(0).Phase == TouchPhase::Ended; },
         [&] { return input.TouchCount() == 1; }},
    };
    for (const auto& c : cases) {
        input.BeginFrame();
        input.BeginFrame();
        // Frame by frame this gives: pressed, released, pressed again, held. The second press
        // waits behind the release instead of merging with the first.
        for (K kind : {c.down, c.up, c.down}) {
            InputEvent e;
            e.Type = kind;
            // Key and FingerId are filled in for all kinds so that one loop serves the three
            // devices.
            e.Key = KeyCode::Space;
            e.FingerId = 3;
            input.Apply(e);
        }
        EXPECT_TRUE(c.pressed()) << c.name;
        input.BeginFrame();
        EXPECT_TRUE(c.released()) << c.name;
        input.BeginFrame();
        EXPECT_TRUE(c.pressed()) << c.name << ": the second press";
        input.BeginFrame();
        EXPECT_TRUE(c.held()) << c.name << ": still held";
        // Releases the device again: one frame shows the release, the next clears it, and the next
        // case starts from rest.
        InputEvent up;
        up.Type = c.up;
        up.Key = KeyCode::Space;
        up.FingerId = 3;
        input.Apply(up);
        input.BeginFrame();
        input.BeginFrame();
    }
}

TEST_F(InputFixture, AMouseThatSendsEventsIsPresentAndFingersDoNotMakeOne)
{
    // A headless run starts without a mouse; injected taps must still reach the UI.
    input.SetMousePresent(false);
    InputEvent finger;
    finger.Type = InputEvent::Kind::FingerDown;
    input.Queue(finger);
    input.BeginFrame();
    EXPECT_FALSE(input.MousePresent());
    // Touch support is not switched on by this test, and the tap arrives as mouse events; the
    // finger alone left MousePresent false.
    inject.Tap({10, 10});
    input.BeginFrame();
    EXPECT_TRUE(input.MousePresent());
}

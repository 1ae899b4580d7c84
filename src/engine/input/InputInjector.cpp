/*
 * Turns whole gestures into InputEvents and queues them on the Input, whose BeginFrame applies
 * them when their frame comes. Frame 0 is the next BeginFrame, and events for the same frame apply
 * in the order they are sent here.
 */
#include "engine/input/InputInjector.hpp"

#include <algorithm>

namespace engine {
namespace {

// Button and FingerId keep their defaults of 0, so a tap uses the primary button or finger 0.
InputEvent At(InputEvent::Kind kind, Vec2 p)
{
    InputEvent e;
    e.Type = kind;
    e.Position = p;
    return e;
}

} // namespace

void InputInjector::Tap(Vec2 position, int atFrame)
{
    using K = InputEvent::Kind;
    // Read when the call is made, not when the events run; turning touch on later does not change
    // gestures already queued.
    if (input_.TouchSupported()) {
        InputEvent down = At(K::FingerDown, position), up = At(K::FingerUp, position);
        Send(down, atFrame);
        Send(up, atFrame + 1);
        return;
    }
    Send(At(K::MouseMove, position), atFrame);
    Send(At(K::MouseDown, position), atFrame);
    Send(At(K::MouseUp, position), atFrame + 1);
}

// With frames = 4 and atFrame = 0 the press is on frame 0, the moves on 1 to 4 at a quarter of the
// way each, and the release on 5.
void InputInjector::Drag(Vec2 from, Vec2 to, int frames, int button, int atFrame)
{
    using K = InputEvent::Kind;
    // At least one step, which also keeps the division below from dividing by zero.
    frames = std::max(frames, 1);
    const bool touch = input_.TouchSupported();
    auto ev = [&](K mouseKind, K touchKind, Vec2 p) {
        InputEvent e = At(touch ? touchKind : mouseKind, p);
        e.Button = button;
        return e;
    };
    // Places the mouse before the press. For touch, Input ignores a move of a finger that is not
    // down.
    Send(ev(K::MouseMove, K::FingerMove, from), atFrame);
    Send(ev(K::MouseDown, K::FingerDown, from), atFrame);
    for (int i = 1; i <= frames; ++i)
        Send(ev(K::MouseMove, K::FingerMove, Vec2::Lerp(from, to, static_cast<float>(i) / frames)), atFrame + i);
    Send(ev(K::MouseUp, K::FingerUp, to), atFrame + frames + 1);
}

// Sends fingers even when touch is off. Finger 0 is also the one Tap and Drag use, so such
// gestures should not overlap.
void InputInjector::Pinch(Vec2 center, float startDistance, float endDistance, int frames, int atFrame)
{
    using K = InputEvent::Kind;
    frames = std::max(frames, 1);
    auto fingers = [&](float d, K kind, int frame) {
        // Each finger sits half the distance from the centre: centre (100, 50) and distance 40
        // give (80, 50) and (120, 50).
        InputEvent a = At(kind, center - Vec2{d / 2, 0}), b = At(kind, center + Vec2{d / 2, 0});
        a.FingerId = 0;
        b.FingerId = 1;
        Send(a, frame);
        Send(b, frame);
    };
    fingers(startDistance, K::FingerDown, atFrame);
    for (int i = 1; i <= frames; ++i)
        fingers(startDistance + (endDistance - startDistance) * static_cast<float>(i) / frames, K::FingerMove,
                atFrame + i);
    fingers(endDistance, K::FingerUp, atFrame + frames + 1);
}

void InputInjector::Scroll(float notches, int atFrame)
{
    InputEvent e;
    e.Type = InputEvent::Kind::Scroll;
    e.Scroll = {0, notches};
    Send(e, atFrame);
}

void InputInjector::Key(KeyCode key, int atFrame)
{
    InputEvent down;
    down.Type = InputEvent::Kind::KeyDown;
    down.Key = key;
    InputEvent up = down;
    up.Type = InputEvent::Kind::KeyUp;
    Send(down, atFrame);
    // The release waits a frame, so the key reads as held for one whole frame.
    Send(up, atFrame + 1);
}

// The whole text arrives in one frame, without any key presses.
void InputInjector::Type(std::string text, int atFrame)
{
    InputEvent e;
    e.Type = InputEvent::Kind::Text;
    e.Text = std::move(text);
    Send(e, atFrame);
}

void InputInjector::MoveMouse(Vec2 position, int atFrame)
{
    Send(At(InputEvent::Kind::MouseMove, position), atFrame);
}

} // namespace engine

#pragma once
/// Scripts player input for tests and demos: taps, drags, pinches, scrolls and keys over coming frames.

#include "engine/input/Input.hpp"

namespace engine {

class InputInjector
{
public:
    explicit InputInjector(Input& input) : input_(input) {}

    /// A click of the primary button (or a finger tap when touch is on) at `position`, starting next frame.
    void Tap(Vec2 position, int atFrame = 0);
    /// Press at `from`, move in equal steps over `frames` frames to `to`, release the frame after.
    void Drag(Vec2 from, Vec2 to, int frames, int button = 0, int atFrame = 0);
    /// Two fingers about `center`, their distance going from `startDistance` to `endDistance` over `frames`.
    void Pinch(Vec2 center, float startDistance, float endDistance, int frames, int atFrame = 0);
    void Scroll(float notches, int atFrame = 0);
    void Key(KeyCode key, int atFrame = 0);
    void Type(std::string text, int atFrame = 0);
    void MoveMouse(Vec2 position, int atFrame = 0);

private:
    void Send(InputEvent e, int atFrame) { input_.Queue(std::move(e), atFrame); }
    Input& input_;
};

} // namespace engine

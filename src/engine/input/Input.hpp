#pragma once
/// One frame's view of mouse, touches and keyboard, fed by the window driver or a test's injector.
/// Screen positions are pixels with the origin at the bottom-left corner, y up.

#include <array>
#include <bitset>
#include <cstdint>
#include <string>
#include <vector>

#include "engine/input/KeyCode.hpp"
#include "engine/math/Vector.hpp"

namespace engine {

enum class TouchPhase : std::uint8_t
{
    Began,
    Moved,
    Stationary,
    Ended,
    Canceled,
};

struct Touch
{
    std::int64_t FingerId = 0;
    Vec2 Position;
    Vec2 DeltaPosition; // since the last frame
    TouchPhase Phase = TouchPhase::Began;
};

/// What a driver or an injector reports; applied in order.
struct InputEvent
{
    enum class Kind : std::uint8_t
    {
        MouseMove,
        MouseDown,
        MouseUp,
        Scroll,
        FingerDown,
        FingerMove,
        FingerUp,
        KeyDown,
        KeyUp,
        Text,
    };
    Kind Type = Kind::MouseMove;
    Vec2 Position;  // mouse and finger events
    Vec2 Scroll;    // wheel notches (y up = away from the player)
    int Button = 0; // 0 primary, 1 secondary, 2 middle
    std::int64_t FingerId = 0;
    KeyCode Key = KeyCode::None;
    std::string Text; // typed text, UTF-8
};

class Input
{
public:
    static constexpr int kMouseButtons = 3;

    /// Starts a frame: last frame's presses and releases are over, ended touches leave, due events apply.
    void BeginFrame();
    /// Applies an event now (drivers call this after BeginFrame, for the events of this frame).
    void Apply(const InputEvent& e);
    /// Applies an event at the start of a later frame (0 = the next BeginFrame).
    void Queue(InputEvent e, int framesFromNow = 0);
    bool HasQueued() const { return !queued_.empty(); }

    bool MousePresent() const { return mousePresent_; }
    void SetMousePresent(bool present) { mousePresent_ = present; }
    bool TouchSupported() const { return touchSupported_; }
    void SetTouchSupported(bool supported) { touchSupported_ = supported; }
    void SetScreenSize(int width, int height);
    int ScreenWidth() const { return width_; }
    int ScreenHeight() const { return height_; }

    Vec2 MousePosition() const { return mouse_; }
    bool GetMouseButton(int button) const;
    bool GetMouseButtonDown(int button) const;
    bool GetMouseButtonUp(int button) const;
    /// Wheel movement this frame in notches.
    Vec2 MouseScrollDelta() const { return scroll_; }
    /// The classic axis names: "Mouse ScrollWheel" (a tenth per notch), "Mouse X", "Mouse Y" (pixels this frame).
    float GetAxis(const std::string& name) const;

    int TouchCount() const { return static_cast<int>(touches_.size()); }
    const Touch& GetTouch(int index) const { return touches_.at(static_cast<std::size_t>(index)); }
    const std::vector<Touch>& Touches() const { return touches_; }

    bool GetKey(KeyCode k) const { return held_[Index(k)]; }
    bool GetKeyDown(KeyCode k) const { return down_[Index(k)]; }
    bool GetKeyUp(KeyCode k) const { return up_[Index(k)]; }
    bool AnyKeyDown() const { return down_.any() || mouseDownAny_; }
    /// Text typed this frame.
    const std::string& InputString() const { return text_; }
    /// Engine frame of the last press, touch or key, for "has the player been quiet" checks.
    std::int64_t LastInputFrame() const { return lastInputFrame_; }
    std::int64_t Frame() const { return frame_; }

private:
    static std::size_t Index(KeyCode k) { return static_cast<std::size_t>(k); }
    Touch* FindTouch(std::int64_t finger);
    void Touched() { lastInputFrame_ = frame_; }

    struct Pending
    {
        std::int64_t Frame;
        InputEvent Event;
    };

    std::int64_t frame_ = 0;
    std::int64_t lastInputFrame_ = -1;
    bool mousePresent_ = true;
    bool touchSupported_ = false;
    int width_ = 0, height_ = 0;

    Vec2 mouse_, mouseAtFrameStart_;
    Vec2 scroll_;
    std::array<bool, kMouseButtons> buttons_{}, buttonsDown_{}, buttonsUp_{};
    bool mouseDownAny_ = false;
    std::vector<Touch> touches_;
    std::bitset<static_cast<std::size_t>(KeyCode::Count)> held_, down_, up_;
    std::string text_;
    std::vector<Pending> queued_;
    std::vector<InputEvent> due_;
    // Buttons, keys and fingers with an event put off to the next frame: their later events this frame follow it.
    std::bitset<kMouseButtons> deferredButtons_;
    std::bitset<static_cast<std::size_t>(KeyCode::Count)> deferredKeys_;
    std::vector<std::int64_t> deferredFingers_;
};

} // namespace engine

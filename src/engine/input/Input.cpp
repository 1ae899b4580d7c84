#include "engine/input/Input.hpp"

#include <algorithm>

namespace engine {

void Input::SetScreenSize(int width, int height)
{
    width_ = width;
    height_ = height;
}

void Input::BeginFrame()
{
    ++frame_;
    buttonsDown_.fill(false);
    buttonsUp_.fill(false);
    mouseDownAny_ = false;
    down_.reset();
    up_.reset();
    scroll_ = {};
    text_.clear();
    mouseAtFrameStart_ = mouse_;
    deferredButtons_.reset();
    deferredKeys_.reset();
    deferredFingers_.clear();
    std::erase_if(touches_,
                  [](const Touch& t) { return t.Phase == TouchPhase::Ended || t.Phase == TouchPhase::Canceled; });
    for (auto& t : touches_) {
        t.Phase = TouchPhase::Stationary;
        t.DeltaPosition = {};
    }
    if (queued_.empty()) return;
    // Queued events whose frame has come apply now, in the order they were queued.
    due_.clear();
    std::erase_if(queued_, [this](Pending& p) {
        if (p.Frame > frame_) return false;
        due_.push_back(std::move(p.Event));
        return true;
    });
    for (const auto& e : due_)
        Apply(e);
}

void Input::Queue(InputEvent e, int framesFromNow)
{
    queued_.push_back({frame_ + 1 + std::max(framesFromNow, 0), std::move(e)});
}

Touch* Input::FindTouch(std::int64_t finger)
{
    for (auto& t : touches_)
        if (t.FingerId == finger) return &t;
    return nullptr;
}

void Input::Apply(const InputEvent& e)
{
    using K = InputEvent::Kind;
    const bool validButton = e.Button >= 0 && e.Button < kMouseButtons;
    const auto b = static_cast<std::size_t>(validButton ? e.Button : 0);
    const bool validKey = e.Key != KeyCode::None && e.Key < KeyCode::Count;
    const auto fingerDeferred = [&] {
        return std::find(deferredFingers_.begin(), deferredFingers_.end(), e.FingerId) != deferredFingers_.end();
    };
    // Puts the event off to the next frame, with everything that follows for the same button, key or finger.
    const auto defer = [&] {
        switch (e.Type) {
        case K::MouseDown:
        case K::MouseUp:
            deferredButtons_[b] = true;
            break;
        case K::KeyDown:
        case K::KeyUp:
            deferredKeys_[Index(e.Key)] = true;
            break;
        default:
            if (!fingerDeferred()) deferredFingers_.push_back(e.FingerId);
            break;
        }
        Queue(e);
    };
    switch (e.Type) {
    case K::MouseDown:
    case K::MouseUp:
        if (validButton && deferredButtons_[b]) return Queue(e);
        break;
    case K::KeyDown:
    case K::KeyUp:
        if (validKey && deferredKeys_[Index(e.Key)]) return Queue(e);
        break;
    case K::FingerDown:
    case K::FingerMove:
    case K::FingerUp:
        if (fingerDeferred()) return Queue(e);
        break;
    default:
        break;
    }
    // A mouse that sends events is there, also in a headless run that started without one.
    if (e.Type == K::MouseMove || e.Type == K::MouseDown || e.Type == K::MouseUp || e.Type == K::Scroll)
        mousePresent_ = true;
    switch (e.Type) {
    case K::MouseMove:
        mouse_ = e.Position;
        break;
    case K::MouseDown:
        mouse_ = e.Position;
        if (!validButton) break;
        if (buttonsUp_[b]) {
            // Released and pressed again in one frame: the new press shows next frame.
            defer();
            break;
        }
        if (!buttons_[b]) buttonsDown_[b] = mouseDownAny_ = true;
        buttons_[b] = true;
        Touched();
        break;
    case K::MouseUp:
        mouse_ = e.Position;
        if (!validButton || !buttons_[b]) break;
        if (buttonsDown_[b]) {
            // A click inside one frame still shows its press for a frame before the release.
            defer();
            break;
        }
        buttons_[b] = false;
        buttonsUp_[b] = true;
        break;
    case K::Scroll:
        scroll_ += e.Scroll;
        Touched();
        break;
    case K::FingerDown:
        if (Touch* t = FindTouch(e.FingerId)) {
            if (t->Phase == TouchPhase::Ended) defer(); // lifted this frame: the new touch starts next frame
            break;
        }
        touches_.push_back({e.FingerId, e.Position, {}, TouchPhase::Began});
        Touched();
        break;
    case K::FingerMove:
        if (Touch* t = FindTouch(e.FingerId); t && t->Phase != TouchPhase::Ended) {
            t->DeltaPosition += e.Position - t->Position;
            t->Position = e.Position;
            if (t->Phase != TouchPhase::Began) t->Phase = TouchPhase::Moved;
        }
        break;
    case K::FingerUp:
        if (Touch* t = FindTouch(e.FingerId)) {
            if (t->Phase == TouchPhase::Began) {
                // A tap inside one frame keeps its Began for a frame; it ends in the next.
                defer();
                break;
            }
            t->DeltaPosition += e.Position - t->Position;
            t->Position = e.Position;
            t->Phase = TouchPhase::Ended;
        }
        break;
    case K::KeyDown:
        if (!validKey) break;
        if (up_[Index(e.Key)]) {
            // Released and pressed again in one frame: the new press shows next frame, as with the mouse.
            defer();
            break;
        }
        if (!held_[Index(e.Key)]) down_[Index(e.Key)] = true;
        held_[Index(e.Key)] = true;
        Touched();
        break;
    case K::KeyUp:
        if (e.Key == KeyCode::None || e.Key >= KeyCode::Count || !held_[Index(e.Key)]) break;
        if (down_[Index(e.Key)]) {
            defer();
            break;
        }
        held_[Index(e.Key)] = false;
        up_[Index(e.Key)] = true;
        break;
    case K::Text:
        text_ += e.Text;
        break;
    }
}

bool Input::GetMouseButton(int button) const
{
    return button >= 0 && button < kMouseButtons && buttons_[static_cast<std::size_t>(button)];
}

bool Input::GetMouseButtonDown(int button) const
{
    return button >= 0 && button < kMouseButtons && buttonsDown_[static_cast<std::size_t>(button)];
}

bool Input::GetMouseButtonUp(int button) const
{
    return button >= 0 && button < kMouseButtons && buttonsUp_[static_cast<std::size_t>(button)];
}

float Input::GetAxis(const std::string& name) const
{
    if (name == "Mouse ScrollWheel") return scroll_.y * 0.1f;
    if (name == "Mouse X") return mouse_.x - mouseAtFrameStart_.x;
    if (name == "Mouse Y") return mouse_.y - mouseAtFrameStart_.y;
    return 0;
}

} // namespace engine

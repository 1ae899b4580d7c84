#pragma once
/// What an event handler is told about a pointer: where it is, what it pressed, drags and hits.

#include <cstdint>

#include "engine/math/Vector.hpp"
#include "engine/scene/Ref.hpp"
#include "engine/scene/SceneObject.hpp"

namespace engine {

class EventSystem;

struct RaycastResult
{
    Ref<SceneObject> Object;
    int SortingOrder = 0; // of the canvas (physics hits sort below every canvas)
    int Depth = 0;        // draw order within the canvas
    float Distance = 0;
    Vec2 ScreenPosition;
    Vec3 WorldPosition;
    bool IsUi = true;
    bool IsValid() const { return Object.IsAlive(); }
};

struct BaseEventData
{
    EventSystem* System = nullptr;
    bool Used = false;
    void Use() { Used = true; }
};

struct PointerEventData : BaseEventData
{
    enum class InputButton
    {
        Left = 0,
        Right = 1,
        Middle = 2,
    };
    std::int64_t PointerId = -1; // -1 the mouse, otherwise a finger
    InputButton Button = InputButton::Left;
    Vec2 Position;
    Vec2 Delta;
    Vec2 PressPosition;
    Vec2 ScrollDelta;
    RaycastResult PointerCurrentRaycast;
    RaycastResult PointerPressRaycast;
    Ref<SceneObject> PointerEnter;
    Ref<SceneObject> PointerPress;    // the object that took the press (click handler)
    Ref<SceneObject> RawPointerPress; // what was under the pointer at press
    Ref<SceneObject> PointerDrag;
    Ref<SceneObject> PointerClick;
    bool EligibleForClick = false;
    bool Dragging = false;
    bool UseDragThreshold = true;
    int ClickCount = 0;
    double ClickTime = 0;
    bool Pressed = false;
};

} // namespace engine

#pragma once
/// Turns the frame's mouse and touches into UI events: raycasts every raycaster, sorts the hits, and sends
/// enter/exit, down/up/click, drags past a threshold, scrolls and selection changes to the handlers.

#include <cstdint>
#include <functional>
#include <map>
#include <vector>

#include "engine/di/Ambient.hpp"
#include "engine/ui/events/EventInterfaces.hpp"

namespace engine {

class Input;

class EventSystem
{
public:
    explicit EventSystem(Input& input);
    EventSystem(const EventSystem&) = delete;
    EventSystem& operator=(const EventSystem&) = delete;

    /// Pixels a press must move before it becomes a drag.
    int PixelDragThreshold = 10;
    /// Seconds between presses that still count as one multi-click.
    float MultiClickTime = 0.3f;
    bool SendNavigationEvents = true;

    /// Processes this frame's input; call once per frame after input and the UI layout are up to date.
    void Process(double time = 0);

    /// Every hit under a screen point, front first.
    void RaycastAll(const PointerEventData& pointer, std::vector<RaycastResult>& out) const;
    /// Whether the pointer (-1 the mouse, or a finger id) is over a UI element.
    bool IsPointerOverGameObject(std::int64_t pointerId = -1) const;
    const PointerEventData* Pointer(std::int64_t pointerId) const;

    SceneObject* CurrentSelectedGameObject() const { return selected_.Get(); }
    void SetSelectedGameObject(SceneObject* object);
    Input& GetInput() const { return input_; }

    /// The system made last, or null.
    static EventSystem* Current();
    static bool ShouldStartDrag(Vec2 pressPos, Vec2 currentPos, float threshold, bool useDragThreshold);

private:
    void ProcessPointer(PointerEventData& data, bool pressed, bool released);
    void ProcessPress(PointerEventData& data, bool pressed, bool released);
    void ProcessDrag(PointerEventData& data);
    void HandlePointerExitAndEnter(PointerEventData& data, SceneObject* newEnter);
    void Deliver(PointerEventData& data);

    Input& input_;
    std::map<std::int64_t, PointerEventData> pointers_;
    std::map<std::int64_t, std::vector<Ref<SceneObject>>> hovered_;
    Ref<SceneObject> selected_;
    mutable std::vector<RaycastResult> hits_;
    double time_ = 0;
    Ambient<EventSystem> ambient_{*this}; // last, so current only while whole
};

} // namespace engine

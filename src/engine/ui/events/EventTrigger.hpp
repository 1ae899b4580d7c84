/*
 * Lets code subscribe to an object's events without writing a component class for them. Each
 * handler override forwards to Fire with its own type, and Fire calls the callbacks registered for
 * that type.
 */
#pragma once
/// Routes any pointer or selection event of its object to callbacks added from code.

#include <functional>
#include <vector>

#include "engine/scene/Component.hpp"
#include "engine/ui/events/EventInterfaces.hpp"

namespace engine {

// The numbers have gaps, so they don't work as indexes into a packed array.
enum class EventTriggerType
{
    PointerEnter = 0,
    PointerExit = 1,
    PointerDown = 2,
    PointerUp = 3,
    PointerClick = 4,
    Drag = 5,
    Scroll = 7,
    Select = 9,
    Deselect = 10,
    InitializePotentialDrag = 12,
    BeginDrag = 13,
    EndDrag = 14,
};

// Counts as a handler for each interface listed here, even with no listeners. The upward search
// for a handler therefore stops at this object: a trigger added only for PointerEnter also takes
// drags and scrolls that a parent would have received.
class EventTrigger final : public Component,
                           public IPointerEnterHandler,
                           public IPointerExitHandler,
                           public IPointerDownHandler,
                           public IPointerUpHandler,
                           public IPointerClickHandler,
                           public IInitializePotentialDragHandler,
                           public IBeginDragHandler,
                           public IDragHandler,
                           public IEndDragHandler,
                           public IScrollHandler,
                           public ISelectHandler,
                           public IDeselectHandler
{
public:
    using Callback = std::function<void(BaseEventData&)>;
    // The same callback added twice is called twice. For pointer types the argument is really a
    // PointerEventData, reachable with static_cast; Select and Deselect carry a plain
    // BaseEventData when sent by EventSystem.
    void AddListener(EventTriggerType type, Callback callback);
    void RemoveAll(EventTriggerType type);
    // Counts entries of all types together, including empty callbacks.
    std::size_t ListenerCount() const { return entries_.size(); }

    void OnPointerEnter(PointerEventData& e) override { Fire(EventTriggerType::PointerEnter, e); }
    void OnPointerExit(PointerEventData& e) override { Fire(EventTriggerType::PointerExit, e); }
    void OnPointerDown(PointerEventData& e) override { Fire(EventTriggerType::PointerDown, e); }
    void OnPointerUp(PointerEventData& e) override { Fire(EventTriggerType::PointerUp, e); }
    void OnPointerClick(PointerEventData& e) override { Fire(EventTriggerType::PointerClick, e); }
    void OnInitializePotentialDrag(PointerEventData& e) override { Fire(EventTriggerType::InitializePotentialDrag, e); }
    void OnBeginDrag(PointerEventData& e) override { Fire(EventTriggerType::BeginDrag, e); }
    void OnDrag(PointerEventData& e) override { Fire(EventTriggerType::Drag, e); }
    void OnEndDrag(PointerEventData& e) override { Fire(EventTriggerType::EndDrag, e); }
    void OnScroll(PointerEventData& e) override { Fire(EventTriggerType::Scroll, e); }
    void OnSelect(BaseEventData& e) override { Fire(EventTriggerType::Select, e); }
    void OnDeselect(BaseEventData& e) override { Fire(EventTriggerType::Deselect, e); }

private:
    void Fire(EventTriggerType type, BaseEventData& e);
    std::vector<std::pair<EventTriggerType, Callback>> entries_;
};

} // namespace engine

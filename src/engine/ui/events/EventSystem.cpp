/*
 * Runs the per-frame path from raw input to handler calls. Process picks touches or the mouse and
 * keeps one data record per pointer id across frames; ProcessPointer raycasts for it, then updates
 * hover, press and drag in that order. The steps share state through that record, so a press sets
 * up what later frames use for dragging, clicking and releasing. Since handlers may destroy scene
 * objects, the record holds weak handles, which are read again between calls.
 */
#include "engine/ui/events/EventSystem.hpp"

#include <algorithm>

#include "engine/input/Input.hpp"
#include "engine/ui/events/Raycasters.hpp"

namespace engine {

EventSystem::EventSystem(Input& input) : input_(input) {}

EventSystem* EventSystem::Current()
{
    return Ambient<EventSystem>::Current();
}

// Compares squared lengths, and reaching the threshold exactly is enough: with 10 pixels, a move
// of (6, 8) gives 36 + 64 = 100 and starts the drag.
bool EventSystem::ShouldStartDrag(Vec2 pressPos, Vec2 currentPos, float threshold, bool useDragThreshold)
{
    if (!useDragThreshold) return true;
    return (pressPos - currentPos).SqrLength() >= threshold * threshold;
}

// Raycasters append to the shared list, which is then ordered by higher sorting order, higher
// depth and smaller distance. The sort is stable, so hits equal in all three stay in the order the
// raycasters gave them.
void EventSystem::RaycastAll(const PointerEventData& pointer, std::vector<RaycastResult>& out) const
{
    out.clear();
    for (BaseRaycaster* r : BaseRaycaster::All())
        if (r->IsActiveAndEnabled()) r->Raycast(pointer, out);
    std::stable_sort(out.begin(), out.end(), [](const RaycastResult& a, const RaycastResult& b) {
        if (a.SortingOrder != b.SortingOrder) return a.SortingOrder > b.SortingOrder;
        if (a.Depth != b.Depth) return a.Depth > b.Depth;
        return a.Distance < b.Distance;
    });
}

// Null for an id without a record. The result points into the map, so it must not be kept across
// frames: a finger's record is erased once the finger is gone.
const PointerEventData* EventSystem::Pointer(std::int64_t pointerId) const
{
    auto it = pointers_.find(pointerId);
    return it == pointers_.end() ? nullptr : &it->second;
}

bool EventSystem::IsPointerOverGameObject(std::int64_t pointerId) const
{
    const PointerEventData* p = Pointer(pointerId);
    return p && p->PointerCurrentRaycast.IsValid() && p->PointerCurrentRaycast.IsUi;
}

// OnDeselect runs while the old object is still the current selection, and OnSelect runs after the
// change, so a handler asking for the selection gets its own object. Null clears the selection.
void EventSystem::SetSelectedGameObject(SceneObject* object)
{
    if (selected_.Get() == object) return;
    BaseEventData e;
    e.System = this;
    if (SceneObject* old = selected_.Get())
        ExecuteEvents::Execute<IDeselectHandler>(old, [&](IDeselectHandler& h) { h.OnDeselect(e); });
    selected_ = object;
    if (object) ExecuteEvents::Execute<ISelectHandler>(object, [&](ISelectHandler& h) { h.OnSelect(e); });
}

void EventSystem::Process(double time)
{
    time_ = time;
    // Touches when there are any, else the mouse, as one pointer each.
    std::vector<std::int64_t> seen;
    if (input_.TouchCount() > 0) {
        for (const Touch& t : input_.Touches()) {
            auto& data = pointers_[t.FingerId];
            data.PointerId = t.FingerId;
            const bool pressed = t.Phase == TouchPhase::Began;
            const bool released = t.Phase == TouchPhase::Ended || t.Phase == TouchPhase::Canceled;
            // A new finger starts from its own position, so its first delta is zero rather than a
            // jump from the record's earlier value.
            if (pressed) data.Position = t.Position;
            data.Delta = t.Position - data.Position;
            data.Position = t.Position;
            ProcessPointer(data, pressed, released);
            if (released) {
                HandlePointerExitAndEnter(data, nullptr);
            } else
                seen.push_back(t.FingerId);
        }
        // Drops fingers that were released or are no longer reported, along with their hover
        // lists. The mouse's record, -1, survives, though it isn't processed while there are
        // touches.
        for (auto it = pointers_.begin(); it != pointers_.end();)
            it = (it->first != -1 && std::find(seen.begin(), seen.end(), it->first) == seen.end())
                     ? (hovered_.erase(it->first), pointers_.erase(it))
                     : std::next(it);
    } else if (input_.MousePresent()) {
        auto& data = pointers_[-1];
        data.PointerId = -1;
        const Vec2 pos = input_.MousePosition();
        data.Delta = pos - data.Position;
        data.Position = pos;
        data.ScrollDelta = input_.MouseScrollDelta();
        ProcessPointer(data, input_.GetMouseButtonDown(0), input_.GetMouseButtonUp(0));
        if (data.ScrollDelta.x != 0 || data.ScrollDelta.y != 0) {
            data.System = this;
            ExecuteEvents::ExecuteHierarchy<IScrollHandler>(data.PointerCurrentRaycast.Object.Get(),
                                                            [&](IScrollHandler& h) { h.OnScroll(data); });
        }
    }
    // Read after the pointers, so an object selected by this frame's press is already updated in
    // the same frame.
    if (SceneObject* sel = selected_.Get()) {
        BaseEventData e;
        e.System = this;
        ExecuteEvents::Execute<IUpdateSelectedHandler>(sel, [&](IUpdateSelectedHandler& h) { h.OnUpdateSelected(e); });
    }
}

// Used is cleared once here, not between events, so a handler that sets it is seen by the later
// handlers of this pointer in the same frame. On release the hover update waits until the end of
// ProcessPress, which puts up and click before any exit.
void EventSystem::ProcessPointer(PointerEventData& data, bool pressed, bool released)
{
    data.System = this;
    data.Used = false;
    RaycastAll(data, hits_);
    data.PointerCurrentRaycast = hits_.empty() ? RaycastResult{} : hits_.front();
    // Enter before the press, so what is pressed is already hovered.
    if (!released) HandlePointerExitAndEnter(data, data.PointerCurrentRaycast.Object.Get());
    // A finger sliding over things tells each of them; a press tells what it lands on.
    if (!released && (pressed || data.Delta.x != 0 || data.Delta.y != 0))
        ExecuteEvents::ExecuteHierarchy<IPointerMoveHandler>(data.PointerCurrentRaycast.Object.Get(),
                                                             [&](IPointerMoveHandler& h) { h.OnPointerMove(data); });
    ProcessPress(data, pressed, released);
    ProcessDrag(data);
    // Whatever a handler destroyed no longer counts as under the pointer.
    if (!data.PointerCurrentRaycast.Object) data.PointerCurrentRaycast = RaycastResult{};
}

// A press and a release in the same frame run both blocks, so a quick tap still gets its down, up
// and click.
void EventSystem::ProcessPress(PointerEventData& data, bool pressed, bool released)
{
    // Handlers may destroy what is under the pointer: it is read again through its handle after each call.
    const Ref<SceneObject> currentRef = data.PointerCurrentRaycast.Object;
    SceneObject* current = currentRef.Get();
    if (pressed) {
        data.EligibleForClick = true;
        data.Delta = {};
        data.Dragging = false;
        // Set before OnInitializePotentialDrag is sent, so that handler can turn the threshold off
        // for this press.
        data.UseDragThreshold = true;
        data.Pressed = true;
        data.PressPosition = data.Position;
        data.PointerPressRaycast = data.PointerCurrentRaycast;
        // A press elsewhere moves the selection to what handles selection there (or clears it).
        SceneObject* selectable = ExecuteEvents::GetEventHandler<ISelectHandler>(current);
        if (selectable != selected_.Get()) SetSelectedGameObject(selectable);

        current = currentRef.Get();
        Ref<SceneObject> newPressed = ExecuteEvents::GetEventHandler<IPointerDownHandler>(current);
        if (newPressed)
            ExecuteEvents::Execute<IPointerDownHandler>(newPressed.Get(),
                                                        [&](IPointerDownHandler& h) { h.OnPointerDown(data); });
        current = currentRef.Get();
        // An object that handles only clicks can still hold the press, which the release needs to
        // find.
        if (!newPressed) newPressed = ExecuteEvents::GetEventHandler<IPointerClickHandler>(current);
        if (newPressed && newPressed == data.PointerPress && time_ - data.ClickTime < MultiClickTime)
            ++data.ClickCount;
        else
            data.ClickCount = 1;
        data.ClickTime = time_;
        data.PointerPress = newPressed;
        data.RawPointerPress = current;
        data.PointerDrag = ExecuteEvents::GetEventHandler<IDragHandler>(currentRef.Get());
        if (SceneObject* drag = data.PointerDrag.Get())
            ExecuteEvents::Execute<IInitializePotentialDragHandler>(
                drag, [&](IInitializePotentialDragHandler& h) { h.OnInitializePotentialDrag(data); });
    }
    if (released) {
        if (SceneObject* press = data.PointerPress.Get())
            ExecuteEvents::Execute<IPointerUpHandler>(press, [&](IPointerUpHandler& h) { h.OnPointerUp(data); });
        SceneObject* clickHandler = ExecuteEvents::GetEventHandler<IPointerClickHandler>(currentRef.Get());
        SceneObject* press = data.PointerPress.Get();
        // The click needs the object that took the press to be the click handler under the release
        // point: pressing button A and releasing over button B sends A an up and no click.
        if (press && press == clickHandler && data.EligibleForClick) {
            data.PointerClick = press;
            ExecuteEvents::Execute<IPointerClickHandler>(press,
                                                         [&](IPointerClickHandler& h) { h.OnPointerClick(data); });
        }
        data.EligibleForClick = false;
        data.PointerPress = nullptr;
        data.RawPointerPress = nullptr;
        data.Pressed = false;
        // Dragging and PointerDrag are cleared only after OnEndDrag, so its handler can still read
        // them, while the press fields are already empty.
        if (SceneObject* drag = data.PointerDrag.Get(); drag && data.Dragging)
            ExecuteEvents::Execute<IEndDragHandler>(drag, [&](IEndDragHandler& h) { h.OnEndDrag(data); });
        data.Dragging = false;
        data.PointerDrag = nullptr;
        HandlePointerExitAndEnter(data, currentRef.Get());
    }
}

void EventSystem::ProcessDrag(PointerEventData& data)
{
    SceneObject* drag = data.PointerDrag.Get();
    if (!drag || !data.Pressed) return;
    // Movement of this frame only: a pointer held still during a drag sends no OnDrag. Without the
    // threshold, OnBeginDrag can come in the press frame, where the delta is zero, and OnDrag
    // follows with the first movement.
    const bool moving = data.Delta.SqrLength() > 0;
    if (!data.Dragging && ShouldStartDrag(data.PressPosition, data.Position, static_cast<float>(PixelDragThreshold),
                                          data.UseDragThreshold)) {
        ExecuteEvents::Execute<IBeginDragHandler>(drag, [&](IBeginDragHandler& h) { h.OnBeginDrag(data); });
        data.Dragging = true;
    }
    if (data.Dragging && moving) {
        // When the drag belongs to another object, such as a list around a pressed button, the
        // button gets its up now and gives up the press.
        if (SceneObject* press = data.PointerPress.Get(); press && press != drag) {
            ExecuteEvents::Execute<IPointerUpHandler>(press, [&](IPointerUpHandler& h) { h.OnPointerUp(data); });
            data.EligibleForClick = false;
            data.PointerPress = nullptr;
            data.RawPointerPress = nullptr;
        }
        // A drag that started makes no click, even on the object that is dragged.
        data.EligibleForClick = false;
        if (SceneObject* d = data.PointerDrag.Get())
            ExecuteEvents::Execute<IDragHandler>(d, [&](IDragHandler& h) { h.OnDrag(data); });
    }
}

void EventSystem::HandlePointerExitAndEnter(PointerEventData& data, SceneObject* newEnter)
{
    auto& hovered = hovered_[data.PointerId];
    // The second test catches a hovered object that was destroyed: its handle reads as null, like
    // an empty target, but the list still holds its ancestors, which must get their exit.
    if (newEnter == data.PointerEnter.Get() && !hovered.empty() == (newEnter != nullptr)) return;
    // Exit what is no longer an ancestor of the new target, enter what is newly under the pointer. Handlers may
    // destroy objects on either list, so both hold weak handles.
    std::vector<Ref<SceneObject>> chain;
    for (SceneObject* o = newEnter; o; o = o->Parent())
        chain.emplace_back(o);
    const std::vector<Ref<SceneObject>> before = hovered;
    // The stored list runs from root to leaf, so walking it backwards exits children before
    // parents; the enter loop below goes from the root down. Moving from A to B inside one panel
    // exits A and enters B, and the panel hears nothing.
    for (auto it = before.rbegin(); it != before.rend(); ++it) {
        SceneObject* o = it->Get();
        if (!o || std::find(chain.begin(), chain.end(), *it) != chain.end()) continue;
        ExecuteEvents::Execute<IPointerExitHandler>(o, [&](IPointerExitHandler& h) { h.OnPointerExit(data); });
    }
    std::vector<Ref<SceneObject>> next;
    for (auto it = chain.rbegin(); it != chain.rend(); ++it) {
        SceneObject* o = it->Get();
        if (!o) continue;
        if (std::find(before.begin(), before.end(), *it) == before.end())
            ExecuteEvents::Execute<IPointerEnterHandler>(o, [&](IPointerEnterHandler& h) { h.OnPointerEnter(data); });
        if (it->IsAlive()) next.push_back(*it);
    }
    hovered_[data.PointerId] = std::move(next);
    // Changed only after the handlers have run, so during exit and enter calls PointerEnter still
    // names the previous target.
    data.PointerEnter = chain.empty() ? Ref<SceneObject>() : chain.front();
}

} // namespace engine

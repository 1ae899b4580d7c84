#pragma once
/// Handlers components implement to receive pointer, drag, scroll and selection events.

#include <utility>
#include <vector>

#include "engine/ui/events/PointerEventData.hpp"

namespace engine {

class IEventHandler
{
public:
    virtual ~IEventHandler() = default;
};

class IPointerEnterHandler : public virtual IEventHandler
{
public:
    virtual void OnPointerEnter(PointerEventData& e) = 0;
};
class IPointerExitHandler : public virtual IEventHandler
{
public:
    virtual void OnPointerExit(PointerEventData& e) = 0;
};
/// Told every frame the pointer moved over the object (and on a press there), pressed or not.
class IPointerMoveHandler : public virtual IEventHandler
{
public:
    virtual void OnPointerMove(PointerEventData& e) = 0;
};
class IPointerDownHandler : public virtual IEventHandler
{
public:
    virtual void OnPointerDown(PointerEventData& e) = 0;
};
class IPointerUpHandler : public virtual IEventHandler
{
public:
    virtual void OnPointerUp(PointerEventData& e) = 0;
};
class IPointerClickHandler : public virtual IEventHandler
{
public:
    virtual void OnPointerClick(PointerEventData& e) = 0;
};
class IInitializePotentialDragHandler : public virtual IEventHandler
{
public:
    virtual void OnInitializePotentialDrag(PointerEventData& e) = 0;
};
class IBeginDragHandler : public virtual IEventHandler
{
public:
    virtual void OnBeginDrag(PointerEventData& e) = 0;
};
class IDragHandler : public virtual IEventHandler
{
public:
    virtual void OnDrag(PointerEventData& e) = 0;
};
class IEndDragHandler : public virtual IEventHandler
{
public:
    virtual void OnEndDrag(PointerEventData& e) = 0;
};
class IScrollHandler : public virtual IEventHandler
{
public:
    virtual void OnScroll(PointerEventData& e) = 0;
};
class ISelectHandler : public virtual IEventHandler
{
public:
    virtual void OnSelect(BaseEventData& e) = 0;
};
class IDeselectHandler : public virtual IEventHandler
{
public:
    virtual void OnDeselect(BaseEventData& e) = 0;
};
/// Called every frame on the selected object (text fields read typed keys here).
class IUpdateSelectedHandler : public virtual IEventHandler
{
public:
    virtual void OnUpdateSelected(BaseEventData& e) = 0;
};

/// Finds and calls handlers on scene objects.
class ExecuteEvents
{
public:
    /// Calls `f` on every enabled component of the object implementing H; true if there was one.
    /// A handler may destroy the object (or others): the rest are reached through weak handles.
    template <class H, class F> static bool Execute(SceneObject* object, F&& f)
    {
        if (!object) return false;
        std::vector<std::pair<Ref<Component>, H*>> handlers;
        const std::size_t count = object->ComponentCount();
        for (std::size_t i = 0; i < count; ++i) {
            Component& c = object->ComponentAt(i);
            if (H* h = dynamic_cast<H*>(&c)) handlers.emplace_back(Ref<Component>(&c), h);
        }
        bool any = false;
        for (auto& [ref, h] : handlers) {
            Component* c = ref.Get();
            if (!c || !c->IsActiveAndEnabled()) continue;
            f(*h);
            any = true;
        }
        return any;
    }
    template <class H> static bool CanHandle(const SceneObject* object)
    {
        if (!object) return false;
        for (H* h : object->GetComponents<H>()) {
            auto* c = dynamic_cast<Component*>(h);
            if (!c || c->IsActiveAndEnabled()) return true;
        }
        return false;
    }
    /// The first object from `start` up to the root with a handler of H.
    template <class H> static SceneObject* GetEventHandler(SceneObject* start)
    {
        for (SceneObject* o = start; o; o = o->Parent())
            if (CanHandle<H>(o)) return o;
        return nullptr;
    }
    /// Executes on the first object up the chain that handles H; returns it.
    template <class H, class F> static SceneObject* ExecuteHierarchy(SceneObject* start, F&& f)
    {
        SceneObject* target = GetEventHandler<H>(start);
        if (target) Execute<H>(target, f);
        return target;
    }
};

} // namespace engine

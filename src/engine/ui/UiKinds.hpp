#pragma once
/// What the UI passes ask of every component of every object each frame (is it a graphic, a canvas, a layout
/// element...), answered once per concrete type: the casts would otherwise repeat thousands of times a frame.

#include <cstddef>

namespace engine {

class Canvas;
class CanvasGroup;
class Component;
class Graphic;
class ILayoutController;
class ILayoutElement;
class RectMask;
class RectTransform;

class UiKind
{
public:
    /// The kind of a component's concrete type (main thread; found by casting the first time it is seen).
    static const UiKind& Of(const Component& c);

    Graphic* AsGraphic(Component& c) const { return Cast<Graphic>(c, graphic_); }
    Canvas* AsCanvas(Component& c) const { return Cast<Canvas>(c, canvas_); }
    CanvasGroup* AsGroup(Component& c) const { return Cast<CanvasGroup>(c, group_); }
    RectMask* AsMask(Component& c) const { return Cast<RectMask>(c, mask_); }
    RectTransform* AsRect(Component& c) const { return Cast<RectTransform>(c, rect_); }
    ILayoutElement* AsElement(Component& c) const { return Cast<ILayoutElement>(c, element_); }
    ILayoutController* AsController(Component& c) const { return Cast<ILayoutController>(c, controller_); }
    bool IsController() const { return controller_ != kNone; }

private:
    static constexpr std::ptrdiff_t kNone = -1;
    friend struct UiKindCache;

    /// One concrete type always places a base at the same offset from its start, virtual bases included.
    template <class T> static T* Cast(Component& c, std::ptrdiff_t offset)
    {
        return offset == kNone ? nullptr : reinterpret_cast<T*>(reinterpret_cast<char*>(&c) + offset);
    }

    std::ptrdiff_t graphic_ = kNone, canvas_ = kNone, group_ = kNone, mask_ = kNone, rect_ = kNone, element_ = kNone,
                   controller_ = kNone;
};

} // namespace engine

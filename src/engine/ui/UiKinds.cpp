#include "engine/ui/UiKinds.hpp"

#include <typeinfo>
#include <unordered_map>

#include "engine/ui/Canvas.hpp"
#include "engine/ui/Graphic.hpp"
#include "engine/ui/RectMask.hpp"
#include "engine/ui/RectTransform.hpp"
#include "engine/ui/layout/LayoutElement.hpp"

namespace engine {

struct UiKindCache
{
    template <class T> static std::ptrdiff_t OffsetOf(Component& c)
    {
        T* t = dynamic_cast<T*>(&c);
        return t ? reinterpret_cast<const char*>(t) - reinterpret_cast<const char*>(&c) : UiKind::kNone;
    }

    static UiKind Find(Component& c)
    {
        UiKind k;
        k.graphic_ = OffsetOf<Graphic>(c);
        k.canvas_ = OffsetOf<Canvas>(c);
        k.group_ = OffsetOf<CanvasGroup>(c);
        k.mask_ = OffsetOf<RectMask>(c);
        k.rect_ = OffsetOf<RectTransform>(c);
        k.element_ = OffsetOf<ILayoutElement>(c);
        k.controller_ = OffsetOf<ILayoutController>(c);
        return k;
    }
};

const UiKind& UiKind::Of(const Component& c)
{
    // Keyed by the type's identity: a type seen through two libraries may take two entries, both right.
    thread_local std::unordered_map<const std::type_info*, UiKind> kinds;
    thread_local const std::type_info* lastType = nullptr;
    thread_local const UiKind* last = nullptr;
    const std::type_info* type = &typeid(c);
    if (type == lastType) return *last;
    auto it = kinds.find(type);
    if (it == kinds.end()) it = kinds.emplace(type, UiKindCache::Find(const_cast<Component&>(c))).first;
    lastType = type;
    last = &it->second;
    return *last;
}

} // namespace engine

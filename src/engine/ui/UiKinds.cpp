/*
 * Finds out once per concrete component type, on each thread, how far each UI base class lies from
 * the Component pointer, so later questions cost a table lookup and an addition instead of a
 * dynamic_cast. Of looks the type up by the address of its type_info and, on a miss, casts the
 * component to every base and stores the offsets. Entries are never removed or moved, so callers
 * may keep the returned references.
 */
#include "engine/ui/UiKinds.hpp"

#include <cstdint>
#include <deque>
#include <typeinfo>
#include <vector>

#include "engine/ui/Canvas.hpp"
#include "engine/ui/Graphic.hpp"
#include "engine/ui/RectMask.hpp"
#include "engine/ui/RectTransform.hpp"
#include "engine/ui/layout/LayoutElement.hpp"

namespace engine {

struct UiKindCache
{
    // These bases are polymorphic and so pointer-aligned, which means a real offset can never
    // equal the -1 of kNone.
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

namespace {

/// Kinds by type, open-addressed: a probe or two per component a frame, where a node-based map took a
/// division and a pointer chase. The kinds themselves stay where they were first put.
class KindTable
{
public:
    const UiKind* Find(const std::type_info* type) const
    {
        // Ends at the type or at an empty slot; Add keeps at least half the slots empty, so there
        // is one.
        for (std::size_t i = Home(type);; i = (i + 1) & (slots_.size() - 1)) {
            const Slot& s = slots_[i];
            if (s.Type == type) return s.Kind;
            if (!s.Type) return nullptr;
        }
    }

    // The type must not be in the table yet. The 32nd type doubles 64 slots to 128.
    const UiKind& Add(const std::type_info* type, const UiKind& kind)
    {
        kinds_.push_back(kind);
        if (2 * (kinds_.size() + 1) > slots_.size()) Grow();
        Put(type, &kinds_.back());
        return kinds_.back();
    }

private:
    struct Slot
    {
        const std::type_info* Type = nullptr;
        const UiKind* Kind = nullptr;
    };

    std::size_t Home(const std::type_info* type) const
    {
        const auto bits = static_cast<std::uint64_t>(reinterpret_cast<std::uintptr_t>(type));
        // The top bits of the product pick the slot: a shift of 58 leaves 6 bits, 0 to 63.
        return static_cast<std::size_t>((bits >> 3) * 0x9E3779B97F4A7C15ull >> shift_);
    }

    void Put(const std::type_info* type, const UiKind* kind)
    {
        std::size_t i = Home(type);
        while (slots_[i].Type)
            i = (i + 1) & (slots_.size() - 1);
        slots_[i] = {type, kind};
    }

    void Grow()
    {
        std::vector<Slot> old(slots_.size() * 2);
        old.swap(slots_);
        // One bit less of shift doubles the range of Home, so it must change before the entries
        // are put back.
        --shift_;
        for (const Slot& s : old)
            if (s.Type) Put(s.Type, s.Kind);
    }

    std::vector<Slot> slots_ = std::vector<Slot>(64);
    int shift_ = 64 - 6;
    std::deque<UiKind> kinds_;
};

} // namespace

const UiKind& UiKind::Of(const Component& c)
{
    // Keyed by the type's identity: a type seen through two libraries may take two entries, both right.
    thread_local KindTable kinds;
    const std::type_info* type = &typeid(c);
    if (const UiKind* known = kinds.Find(type)) return *known;
    return kinds.Add(type, UiKindCache::Find(const_cast<Component&>(c)));
}

} // namespace engine

#pragma once
/// Weak, generation-checked handles to scene objects and components: a destroyed target reads as gone.

#include <cstddef>
#include <cstdint>
#include <functional>
#include <memory>
#include <type_traits>
#include <vector>

namespace engine {

template <class T> class Ref;

namespace detail {

struct HandleSlot;

/// Base of everything a Ref can point at; owns one slot in the handle registry for its lifetime.
class Trackable
{
public:
    Trackable(const Trackable&) = delete;
    Trackable& operator=(const Trackable&) = delete;

protected:
    Trackable();
    ~Trackable();

private:
    template <class T> friend class engine::Ref;
    HandleSlot* slot_;
    std::uint32_t generation_;
};

struct HandleSlot
{
    Trackable* target = nullptr;
    std::uint32_t generation = 0;
};

/// Slots live in pages that never move or go away, so a handle can keep a plain slot pointer: a freed slot only
/// bumps its generation, and a slot whose generation would wrap is retired for good. Main thread only.
class HandleRegistry
{
public:
    static HandleRegistry& Instance();
    HandleSlot* Acquire(Trackable* target);
    void Release(HandleSlot* slot);
    std::size_t LiveCount() const { return live_; }

private:
    static constexpr std::size_t kPageSize = 4096;
    std::vector<std::unique_ptr<HandleSlot[]>> pages_;
    std::vector<HandleSlot*> free_;
    std::size_t used_ = kPageSize; // slots handed out of the last page
    std::size_t live_ = 0;
};

} // namespace detail

/// A weak handle: `Get()` is the target while it exists and nullptr after it was destroyed, never dangling.
template <class T> class Ref
{
public:
    Ref() = default;
    Ref(std::nullptr_t) {}
    Ref(T* target)
    {
        if (target) {
            const detail::Trackable& t = *target;
            slot_ = t.slot_;
            generation_ = t.generation_;
        }
    }
    Ref(T& target) : Ref(&target) {}
    template <class U>
    requires(std::is_convertible_v<U*, T*> && !std::is_same_v<U, T>) Ref(const Ref<U>& other) : Ref(other.Get()) {}

    T* Get() const
    {
        if (slot_ && slot_->generation == generation_)
            return static_cast<T*>(static_cast<detail::Trackable*>(slot_->target));
        return nullptr;
    }
    bool IsAlive() const { return Get() != nullptr; }
    explicit operator bool() const { return IsAlive(); }
    T* operator->() const { return Get(); }
    T& operator*() const { return *Get(); }
    void Reset() { slot_ = nullptr; }

    /// Same target (or both empty / both gone at the same slot).
    template <class U> bool operator==(const Ref<U>& o) const
    {
        return slot_ == o.slot_ && (slot_ == nullptr || generation_ == o.generation_);
    }
    bool operator==(std::nullptr_t) const { return !IsAlive(); }

private:
    template <class U> friend class Ref;
    friend struct std::hash<Ref<T>>;
    detail::HandleSlot* slot_ = nullptr;
    std::uint32_t generation_ = 0;
};

/// A handle to the same target seen as a more derived type; empty when the target is not a U.
template <class U, class T> Ref<U> RefCast(const Ref<T>& ref)
{
    return Ref<U>(dynamic_cast<U*>(ref.Get()));
}

} // namespace engine

/// Handles can key hash maps; a handle keeps its hash after its target is gone.
template <class T> struct std::hash<engine::Ref<T>>
{
    std::size_t operator()(const engine::Ref<T>& ref) const noexcept
    {
        return std::hash<const void*>{}(ref.slot_) ^ (static_cast<std::size_t>(ref.generation_) << 1);
    }
};

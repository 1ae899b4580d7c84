/*
 * Hands out the slots that let weak handles notice a destroyed target. A Trackable takes a slot
 * when built and gives it back when destroyed, which raises the slot's generation so older handles
 * stop matching.
 */
#include "engine/scene/Ref.hpp"

#include <limits>

namespace engine::detail {

Trackable::Trackable() : slot_(HandleRegistry::Instance().Acquire(this)), generation_(slot_->generation) {}

Trackable::~Trackable()
{
    HandleRegistry::Instance().Release(slot_);
}

HandleRegistry& HandleRegistry::Instance()
{
    static HandleRegistry registry;
    return registry;
}

HandleSlot* HandleRegistry::Acquire(Trackable* target)
{
    HandleSlot* slot;
    if (!free_.empty()) {
        slot = free_.back();
        free_.pop_back();
    } else {
        // used_ starts at kPageSize, so the very first request makes a page too.
        if (used_ == kPageSize) {
            pages_.push_back(std::make_unique<HandleSlot[]>(kPageSize));
            used_ = 0;
        }
        slot = &pages_.back()[used_++];
    }
    slot->target = target;
    ++live_;
    return slot;
}

void HandleRegistry::Release(HandleSlot* slot)
{
    slot->target = nullptr;
    --live_;
    // Kept off the free list, since wrapping to 0 would revive very old handles.
    if (slot->generation == std::numeric_limits<std::uint32_t>::max() - 1) {
        slot->generation = std::numeric_limits<std::uint32_t>::max(); // retired: no handle can match it again
        return;
    }
    ++slot->generation;
    free_.push_back(slot);
}

} // namespace engine::detail

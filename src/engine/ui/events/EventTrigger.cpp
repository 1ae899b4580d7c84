/*
 * Keeps the callbacks as one list of type and function pairs, called in the order they were added.
 */
#include "engine/ui/events/EventTrigger.hpp"

#include <algorithm>

namespace engine {

void EventTrigger::AddListener(EventTriggerType type, Callback callback)
{
    entries_.emplace_back(type, std::move(callback));
}

void EventTrigger::RemoveAll(EventTriggerType type)
{
    entries_.erase(std::remove_if(entries_.begin(), entries_.end(), [&](const auto& e) { return e.first == type; }),
                   entries_.end());
}

void EventTrigger::Fire(EventTriggerType type, BaseEventData& e)
{
    // A copy, so a callback may add or remove listeners.
    const auto entries = entries_;
    // Empty callbacks may be stored but are skipped, since calling an empty std::function throws.
    for (const auto& [t, cb] : entries)
        if (t == type && cb) cb(e);
}

} // namespace engine

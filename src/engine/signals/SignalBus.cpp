/*
 * Numbers signal types and lists those in use, so that UndeclaredSignals can compare the list with
 * one bus's entries.
 */
#include "engine/signals/SignalBus.hpp"

#include <algorithm>
#include <atomic>

#include "engine/log/Log.hpp"

namespace engine {

std::size_t SignalBus::NextTypeId()
{
    static std::atomic<std::size_t> next{0};
    return next.fetch_add(1);
}

std::vector<SignalBus::UsedSignal>& SignalBus::UsedSignals()
{
    // A function-local static, because RegisterUse runs during static initialisation, when a
    // namespace-scope vector might not be constructed yet.
    static std::vector<UsedSignal> used;
    return used;
}

bool SignalBus::RegisterUse(std::size_t (*id)(), std::string (*name)())
{
    UsedSignals().push_back({id, name});
    return true;
}

std::vector<std::string> SignalBus::UndeclaredSignals() const
{
    std::vector<std::string> names;
    for (const UsedSignal& used : UsedSignals()) {
        const std::size_t id = used.Id();
        // All buses share the ids, so entries_ here may be too short or hold null gaps.
        if (id >= entries_.size() || !entries_[id]) names.push_back(used.Name());
    }
    std::sort(names.begin(), names.end());
    return names;
}

void SignalBus::WarnNoSubscribers(const std::string& signalName)
{
    static const Logger log{"SignalBus"};
    log.Warning("Fired signal {Signal} with no subscribers", signalName);
}

} // namespace engine

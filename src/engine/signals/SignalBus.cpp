#include "engine/signals/SignalBus.hpp"

#include <atomic>

#include "engine/log/Log.hpp"

namespace engine {

std::size_t SignalBus::NextTypeId()
{
    static std::atomic<std::size_t> next{0};
    return next.fetch_add(1);
}

void SignalBus::WarnNoSubscribers(const std::string& signalName)
{
    static const Logger log{"SignalBus"};
    log.Warning("Fired signal {Signal} with no subscribers", signalName);
}

} // namespace engine

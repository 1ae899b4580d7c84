#include "online/backend/LifetimeCancellation.hpp"

#include "engine/log/Log.hpp"

namespace QMX::Online {

LifetimeCancellation::~LifetimeCancellation()
{
    try {
        End();
    } catch (const std::exception& e) {
        // A destructor must not throw: a waiter's own cleanup failing is only worth a line.
        engine::Log::Warning(e, "A wait failed while its client went.");
    }
}

void LifetimeCancellation::End()
{
    source_.Cancel();
}

} // namespace QMX::Online

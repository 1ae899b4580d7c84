#pragma once

/// The cancellation a client owns: its token goes with every wait the client starts, and the client's end
/// cancels it, so replies, retries and timers that outlive the client end instead of touching it.

#include "engine/tasks/Cancellation.hpp"

namespace QMX::Online {

class LifetimeCancellation
{
public:
    LifetimeCancellation() = default;
    ~LifetimeCancellation();
    LifetimeCancellation(const LifetimeCancellation&) = delete;
    LifetimeCancellation& operator=(const LifetimeCancellation&) = delete;

    engine::CancellationToken Token() const { return source_.Token(); }
    /// True once the owner has gone (or `End` was called).
    bool Ended() const { return source_.IsCancellationRequested(); }
    /// Ends early; what waits on the token ends with OperationCanceledException.
    void End();

private:
    engine::CancellationTokenSource source_;
};

} // namespace QMX::Online

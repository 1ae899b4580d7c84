#pragma once

/// The premium shop's own signal. The shop also declares the hot special-offer trigger (its type lives with the
/// top-up window that fires it) and the hot reveal (the special-offer processor's).

namespace QMX::Premium {

/// After a completed real-money purchase; nothing in the game listens.
struct RealMoneyPurchaseCompletedSignal
{};

} // namespace QMX::Premium

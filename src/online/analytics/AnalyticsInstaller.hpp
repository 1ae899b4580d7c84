#pragma once

/// Wires the analytics queue to the backend client: what the client calls once the server names its level.

#include "online/analytics/AdjustConversionSink.hpp"
#include "online/analytics/QmxAnalytics.hpp"
#include "online/backend/PlayfabClient.hpp"

namespace QMX::Online {

/// Initialises `analytics` with the backend sink on the client and the attribution sink on `partner`.
PlayfabClient::AnalyticsStarter MakeAnalyticsStarter(QmxAnalytics& analytics, platform::IAttributionPartner& partner,
                                                     AttributionPlatform platform = AttributionPlatform::Android);

} // namespace QMX::Online

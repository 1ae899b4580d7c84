/*
 * Builds the callback that creates both sinks and initialises analytics, which has to wait for the
 * call because the backend sink needs the client passed in.
 */
#include "online/analytics/AnalyticsInstaller.hpp"

#include "core/diagnostics/LogSinks.hpp"
#include "online/analytics/PlayfabInternalEventSink.hpp"

namespace QMX::Online {

PlayfabClient::AnalyticsStarter MakeAnalyticsStarter(QmxAnalytics& analytics, platform::IAttributionPartner& partner,
                                                     AttributionPlatform platform)
{
    // The log bridge forwards lines only while the server asks for every level.
    analytics.SetLogBridgeSwitch([](bool on) { Core::AnalyticsLogSink::SetIsEnabled(on); });
    // Analytics and partner are captured by reference and must outlive the returned starter.
    return [&analytics, &partner, platform](EventLevel level, PlayfabClient& client) {
        analytics.Initialize(level, std::make_shared<PlayfabInternalEventSink>(client, analytics),
                             std::make_shared<AdjustConversionSink>(partner, platform));
    };
}

} // namespace QMX::Online

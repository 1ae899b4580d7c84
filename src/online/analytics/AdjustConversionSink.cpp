/*
 * Turns marketing conversion events into calls on the attribution partner, made directly inside
 * WriteEvent, so nothing is queued for ProcessEvents to send. An event passes a type and privacy
 * check first, then either leaves as ad revenue or has its name looked up by EventToken. Of the
 * three outcomes of that lookup, only a non-empty token leads to TrackEvent.
 */
#include "online/analytics/AdjustConversionSink.hpp"

#include "engine/log/Log.hpp"

namespace QMX::Online {

AdjustConversionSink::AdjustConversionSink(platform::IAttributionPartner& partner, AttributionPlatform platform,
                                           std::string purchaseToken)
    : partner_(partner), platform_(platform), purchaseToken_(std::move(purchaseToken))
{}

// The platform is settled before the name: Editor gives the empty token even for an unknown name,
// Other gives none, and only Android reaches the name comparisons.
std::optional<std::string> AdjustConversionSink::EventToken(const std::string& eventName) const
{
    switch (platform_) {
    case AttributionPlatform::Editor:
        engine::Log::Debug("Conversion event {EventName} will not be delivered because we're in Editor", eventName);
        return std::string{};
    case AttributionPlatform::Other:
        return std::nullopt;
    case AttributionPlatform::Android:
        break;
    }
    if (eventName == ConversionEvents::StorePurchaseRm) return purchaseToken_;
    if (eventName == ConversionEvents::RegionStateChange || eventName == ConversionEvents::Attribution)
        return std::string{};
    return std::nullopt;
}

void AdjustConversionSink::WriteEvent(const PackedGameEvent& item)
{
    try {
        auto conversion = std::dynamic_pointer_cast<const ConversionEvent>(item.Event);
        if (!conversion || conversion->EventPrivacy != AnalyticalPrivacy::Marketing) return;
        // Ad views leave before the token lookup, so they are reported whatever the platform is,
        // Editor included.
        if (conversion->Name == ConversionEvents::AdView) {
            partner_.TrackAdRevenue({"ironsource_sdk", conversion->ConversionValue, conversion->ConversionCurrency});
            return;
        }
        auto token = EventToken(conversion->Name);
        if (!token) {
            engine::Log::Error("Adjust conversion event {EventName} not mapped to token, will not be delivered.",
                               conversion->Name);
            return;
        }
        if (token->empty()) return;
        platform::AttributionEvent event{*token, conversion->ConversionValue, conversion->ConversionCurrency, {}};
        // An empty id counts as absent and leaves TransactionId at its default.
        if (conversion->DeduplicationId && !conversion->DeduplicationId->empty())
            event.TransactionId = *conversion->DeduplicationId;
        partner_.TrackEvent(event);
    } catch (const std::exception& e) {
        engine::Log::Error(e, "Failed to write event to Adjust.");
    }
}

} // namespace QMX::Online

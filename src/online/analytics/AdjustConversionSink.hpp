#pragma once

/// The marketing path's sink: conversion events go straight to the attribution partner when written, ad views
/// as ad revenue, the rest as revenue events under the token the partner assigned to their name.

#include <optional>
#include <string>

#include "online/analytics/EventDemux.hpp"
#include "online/analytics/GameEventContext.hpp"
#include "platform/attribution/AttributionPartner.hpp"

namespace QMX::Online {

/// Where the game runs decides which conversions have a token.
enum class AttributionPlatform
{
    Android, // and the desktop build, which binds the local partner in its place
    Editor,
    Other,
};

class AdjustConversionSink final : public IEventSink<PackedGameEvent>
{
public:
    /// The purchase event's token, as the partner's dashboard assigned it.
    static constexpr const char* DefaultPurchaseToken = "q7rm2p";

    AdjustConversionSink(platform::IAttributionPartner& partner, AttributionPlatform platform,
                         std::string purchaseToken = DefaultPurchaseToken);

    engine::Task<> ProcessEvents(bool) override { co_return; }
    void WriteEvent(const PackedGameEvent& item) override;
    void DiscardAllPending() override {}

    /// Absent: the name has no token and is not delivered (an error); empty: known, deliberately not delivered.
    std::optional<std::string> EventToken(const std::string& eventName) const;

private:
    platform::IAttributionPartner& partner_;
    AttributionPlatform platform_;
    std::string purchaseToken_;
};

} // namespace QMX::Online

#pragma once

/// The internal path's sink: actionable events one by one as backend player events, every other level in
/// telemetry batches of up to 10, each event counting its failures that were not network errors.

#include <deque>
#include <mutex>
#include <vector>

#include "online/analytics/EventDemux.hpp"
#include "online/analytics/GameEventContext.hpp"
#include "online/backend/IOnlinePlatform.hpp"
#include "online/backend/LifetimeCancellation.hpp"

namespace QMX::Online {

class QmxAnalytics;

/// Entries whose value is a map become "outer.inner"; on any clash or absent top-level value the result is
/// {"error": "Failed to flatten dictionary", "error_message": why}.
std::map<std::string, std::optional<std::string>> FlattenDictionary(const GameEventValue& map);

class PlayfabInternalEventSink final : public IEventSink<PackedGameEvent>
{
public:
    static constexpr std::size_t BatchSize = 10;
    static constexpr int64_t PauseAfterPlayerEventMs = 50;

    PlayfabInternalEventSink(IOnlinePlatform& playfabClient, const QmxAnalytics& analytics);

    engine::Task<> ProcessEvents(bool isQuitting) override;
    void WriteEvent(const PackedGameEvent& item) override;
    void DiscardAllPending() override;

    std::size_t TelemetryQueued() const;
    std::size_t PlaystreamQueued() const;

private:
    using Batch = std::vector<PackedGameEvent>;
    Batch Take(std::deque<PackedGameEvent>& queue);
    void Requeue(std::deque<PackedGameEvent>& queue, PackedGameEvent item);
    engine::Task<> SendActionableBatch(Batch items);
    engine::Task<> SendTelemetryBatch(Batch items);

    IOnlinePlatform& playfabClient_;
    const QmxAnalytics& analytics_;
    mutable std::mutex mutex_;
    std::deque<PackedGameEvent> telemetryQueue_;
    std::deque<PackedGameEvent> playstreamQueue_;
    LifetimeCancellation lifetime_;
};

} // namespace QMX::Online

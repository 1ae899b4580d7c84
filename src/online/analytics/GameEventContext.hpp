#pragma once

/// The shared analytics context: written in place on the main thread by the game clock, the world and the map
/// camera; every event that includes context reads it when it is converted for sending.

#include <cstdint>
#include <optional>

#include "online/analytics/GameEvent.hpp"

namespace QMX::Online {

class GameEventContext
{
public:
    int32_t PlayTime = 0;                      // "tp", whole seconds
    int32_t SessionTime = 0;                   // "ts"
    int32_t RealTime = 0;                      // "tr"
    std::optional<int32_t> CurrentRegionId;    // "rid"
    std::optional<int32_t> CurrentRegionIndex; // "ridx"
    std::optional<int32_t> RegionLevel;        // "rl"
    float CameraHeight = 0;                    // "ch"

    /// The current region id, or -1 without one.
    int32_t CurrentRegionIdProbably() const { return CurrentRegionId.value_or(-1); }
    /// The seven keys in order; absent values are null.
    GameEventValue ToDictionary() const;
};

/// One queued delivery of an event to one path. The context is the shared object itself, not a copy.
struct PackedGameEvent
{
    static constexpr int32_t MaxRetryAttempts = 3;

    std::shared_ptr<const GameEvent> Event;
    const GameEventContext* Context = nullptr;
    int32_t RetryAttempts = 0;
};

/// The event data both backend formats carry: "P" (sendable properties in order), "C" (the context, when
/// packed with it) and "CV" (a conversion's value). Throws std::invalid_argument for a repeated property key.
GameEventValue ConvertEventToDictionary(const PackedGameEvent& item);

} // namespace QMX::Online

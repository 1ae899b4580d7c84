#pragma once

/// The game-wide signals carried by the signal bus.

#include <cstdint>
#include <optional>

#include "core/shared/EventArgs.hpp"
#include "core/shared/IIdentifiable.hpp"
#include "core/shared/SharedEnums.hpp"
#include "engine/math/Vector.hpp"

namespace engine {
class SignalBus;
}

namespace QMX::Core {

/// The game is loaded and running: fired once by the main scene's loader after the load or a new game.
struct GameReadySignal
{};

/// The world's current map view changed to a different value.
struct MapViewChanged
{
    QMX::Core::MapViewState MapViewState = QMX::Core::MapViewState::Local;
};

/// An axis-aligned box in the map plane (x, y in km, z depth).
struct AxisAlignedBox
{
    engine::Vec3 Center;
    engine::Vec3 Size;
};

/// Asks the ground decoration to rebuild: a box, or the whole region when there is none. A named region
/// that is not the receiver's own is ignored.
struct RegionDecorRebuildRequired
{
    const IIdentifiable* Region = nullptr;
    std::optional<AxisAlignedBox> ChangedBounds;
};

/// A skip of game time by some seconds; the nonce tells two otherwise equal skips apart.
struct TimeSkipSignal
{
    explicit TimeSkipSignal(float seconds);
    float Seconds = 0;
    int32_t Nonce = 0;

    struct Unordered;
    struct Deliveries;
    struct PostDeliveries;

    /// Fires Unordered, Deliveries and PostDeliveries, in this order, with fresh nonces.
    static void FireSequence(engine::SignalBus& bus, float secondsToSkip);
    /// Declares the three with optional subscribers.
    static void DeclareSequence(engine::SignalBus& bus);
};

struct TimeSkipSignal::Unordered : TimeSkipSignal
{
    using TimeSkipSignal::TimeSkipSignal;
};
struct TimeSkipSignal::Deliveries : TimeSkipSignal
{
    using TimeSkipSignal::TimeSkipSignal;
};
struct TimeSkipSignal::PostDeliveries : TimeSkipSignal
{
    using TimeSkipSignal::TimeSkipSignal;
};

struct PlayerExperienceChangedSignal
{
    ValueChangedArgs<int64_t> Change;
};

struct PlayerLevelChangedSignal
{
    ValueChangedArgs<int32_t> Change;
};

} // namespace QMX::Core

#pragma once
/// The fortune tellers' three developer-console commands, owned by the region that registered them last.

#include "world/regional/OwnedConsoleCommand.hpp"

namespace engine {
class ConsoleRegistry;
}

namespace QMX::Minigames {

/// What the commands do; the debug spawns ignore the cap, the user mode and tutorials.
class IFortuneTellerDebugSpawner
{
public:
    virtual ~IFortuneTellerDebugSpawner() = default;
    virtual void DebugSpawnFortuneTellers(int count, float pipRuntimeSec) = 0;
    virtual void DebugDespawnFortuneTellers() = 0;
};

class FortuneTellerConsoleCommands
{
public:
    /// The preview of "spawn_fortuneteller" and of "spawn_fortunetellers".
    static constexpr float DefaultPipSec = 5, LongPipSec = 1000;
    /// More at once is a typo, not a test.
    static constexpr int MaxSpawnCount = 100;

    /// "spawn_fortuneteller", "spawn_fortunetellers <int>" and "despawn_fortunetellers"; a count below 1 or above
    /// MaxSpawnCount is refused with a message.
    void Register(engine::ConsoleRegistry& console, IFortuneTellerDebugSpawner& spawner);
    void Release();

private:
    World::OwnedConsoleCommand spawnOne_, spawnMany_, despawn_;
};

} // namespace QMX::Minigames

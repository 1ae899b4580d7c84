/*
 * Binds three developer-console commands to one spawner: a single spawn with the short preview, a
 * counted spawn with the long one, and a despawn. The handlers keep a bare pointer to that
 * spawner, so it has to stay alive until Release has run or the commands are otherwise gone.
 */
#include "minigames/fortuneteller/FortuneTellerConsoleCommands.hpp"

#include <string>

#include "core/shared/Errors.hpp"
#include "engine/console/ConsoleRegistry.hpp"

namespace QMX::Minigames {

void FortuneTellerConsoleCommands::Register(engine::ConsoleRegistry& console, IFortuneTellerDebugSpawner& spawner)
{
    IFortuneTellerDebugSpawner* target = &spawner;
    spawnOne_.Register(console, "spawn_fortuneteller", "Spawns a fortune teller with default PIP preview",
                       [target] { target->DebugSpawnFortuneTellers(1, DefaultPipSec); });
    spawnMany_.RegisterInt(console, "spawn_fortunetellers", "Spawns multiple fortune tellers with a longer PIP preview",
                           [target](int count) {
                               // Both ends are allowed: 1 and 100 pass, while 0 and 101 throw
                               // before the spawner is called.
                               if (count < 1 || count > MaxSpawnCount)
                                   throw Core::ArgumentOutOfRangeError(
                                       "count", "The count must be from 1 to " + std::to_string(MaxSpawnCount) + ".");
                               target->DebugSpawnFortuneTellers(count, LongPipSec);
                           });
    despawn_.Register(console, "despawn_fortunetellers", "Despawns all fortune tellers",
                      [target] { target->DebugDespawnFortuneTellers(); });
}

void FortuneTellerConsoleCommands::Release()
{
    spawnOne_.Release();
    spawnMany_.Release();
    despawn_.Release();
}

} // namespace QMX::Minigames

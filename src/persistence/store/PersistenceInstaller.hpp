#pragma once

#include "engine/di/Container.hpp"
#include "persistence/store/SqlitePersistenceSystem.hpp"

namespace QMX::Persistence {

/// Binds the save store for the project context: declares LoadSignal and SaveSignal and binds
/// SqlitePersistenceSystem as itself and as IPersistenceSystem, created at once (it opens the database) and
/// ticked right after the game clock. Needs the signal bus, IPersistenceConfig, the settings store, the device
/// and frame clocks and the console; takes the cloud-save session, the account, the operating system, the
/// crash handler, analytics, the loading screen, recent input and the clipboard where they are bound. A store
/// beside the player's (Options.BesideThePlayersSave) takes no cloud-save session and no console.
struct PersistenceInstaller
{
    static constexpr int TickOrder = -400;

    PersistenceOptions Options;

    void Install(engine::Container& container) const;
};

} // namespace QMX::Persistence

#pragma once

#include <cstdint>

#include "persistence/records/RootRecords.hpp"

namespace QMX::Persistence {

/// How large a generated late-game save is.
struct SyntheticSaveShape
{
    int Regions = 6;
    int BuildingsPerKind = 4;
    int Cities = 5;
    int OrdersPerCity = 3;
    int VehiclesPerRegion = 12;
    int Missions = 20;
    int Effects = 30;
    int Purchases = 25;
    int Notifications = 8;
    int FortuneTellersPerRegion = 2;
    std::uint32_t Seed = 7;
};

/// A deterministic save of a player far into the game: every branch of the root filled, every building kind,
/// every reward kind, every union case in use. For tests and benchmarks.
SaveWrapper BuildSyntheticLateGameSave(const SyntheticSaveShape& shape = {});

} // namespace QMX::Persistence

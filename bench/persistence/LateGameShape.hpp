#pragma once

#include "support/SyntheticSave.hpp"

namespace QMX::Persistence::Bench {

/// The late-game save every persistence benchmark measures: 20 regions, full of buildings, vehicles and
/// missions (about 1.1 MB of MessagePack, 415 KB compressed). Other region counts scale the missions, effects and
/// purchases with them, for how a cost grows with the save.
inline SaveWrapper LateGameSave(int regions = 20)
{
    SyntheticSaveShape shape;
    shape.Regions = regions;
    shape.BuildingsPerKind = 8;
    shape.Cities = 10;
    shape.OrdersPerCity = 3;
    shape.VehiclesPerRegion = 40;
    shape.Missions = 6 * regions;
    shape.Effects = 4 * regions;
    shape.Purchases = 10 * regions;
    shape.Notifications = 20;
    return BuildSyntheticLateGameSave(shape);
}

} // namespace QMX::Persistence::Bench

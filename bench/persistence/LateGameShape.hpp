#pragma once

#include "support/SyntheticSave.hpp"

namespace QMX::Persistence::Bench {

/// The late-game save every persistence benchmark measures: 20 regions, full of buildings, vehicles and
/// missions (about 1.1 MB of MessagePack, 415 KB compressed).
inline SaveWrapper LateGameSave()
{
    SyntheticSaveShape shape;
    shape.Regions = 20;
    shape.BuildingsPerKind = 8;
    shape.Cities = 10;
    shape.OrdersPerCity = 3;
    shape.VehiclesPerRegion = 40;
    shape.Missions = 120;
    shape.Effects = 80;
    shape.Purchases = 200;
    shape.Notifications = 20;
    return BuildSyntheticLateGameSave(shape);
}

} // namespace QMX::Persistence::Bench

#pragma once

#include "persistence/records/RootRecords.hpp"

/// The steps that bring older game data to the current version, one version each, changing the tree in place.

namespace QMX::Persistence {

/// Marks the regional tutorials finished for experienced players and gives frozen regions' cities fresh ids.
struct Migrate31To32
{
    static void Execute(SaveModel& save);
};

/// Moves a level-1 player past the removed upgrade tutorial, or marks the processor tutorials done with money.
struct Migrate32To33
{
    static void Execute(SaveModel& save);
};

/// Gives filler orders of frozen regions the experience reward they lacked.
struct Migrate33To34
{
    static void Execute(SaveModel& save);
};

/// The experience a filler order of this power gives: 10 at power 5 or less down to 2 at 14 or more.
std::int32_t FillerOrderExperience(std::int32_t orderPower);

} // namespace QMX::Persistence

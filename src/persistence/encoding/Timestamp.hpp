#pragma once
/// The MessagePack timestamp a date-time is stored as: the clock reading taken as if it were UTC.

#include <cstdint>

#include "persistence/encoding/SaveReader.hpp"
#include "persistence/encoding/SaveWriter.hpp"

namespace QMX::Persistence {

/// Writes ticks (100 ns from 0001-01-01) in the smallest timestamp form that holds them (32, 64 or 96 bits).
/// A reading past either end of the range is written as that end, so the save still loads.
void WriteTimestamp(SaveWriter& w, std::int64_t ticks);
/// Reads a timestamp extension of 4, 8 or 12 bytes back to ticks; anything else is a read error.
std::int64_t ReadTimestamp(SaveReader& r);

} // namespace QMX::Persistence

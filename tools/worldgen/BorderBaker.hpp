#pragma once
/// Bakes the strategic map's border drawings from a WorldData folder: one band mesh per region and the
/// inland borders, the same bytes for the same world.

#include <filesystem>

namespace QMX::Worldgen {

/// Writes "border{id}.bin" for every region and "inland.bin" into `out` (made when missing), each through a
/// temporary file renamed into place; returns the number of region borders. Errors throw with the file named.
int BakeBorders(const std::filesystem::path& worldDataDir, const std::filesystem::path& out);

} // namespace QMX::Worldgen

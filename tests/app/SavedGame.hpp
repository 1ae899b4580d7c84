#pragma once
/// What the save on disk holds, read as the game reads it: the current record of the data folder's save store.

#include <cstdint>
#include <filesystem>
#include <stdexcept>
#include <vector>

#include <SQLiteCpp/SQLiteCpp.h>

#include "persistence/container/SaveWrapperPacked.hpp"

namespace apptest {

inline QMX::Persistence::SaveWrapper ReadCurrentSave(const std::filesystem::path& dataDir)
{
    SQLite::Database db((dataDir / "quorblen.qsave").string(), SQLite::OPEN_READONLY);
    SQLite::Statement row(db, "SELECT SaveWrapperPackedBytes FROM SaveRecords WHERE Key = 'Current'");
    if (!row.executeStep()) throw std::runtime_error("no current save");
    const auto* bytes = static_cast<const std::uint8_t*>(row.getColumn(0).getBlob());
    QMX::Persistence::SaveWrapperPacked packed(std::vector<std::uint8_t>(bytes, bytes + row.getColumn(0).getBytes()));
    return packed.Unpack();
}

} // namespace apptest

#pragma once
/// What the save on disk holds, read as the game reads it: the current record of the data folder's save store,
/// and an edited one written back in its place.

#include <cstdint>
#include <filesystem>
#include <stdexcept>
#include <string>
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

/// Writes an edited save as the data folder's current one, signed with the game's key as the game signs it.
inline void WriteCurrentSave(const std::filesystem::path& dataDir, QMX::Persistence::SaveWrapper& save,
                             const std::string& key)
{
    QMX::Persistence::SaveWrapperPacked packed(save, key);
    const auto blob = packed.Blob();
    SQLite::Database db((dataDir / "quorblen.qsave").string(), SQLite::OPEN_READWRITE);
    SQLite::Statement update(db, "UPDATE SaveRecords SET SaveWrapperPackedBytes = ? WHERE Key = 'Current'");
    update.bind(1, blob.data(), static_cast<int>(blob.size()));
    if (update.exec() != 1) throw std::runtime_error("no current save to replace");
}

} // namespace apptest

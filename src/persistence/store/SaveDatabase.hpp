#pragma once

#include <cstdint>
#include <filesystem>
#include <memory>
#include <optional>
#include <stdexcept>
#include <string>
#include <vector>

namespace SQLite {
class Database;
}

namespace QMX::Persistence {

/// The file exists but is no save database SQLite can read (not a database at all, or damaged).
class SaveDatabaseDamagedError final : public std::runtime_error
{
public:
    using std::runtime_error::runtime_error;
};

/// One row of the table "SaveRecords".
struct SaveRecordDTO
{
    std::string Key;
    std::int64_t DateSavedUTC = 0; // UTC ticks: 100 ns since 0001-01-01
    std::vector<std::uint8_t> SaveWrapperPackedBytes;
};

/// The save database file: the table of save records and the few typed queries the store makes. Write-ahead
/// logged, so a crash or power loss mid-write leaves either the old or the new row, whole.
/// Not thread-safe: the store serialises access.
class SaveDatabase
{
public:
    static constexpr const char* TableName = "SaveRecords";

    /// Opens (creating) the file and the table. SaveDatabaseDamagedError when the file is not a database or is
    /// damaged; SQLite::Exception when it cannot be opened for another reason.
    explicit SaveDatabase(const std::filesystem::path& file);
    ~SaveDatabase();
    SaveDatabase(const SaveDatabase&) = delete;
    SaveDatabase& operator=(const SaveDatabase&) = delete;

    /// Whether the file is missing, empty or starts with an SQLite header, read without SQLite: opening a file
    /// that is no database lets SQLite delete the write-ahead log beside it when the connection closes.
    static bool MayBeDatabase(const std::filesystem::path& file);

    bool IsOpen() const { return db_ != nullptr; }
    void InsertOrReplace(const SaveRecordDTO& record);
    /// Inserts under the record's key, or, when that is taken, the first free of key ".1", key ".2", ...; answers
    /// the key used. Two backups made in one second both stay.
    std::string InsertUnderFreeKey(const SaveRecordDTO& record);
    std::optional<SaveRecordDTO> Find(const std::string& key);
    void Delete(const std::string& key);
    /// Keys other than `except`, newest first, past the first `skip`.
    std::vector<std::string> KeysByDateDescending(const std::string& except, int skip);
    std::vector<std::string> AllKeys();
    void Vacuum();
    void Close();

private:
    void Prepare();

    std::unique_ptr<SQLite::Database> db_;
};

} // namespace QMX::Persistence

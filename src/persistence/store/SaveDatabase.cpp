#include "persistence/store/SaveDatabase.hpp"

#include <array>
#include <cstring>
#include <fstream>
#include <stdexcept>
#include <system_error>

#include <SQLiteCpp/SQLiteCpp.h>
#include <sqlite3.h>

#include "core/shared/Errors.hpp"

namespace QMX::Persistence {

namespace {

SQLite::Database& Open(std::unique_ptr<SQLite::Database>& db)
{
    if (!db) throw Core::InvalidOperationError("The save database is closed.");
    return *db;
}

} // namespace

SaveDatabase::SaveDatabase(const std::filesystem::path& file)
    : db_(std::make_unique<SQLite::Database>(file.string(), SQLite::OPEN_READWRITE | SQLite::OPEN_CREATE))
{
    try {
        Prepare();
    } catch (const SQLite::Exception& ex) {
        // SQLite reads the file's header and schema only now; the connection is closed before anyone moves it.
        const int code = ex.getErrorCode() & 0xff;
        db_.reset();
        if (code == SQLITE_NOTADB || code == SQLITE_CORRUPT) throw SaveDatabaseDamagedError(ex.what());
        throw;
    }
}

void SaveDatabase::Prepare()
{
    // In WAL mode a commit is either wholly in the log or not at all, so a crash or power loss mid-save leaves
    // the previous "Current" whole. NORMAL syncs at checkpoints only: power loss may cost the latest save, never
    // the file, and the main thread does not wait for a sync on every save.
    db_->exec("PRAGMA journal_mode=WAL");
    db_->exec("PRAGMA synchronous=NORMAL");
    db_->setBusyTimeout(5000);
    db_->exec(std::string("CREATE TABLE IF NOT EXISTS ") + TableName +
              " (Key TEXT PRIMARY KEY NOT NULL, DateSavedUTC INTEGER NOT NULL, SaveWrapperPackedBytes BLOB)");
}

bool SaveDatabase::MayBeDatabase(const std::filesystem::path& file)
{
    std::error_code error;
    if (!std::filesystem::exists(file, error)) return true;
    if (std::filesystem::is_regular_file(file, error) && std::filesystem::file_size(file, error) == 0 && !error)
        return true;
    std::ifstream in(file, std::ios::binary);
    if (!in) return true; // SQLite reports what keeps it from opening the file
    // The file header: the magic text, then the page size, a power of two from 512 to 32768 (1 means 65536).
    std::array<unsigned char, 18> header{};
    in.read(reinterpret_cast<char*>(header.data()), static_cast<std::streamsize>(header.size()));
    if (in.gcount() != static_cast<std::streamsize>(header.size())) return false;
    static constexpr char kMagic[] = "SQLite format 3";
    if (std::memcmp(header.data(), kMagic, sizeof kMagic) != 0) return false;
    const unsigned pageSize = header[16] << 8 | header[17];
    return pageSize == 1 || (pageSize >= 512 && pageSize <= 32768 && (pageSize & (pageSize - 1)) == 0);
}

SaveDatabase::~SaveDatabase() = default;

void SaveDatabase::InsertOrReplace(const SaveRecordDTO& record)
{
    SQLite::Statement insert(Open(db_), std::string("INSERT OR REPLACE INTO ") + TableName +
                                            " (Key, DateSavedUTC, SaveWrapperPackedBytes) VALUES (?, ?, ?)");
    insert.bind(1, record.Key);
    insert.bind(2, static_cast<int64_t>(record.DateSavedUTC));
    insert.bind(3, record.SaveWrapperPackedBytes.data(), static_cast<int>(record.SaveWrapperPackedBytes.size()));
    insert.exec();
}

std::string SaveDatabase::InsertUnderFreeKey(const SaveRecordDTO& record)
{
    SQLite::Database& db = Open(db_);
    SQLite::Statement insert(db, std::string("INSERT OR IGNORE INTO ") + TableName +
                                     " (Key, DateSavedUTC, SaveWrapperPackedBytes) VALUES (?, ?, ?)");
    for (int n = 0;; ++n) {
        const std::string key = n == 0 ? record.Key : record.Key + "." + std::to_string(n);
        insert.reset();
        insert.bind(1, key);
        insert.bind(2, static_cast<int64_t>(record.DateSavedUTC));
        insert.bind(3, record.SaveWrapperPackedBytes.data(), static_cast<int>(record.SaveWrapperPackedBytes.size()));
        if (insert.exec() == 1) return key;
    }
}

std::optional<SaveRecordDTO> SaveDatabase::Find(const std::string& key)
{
    SQLite::Statement query(Open(db_), std::string("SELECT Key, DateSavedUTC, SaveWrapperPackedBytes FROM ") +
                                           TableName + " WHERE Key = ? LIMIT 1");
    query.bind(1, key);
    if (!query.executeStep()) return std::nullopt;
    SaveRecordDTO row;
    row.Key = query.getColumn(0).getString();
    row.DateSavedUTC = query.getColumn(1).getInt64();
    const SQLite::Column blob = query.getColumn(2);
    const auto* data = static_cast<const std::uint8_t*>(blob.getBlob());
    row.SaveWrapperPackedBytes.assign(data, data + blob.getBytes());
    return row;
}

void SaveDatabase::Delete(const std::string& key)
{
    SQLite::Statement remove(Open(db_), std::string("DELETE FROM ") + TableName + " WHERE Key = ?");
    remove.bind(1, key);
    remove.exec();
}

std::vector<std::string> SaveDatabase::KeysByDateDescending(const std::string& except, int skip)
{
    // The read is finished before anything is deleted: an open statement would hold the table.
    SQLite::Statement query(Open(db_), std::string("SELECT Key FROM ") + TableName +
                                           " WHERE Key <> ? ORDER BY DateSavedUTC DESC, Key DESC LIMIT -1 OFFSET ?");
    query.bind(1, except);
    query.bind(2, skip);
    std::vector<std::string> keys;
    while (query.executeStep())
        keys.push_back(query.getColumn(0).getString());
    return keys;
}

std::vector<std::string> SaveDatabase::AllKeys()
{
    SQLite::Statement query(Open(db_), std::string("SELECT Key FROM ") + TableName + " ORDER BY Key");
    std::vector<std::string> keys;
    while (query.executeStep())
        keys.push_back(query.getColumn(0).getString());
    return keys;
}

void SaveDatabase::Vacuum()
{
    Open(db_).exec("VACUUM");
}

void SaveDatabase::Close()
{
    db_.reset();
}

} // namespace QMX::Persistence

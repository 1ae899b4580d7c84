#include "backend/Store.hpp"

#include <SQLiteCpp/SQLiteCpp.h>
#include <sqlite3.h>

#include "backend/Random.hpp"

namespace backend {

namespace {

constexpr int BusyTimeoutMs = 5000;

constexpr const char* Schema = R"sql(
CREATE TABLE IF NOT EXISTS Accounts (PlayFabId TEXT PRIMARY KEY, CreatedMs INTEGER NOT NULL);
CREATE TABLE IF NOT EXISTS Logins (Kind TEXT NOT NULL, LoginId TEXT NOT NULL, PlayFabId TEXT NOT NULL,
    PRIMARY KEY (Kind, LoginId));
CREATE INDEX IF NOT EXISTS LoginsByAccount ON Logins (PlayFabId);
CREATE TABLE IF NOT EXISTS Sessions (TicketHash TEXT PRIMARY KEY, PlayFabId TEXT NOT NULL, ExpiresMs INTEGER NOT NULL);
CREATE TABLE IF NOT EXISTS UserData (PlayFabId TEXT NOT NULL, ReadOnly INTEGER NOT NULL, Key TEXT NOT NULL,
    Value TEXT NOT NULL, LastUpdatedMs INTEGER NOT NULL, PRIMARY KEY (PlayFabId, ReadOnly, Key));
CREATE TABLE IF NOT EXISTS AccountProperties (PlayFabId TEXT NOT NULL, Key TEXT NOT NULL, Value TEXT NOT NULL,
    Visibility INTEGER NOT NULL, Restriction INTEGER NOT NULL, PRIMARY KEY (PlayFabId, Key));
CREATE TABLE IF NOT EXISTS Events (Id INTEGER PRIMARY KEY AUTOINCREMENT, PlayFabId TEXT NOT NULL, Kind TEXT NOT NULL,
    Namespace TEXT NOT NULL, Name TEXT NOT NULL, Body TEXT NOT NULL, CustomTags TEXT NOT NULL,
    ReceivedMs INTEGER NOT NULL);
CREATE TABLE IF NOT EXISTS UsedAuthCodes (CodeHash TEXT PRIMARY KEY, UsedMs INTEGER NOT NULL);
)sql";

} // namespace

Store::Store(const std::string& path)
    : db_(std::make_unique<SQLite::Database>(path, SQLite::OPEN_READWRITE | SQLite::OPEN_CREATE))
{
    try {
        Open();
    } catch (const SQLite::Exception& e) {
        if (e.getErrorCode() == SQLITE_NOTADB || e.getErrorCode() == SQLITE_CORRUPT) throw StoreCorrupt(e.what());
        throw;
    }
}

void Store::Open()
{
    // Another program may hold the file's lock for a moment (a second game on the same data folder, a backup):
    // SQLite retries until the timeout instead of failing the request at once.
    db_->setBusyTimeout(BusyTimeoutMs);
    db_->exec("PRAGMA journal_mode=WAL");
    db_->exec("PRAGMA synchronous=NORMAL");
    db_->exec("PRAGMA foreign_keys=ON");
    db_->exec(Schema);
}

Store::~Store() = default;

Store::Scope::Scope(Store& store)
    : lock_(store.mutex_),
      transaction_(std::make_unique<SQLite::Transaction>(*store.db_, SQLite::TransactionBehavior::IMMEDIATE))
{}

Store::Scope::~Scope() = default; // an uncommitted transaction rolls back

void Store::Scope::Commit()
{
    transaction_->commit();
}

std::optional<std::string> Store::FindLogin(const std::string& kind, const std::string& loginId)
{
    std::lock_guard lock(mutex_);
    SQLite::Statement q(*db_, "SELECT PlayFabId FROM Logins WHERE Kind = ? AND LoginId = ?");
    q.bind(1, kind);
    q.bind(2, loginId);
    if (!q.executeStep()) return std::nullopt;
    return q.getColumn(0).getString();
}

std::pair<std::string, bool> Store::FindOrCreateAccount(const std::string& kind, const std::string& loginId,
                                                        int64_t nowMs)
{
    std::lock_guard lock(mutex_);
    // Two first logins of one id may race; the lock makes the second one find the first one's account.
    if (auto existing = FindLogin(kind, loginId)) return {*existing, false};
    SQLite::Transaction transaction(*db_, SQLite::TransactionBehavior::IMMEDIATE);
    std::string id;
    for (;;) {
        id = RandomHex(8, true);
        SQLite::Statement exists(*db_, "SELECT 1 FROM Accounts WHERE PlayFabId = ?");
        exists.bind(1, id);
        if (!exists.executeStep()) break;
    }
    SQLite::Statement account(*db_, "INSERT INTO Accounts (PlayFabId, CreatedMs) VALUES (?, ?)");
    account.bind(1, id);
    account.bind(2, nowMs);
    account.exec();
    SQLite::Statement login(*db_, "INSERT INTO Logins (Kind, LoginId, PlayFabId) VALUES (?, ?, ?)");
    login.bind(1, kind);
    login.bind(2, loginId);
    login.bind(3, id);
    login.exec();
    transaction.commit();
    return {id, true};
}

std::optional<AccountRecord> Store::Account(const std::string& playFabId)
{
    std::lock_guard lock(mutex_);
    AccountRecord record;
    {
        SQLite::Statement q(*db_, "SELECT CreatedMs FROM Accounts WHERE PlayFabId = ?");
        q.bind(1, playFabId);
        if (!q.executeStep()) return std::nullopt;
        record.PlayFabId = playFabId;
        record.CreatedMs = q.getColumn(0).getInt64();
    }
    SQLite::Statement logins(*db_, "SELECT Kind, LoginId FROM Logins WHERE PlayFabId = ?");
    logins.bind(1, playFabId);
    while (logins.executeStep())
        record.Logins[logins.getColumn(0).getString()] = logins.getColumn(1).getString();
    return record;
}

void Store::AddSession(const std::string& ticketHash, const std::string& playFabId, int64_t expiresMs)
{
    std::lock_guard lock(mutex_);
    SQLite::Statement q(*db_, "INSERT INTO Sessions (TicketHash, PlayFabId, ExpiresMs) VALUES (?, ?, ?)");
    q.bind(1, ticketHash);
    q.bind(2, playFabId);
    q.bind(3, expiresMs);
    q.exec();
}

std::optional<SessionRecord> Store::FindSession(const std::string& ticketHash)
{
    std::lock_guard lock(mutex_);
    SQLite::Statement q(*db_, "SELECT PlayFabId, ExpiresMs FROM Sessions WHERE TicketHash = ?");
    q.bind(1, ticketHash);
    if (!q.executeStep()) return std::nullopt;
    return SessionRecord{q.getColumn(0).getString(), q.getColumn(1).getInt64()};
}

void Store::DeleteSessionsBefore(int64_t nowMs)
{
    std::lock_guard lock(mutex_);
    SQLite::Statement q(*db_, "DELETE FROM Sessions WHERE ExpiresMs < ?");
    q.bind(1, nowMs);
    q.exec();
}

std::map<std::string, UserDataEntry> Store::UserData(const std::string& playFabId, bool readOnly)
{
    std::lock_guard lock(mutex_);
    SQLite::Statement q(*db_, "SELECT Key, Value, LastUpdatedMs FROM UserData WHERE PlayFabId = ? AND ReadOnly = ?");
    q.bind(1, playFabId);
    q.bind(2, readOnly ? 1 : 0);
    std::map<std::string, UserDataEntry> data;
    while (q.executeStep())
        data[q.getColumn(0).getString()] = UserDataEntry{q.getColumn(1).getString(), q.getColumn(2).getInt64()};
    return data;
}

void Store::UpdateUserData(const std::string& playFabId, bool readOnly,
                           const std::map<std::string, std::optional<std::string>>& changes, int64_t nowMs)
{
    std::lock_guard lock(mutex_);
    SQLite::Transaction transaction(*db_, SQLite::TransactionBehavior::IMMEDIATE);
    for (auto const& [key, value] : changes) {
        if (value) {
            SQLite::Statement q(*db_, "INSERT OR REPLACE INTO UserData (PlayFabId, ReadOnly, Key, Value, "
                                      "LastUpdatedMs) VALUES (?, ?, ?, ?, ?)");
            q.bind(1, playFabId);
            q.bind(2, readOnly ? 1 : 0);
            q.bind(3, key);
            q.bind(4, *value);
            q.bind(5, nowMs);
            q.exec();
        } else {
            SQLite::Statement q(*db_, "DELETE FROM UserData WHERE PlayFabId = ? AND ReadOnly = ? AND Key = ?");
            q.bind(1, playFabId);
            q.bind(2, readOnly ? 1 : 0);
            q.bind(3, key);
            q.exec();
        }
    }
    transaction.commit();
}

std::vector<PropertyRecord> Store::Properties(const std::string& playFabId)
{
    std::lock_guard lock(mutex_);
    SQLite::Statement q(*db_, "SELECT Key, Value, Visibility, Restriction FROM AccountProperties WHERE PlayFabId = ? "
                              "ORDER BY Key");
    q.bind(1, playFabId);
    std::vector<PropertyRecord> rows;
    while (q.executeStep())
        rows.push_back(
            {q.getColumn(0).getString(), q.getColumn(1).getString(), q.getColumn(2).getInt(), q.getColumn(3).getInt()});
    return rows;
}

void Store::PutProperty(const std::string& playFabId, const PropertyRecord& property)
{
    std::lock_guard lock(mutex_);
    SQLite::Statement q(*db_, "INSERT OR REPLACE INTO AccountProperties (PlayFabId, Key, Value, Visibility, "
                              "Restriction) VALUES (?, ?, ?, ?, ?)");
    q.bind(1, playFabId);
    q.bind(2, property.Key);
    q.bind(3, property.Value);
    q.bind(4, property.Visibility);
    q.bind(5, property.Restriction);
    q.exec();
}

int64_t Store::AddEvent(const StoredEvent& event)
{
    std::lock_guard lock(mutex_);
    SQLite::Statement q(*db_, "INSERT INTO Events (PlayFabId, Kind, Namespace, Name, Body, CustomTags, ReceivedMs) "
                              "VALUES (?, ?, ?, ?, ?, ?, ?)");
    q.bind(1, event.PlayFabId);
    q.bind(2, event.Kind);
    q.bind(3, event.Namespace);
    q.bind(4, event.Name);
    q.bind(5, event.Body);
    q.bind(6, event.CustomTags);
    q.bind(7, event.ReceivedMs);
    q.exec();
    return db_->getLastInsertRowid();
}

std::vector<StoredEvent> Store::Events(const std::optional<std::string>& playFabId)
{
    std::lock_guard lock(mutex_);
    SQLite::Statement q(*db_, "SELECT Id, PlayFabId, Kind, Namespace, Name, Body, CustomTags, ReceivedMs FROM Events "
                              "WHERE ? IS NULL OR PlayFabId = ? ORDER BY Id");
    if (playFabId) {
        q.bind(1, *playFabId);
        q.bind(2, *playFabId);
    } else {
        q.bind(1);
        q.bind(2);
    }
    std::vector<StoredEvent> events;
    while (q.executeStep())
        events.push_back({q.getColumn(0).getInt64(), q.getColumn(1).getString(), q.getColumn(2).getString(),
                          q.getColumn(3).getString(), q.getColumn(4).getString(), q.getColumn(5).getString(),
                          q.getColumn(6).getString(), q.getColumn(7).getInt64()});
    return events;
}

int64_t Store::EventCount()
{
    std::lock_guard lock(mutex_);
    SQLite::Statement q(*db_, "SELECT COUNT(*) FROM Events");
    q.executeStep();
    return q.getColumn(0).getInt64();
}

bool Store::ConsumeAuthCode(const std::string& codeHash, int64_t nowMs)
{
    std::lock_guard lock(mutex_);
    SQLite::Statement q(*db_, "INSERT OR IGNORE INTO UsedAuthCodes (CodeHash, UsedMs) VALUES (?, ?)");
    q.bind(1, codeHash);
    q.bind(2, nowMs);
    return q.exec() == 1;
}

} // namespace backend

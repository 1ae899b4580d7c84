/*
 * Keeps accounts, logins, sessions, player data, events and cloud saves in one SQLite database.
 * Every query method takes the same mutex for its whole run, because all of them share one
 * connection. Methods that change several rows together add an IMMEDIATE transaction, which rolls
 * back unless commit is reached, so an exception or early return leaves nothing half done. Some
 * methods call others while holding the mutex, so it must allow the same thread to lock it again.
 * Uploaded blobs stay provisional until a cloud save names their path; opening a drop zone or
 * storing a save clears out leftovers.
 */
#include "backend/Store.hpp"

#include <SQLiteCpp/SQLiteCpp.h>
#include <sqlite3.h>

#include "backend/Random.hpp"

namespace backend {

namespace {

constexpr int BusyTimeoutMs = 5000;

// Runs at every start, and IF NOT EXISTS leaves existing tables as they are: a column added here
// does not reach a database file that already has the table. The key of Logins lets a login belong
// to one account only, while an account may hold many logins. Blobs must keep its implicit rowid,
// since PutCloudSave uses it as the upload order.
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
CREATE TABLE IF NOT EXISTS CloudSessions (PlayFabId TEXT PRIMARY KEY, TokenHash TEXT NOT NULL, DropId TEXT NOT NULL,
    OpenedMs INTEGER NOT NULL);
CREATE TABLE IF NOT EXISTS DropZones (DropId TEXT PRIMARY KEY, PlayFabId TEXT NOT NULL, ExpiresMs INTEGER NOT NULL);
CREATE TABLE IF NOT EXISTS Blobs (Path TEXT PRIMARY KEY, PlayFabId TEXT NOT NULL, DropId TEXT NOT NULL,
    Bytes BLOB NOT NULL, UploadedMs INTEGER NOT NULL);
CREATE INDEX IF NOT EXISTS BlobsByAccount ON Blobs (PlayFabId);
CREATE TABLE IF NOT EXISTS CloudSaves (PlayFabId TEXT PRIMARY KEY, MetaData TEXT NOT NULL, Base64Hmac TEXT NOT NULL,
    BlobPath TEXT NOT NULL, RollbackTag TEXT NOT NULL, SavedMs INTEGER NOT NULL);
CREATE TABLE IF NOT EXISTS Wallets (PlayFabId TEXT NOT NULL, Currency TEXT NOT NULL, Balance INTEGER NOT NULL,
    PRIMARY KEY (PlayFabId, Currency));
CREATE TABLE IF NOT EXISTS Replies (PlayFabId TEXT NOT NULL, Operation TEXT NOT NULL, RequestId TEXT NOT NULL,
    Reply TEXT NOT NULL, AnsweredMs INTEGER NOT NULL, PRIMARY KEY (PlayFabId, Operation, RequestId));
CREATE TABLE IF NOT EXISTS Items (InstanceId TEXT PRIMARY KEY, PlayFabId TEXT NOT NULL, ItemId TEXT NOT NULL,
    UnitPrice INTEGER NOT NULL, UnitCurrency TEXT NOT NULL, PurchasedMs INTEGER NOT NULL, Consumed INTEGER NOT NULL,
    DiamondCredit INTEGER NOT NULL);
CREATE INDEX IF NOT EXISTS ItemsByAccount ON Items (PlayFabId);
CREATE TABLE IF NOT EXISTS Grants (Id INTEGER PRIMARY KEY AUTOINCREMENT, PlayFabId TEXT NOT NULL, Reason TEXT NOT NULL,
    Amount INTEGER NOT NULL, GrantedMs INTEGER NOT NULL);
CREATE INDEX IF NOT EXISTS GrantsByAccount ON Grants (PlayFabId, Reason, GrantedMs);
CREATE TABLE IF NOT EXISTS Spends (PlayFabId TEXT NOT NULL, RequestId TEXT NOT NULL, Currency TEXT NOT NULL,
    Amount INTEGER NOT NULL, Refunded INTEGER NOT NULL, SpentMs INTEGER NOT NULL, PRIMARY KEY (PlayFabId, RequestId));
CREATE TABLE IF NOT EXISTS Receipts (TransactionId TEXT PRIMARY KEY, PlayFabId TEXT NOT NULL,
    InstanceId TEXT NOT NULL);
CREATE TABLE IF NOT EXISTS HotBonuses (PlayFabId TEXT NOT NULL, OfferId TEXT NOT NULL, InstanceId TEXT NOT NULL,
    GrantedMs INTEGER NOT NULL);
CREATE INDEX IF NOT EXISTS HotBonusesByOffer ON HotBonuses (PlayFabId, OfferId, GrantedMs);
)sql";

} // namespace

Store::Store(const std::string& path)
    : db_(std::make_unique<SQLite::Database>(path, SQLite::OPEN_READWRITE | SQLite::OPEN_CREATE))
{
    // SQLite does not read the file's contents on opening, so a file that is no database shows up
    // only at the first statements in Open.
    try {
        Open();
    } catch (const SQLite::Exception& e) {
        // Only a damaged or foreign file becomes StoreCorrupt; other failures, such as a lock that
        // outlasts the timeout, pass on unchanged so that callers can tell them apart.
        if (e.getErrorCode() == SQLITE_NOTADB || e.getErrorCode() == SQLITE_CORRUPT) throw StoreCorrupt(e.what());
        throw;
    }
}

void Store::Open()
{
    // Another program may hold the file's lock for a moment (a second game on the same data folder, a backup):
    // SQLite retries until the timeout instead of failing the request at once.
    db_->setBusyTimeout(BusyTimeoutMs);
    // Changing the journal mode can need the file's lock, so the busy timeout must be set before
    // this. With WAL, readers in other processes do not block a writer.
    db_->exec("PRAGMA journal_mode=WAL");
    // Under WAL this skips the disk sync at each commit: a power cut may undo the newest commits
    // but leaves the database consistent.
    db_->exec("PRAGMA synchronous=NORMAL");
    db_->exec("PRAGMA foreign_keys=ON");
    db_->exec(Schema);
}

// Defined where SQLite::Database is a complete type, which the unique_ptr needs to delete it.
Store::~Store() = default;

// Groups several store calls into one atomic step by holding the mutex and a write transaction
// together. SQLite does not nest transactions, so inside a Scope the methods that begin their own,
// such as UpdateUserData, LinkLogin or PutCloudSave, would throw.
Store::Scope::Scope(Store& store)
    : lock_(store.mutex_),
      transaction_(std::make_unique<SQLite::Transaction>(*store.db_, SQLite::TransactionBehavior::IMMEDIATE))
{}

Store::Scope::~Scope() = default; // an uncommitted transaction rolls back

// Ends the transaction only; the mutex stays held until the Scope is destroyed.
void Store::Scope::Commit()
{
    transaction_->commit();
}

// Also called by FindOrCreateAccount and LinkLogin while they hold the mutex, which is where the
// repeated locking comes from.
std::optional<std::string> Store::FindLogin(const std::string& kind, const std::string& loginId)
{
    std::lock_guard lock(mutex_);
    SQLite::Statement q(*db_, "SELECT PlayFabId FROM Logins WHERE Kind = ? AND LoginId = ?");
    q.bind(1, kind);
    q.bind(2, loginId);
    if (!q.executeStep()) return std::nullopt;
    return q.getColumn(0).getString();
}

// Returns the account id and whether this call created it. An existing login costs one lookup and
// opens no transaction.
std::pair<std::string, bool> Store::FindOrCreateAccount(const std::string& kind, const std::string& loginId,
                                                        int64_t nowMs)
{
    std::lock_guard lock(mutex_);
    // Two first logins of one id may race; the lock makes the second one find the first one's account.
    if (auto existing = FindLogin(kind, loginId)) return {*existing, false};
    // The account and its login are written together, so there is never an account from here that
    // no login leads to.
    SQLite::Transaction transaction(*db_, SQLite::TransactionBehavior::IMMEDIATE);
    std::string id;
    // Draws ids until one is free. The transaction already holds the write lock, so no other
    // process can take the id between this check and the insert.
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

// Reads the account row first, so an unknown id gives nullopt, while an account without logins
// gives a record with an empty login map.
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
    // The map is keyed by kind: if the account holds two logins of one kind, the row read last is
    // the one reported.
    while (logins.executeStep())
        record.Logins[logins.getColumn(0).getString()] = logins.getColumn(1).getString();
    return record;
}

// A plain INSERT: a ticket hash that is already stored violates the primary key and throws instead
// of moving the session to another player.
void Store::AddSession(const std::string& ticketHash, const std::string& playFabId, int64_t expiresMs)
{
    std::lock_guard lock(mutex_);
    SQLite::Statement q(*db_, "INSERT INTO Sessions (TicketHash, PlayFabId, ExpiresMs) VALUES (?, ?, ?)");
    q.bind(1, ticketHash);
    q.bind(2, playFabId);
    q.bind(3, expiresMs);
    q.exec();
}

// Returns expired sessions as well, leaving the comparison with the clock to the caller.
// Router::Authenticate relies on this to tell an expired ticket from an unknown one.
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
    // A session whose ExpiresMs equals nowMs stays. Once its row is gone, a ticket is reported as
    // not valid rather than as expired.
    SQLite::Statement q(*db_, "DELETE FROM Sessions WHERE ExpiresMs < ?");
    q.bind(1, nowMs);
    q.exec();
}

// Read-only and ordinary entries are separate sets, so one key may exist in both with different
// values. A player without entries gets an empty map.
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

// Applies a batch of changes to one set of entries: a value writes the key, nullopt deletes it,
// and keys not named keep their value and time. The optional check runs inside the transaction, so
// it must not call store methods that begin one.
void Store::UpdateUserData(const std::string& playFabId, bool readOnly,
                           const std::map<std::string, std::optional<std::string>>& changes, int64_t nowMs,
                           const std::function<void(const UserDataMap&, const UserDataMap&)>& check)
{
    std::lock_guard lock(mutex_);
    SQLite::Transaction transaction(*db_, SQLite::TransactionBehavior::IMMEDIATE);
    if (check) {
        UserDataMap before = UserData(playFabId, readOnly);
        // Builds the result in memory before anything is written. With a=1 and b=2 stored, and
        // changes of a to 3 and b to nullopt, the check sees {a=1, b=2} and {a=3}.
        UserDataMap after = before;
        for (auto const& [key, value] : changes) {
            if (value)
                after[key] = UserDataEntry{*value, nowMs};
            else
                after.erase(key);
        }
        // The check vetoes by throwing: the transaction then rolls back and the stored data stays
        // as it was. The write lock is already held, so what it saw cannot change before the
        // writes below.
        check(before, after);
    }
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
            // Deleting a key that does not exist affects no rows and is not an error.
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

// Replaces the whole row for the key, so Visibility and Restriction must be filled in even when
// only the value changes.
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

// The database assigns the id, and an Id set in `event` is ignored. AUTOINCREMENT never hands out
// an id twice, so ids keep the order of arrival.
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
    // Must be read under the same lock as the insert: the value belongs to the connection, and
    // another thread's insert would replace it.
    return db_->getLastInsertRowid();
}

// One query serves both uses: with a player it returns that player's events, with nullopt
// everyone's, oldest first.
std::vector<StoredEvent> Store::Events(const std::optional<std::string>& playFabId)
{
    std::lock_guard lock(mutex_);
    SQLite::Statement q(*db_, "SELECT Id, PlayFabId, Kind, Namespace, Name, Body, CustomTags, ReceivedMs FROM Events "
                              "WHERE ? IS NULL OR PlayFabId = ? ORDER BY Id");
    if (playFabId) {
        q.bind(1, *playFabId);
        q.bind(2, *playFabId);
    } else {
        // bind with only an index binds NULL, which makes "? IS NULL" true for every row. Each
        // question mark is a parameter of its own, so both need binding.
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

// Checks and marks the code in one statement. The first use inserts a row and returns true; a
// repeat hits the primary key, is ignored, changes 0 rows and returns false. Two requests with the
// same code can therefore not both succeed.
bool Store::ConsumeAuthCode(const std::string& codeHash, int64_t nowMs)
{
    std::lock_guard lock(mutex_);
    SQLite::Statement q(*db_, "INSERT OR IGNORE INTO UsedAuthCodes (CodeHash, UsedMs) VALUES (?, ?)");
    q.bind(1, codeHash);
    q.bind(2, nowMs);
    return q.exec() == 1;
}

// Gives a login to an account. The refusals below return before any write, so the transaction they
// leave behind rolls back nothing.
LinkOutcome Store::LinkLogin(const std::string& kind, const std::string& loginId, const std::string& playFabId,
                             bool single, bool force)
{
    std::lock_guard lock(mutex_);
    SQLite::Transaction transaction(*db_, SQLite::TransactionBehavior::IMMEDIATE);
    auto holder = FindLogin(kind, loginId);
    // Linking again what is already linked counts as success, so a repeated request gets the same
    // answer. An empty holder never equals an id.
    if (holder == playFabId) return LinkOutcome::Linked;
    // With `single`, an account may have one login of this kind. This is tested before the claim
    // by another account, and `force` does not override it: the old login has to be unlinked
    // first.
    if (single) {
        SQLite::Statement own(*db_, "SELECT 1 FROM Logins WHERE Kind = ? AND PlayFabId = ?");
        own.bind(1, kind);
        own.bind(2, playFabId);
        if (own.executeStep()) return LinkOutcome::AlreadyLinked;
    }
    if (holder && !force) return LinkOutcome::ClaimedByOther;
    // With `force`, the replace takes the login away from its former holder, as (Kind, LoginId)
    // can have only one row. The former account itself stays.
    SQLite::Statement q(*db_, "INSERT OR REPLACE INTO Logins (Kind, LoginId, PlayFabId) VALUES (?, ?, ?)");
    q.bind(1, kind);
    q.bind(2, loginId);
    q.bind(3, playFabId);
    q.exec();
    transaction.commit();
    return LinkOutcome::Linked;
}

// Removes one login of the kind, or with nullopt every login of that kind the account has. The
// player id is part of the condition, so a login held by another account is untouched and the
// result is false.
bool Store::UnlinkLogin(const std::string& kind, const std::optional<std::string>& loginId,
                        const std::string& playFabId)
{
    std::lock_guard lock(mutex_);
    SQLite::Statement q(*db_, "DELETE FROM Logins WHERE Kind = ? AND PlayFabId = ? AND (? IS NULL OR LoginId = ?)");
    q.bind(1, kind);
    q.bind(2, playFabId);
    if (loginId) {
        q.bind(3, *loginId);
        q.bind(4, *loginId);
    } else {
        q.bind(3);
        q.bind(4);
    }
    return q.exec() > 0;
}

// PlayFabId is the primary key, so a player has one cloud session at most and a new one overwrites
// the token and drop zone of the last.
void Store::OpenCloudSession(const std::string& playFabId, const CloudSessionRecord& session)
{
    std::lock_guard lock(mutex_);
    SQLite::Statement q(*db_, "INSERT OR REPLACE INTO CloudSessions (PlayFabId, TokenHash, DropId, OpenedMs) "
                              "VALUES (?, ?, ?, ?)");
    q.bind(1, playFabId);
    q.bind(2, session.TokenHash);
    q.bind(3, session.DropId);
    q.bind(4, session.OpenedMs);
    q.exec();
}

std::optional<CloudSessionRecord> Store::CloudSession(const std::string& playFabId)
{
    std::lock_guard lock(mutex_);
    SQLite::Statement q(*db_, "SELECT TokenHash, DropId, OpenedMs FROM CloudSessions WHERE PlayFabId = ?");
    q.bind(1, playFabId);
    if (!q.executeStep()) return std::nullopt;
    return CloudSessionRecord{q.getColumn(0).getString(), q.getColumn(1).getString(), q.getColumn(2).getInt64()};
}

// nullopt covers both a zone that was never opened and one that RememberDropZone has since
// removed.
std::optional<std::string> Store::DropZoneOwner(const std::string& dropId)
{
    std::lock_guard lock(mutex_);
    SQLite::Statement q(*db_, "SELECT PlayFabId FROM DropZones WHERE DropId = ?");
    q.bind(1, dropId);
    if (!q.executeStep()) return std::nullopt;
    return q.getColumn(0).getString();
}

// Opens a zone for the player and cleans up in the same transaction, so the stored leftovers are
// bounded by how often zones are opened rather than by a separate job.
void Store::RememberDropZone(const std::string& dropId, const std::string& playFabId, int64_t expiresMs, int64_t nowMs)
{
    std::lock_guard lock(mutex_);
    SQLite::Transaction transaction(*db_, SQLite::TransactionBehavior::IMMEDIATE);
    // Expired drop zones can take no more uploads: forget them and what was uploaded there but never sent.
    SQLite::Statement stale(*db_, "DELETE FROM Blobs WHERE DropId IN (SELECT DropId FROM DropZones WHERE "
                                  "ExpiresMs < ?) AND Path NOT IN (SELECT BlobPath FROM CloudSaves)");
    stale.bind(1, nowMs);
    stale.exec();
    // Has to follow the blob deletion, which finds its rows through these zones; the other way
    // round, the blobs of expired zones would no longer be matched.
    SQLite::Statement zones(*db_, "DELETE FROM DropZones WHERE ExpiresMs < ?");
    zones.bind(1, nowMs);
    zones.exec();
    // The player's own unsent uploads go even if their zone is still open, so a new zone starts
    // with at most the blob of the current save. BlobPath is NOT NULL, which matters here: a
    // single NULL in the list would make NOT IN match nothing.
    SQLite::Statement unsent(*db_, "DELETE FROM Blobs WHERE PlayFabId = ? AND Path NOT IN (SELECT BlobPath FROM "
                                   "CloudSaves WHERE PlayFabId = ?)");
    unsent.bind(1, playFabId);
    unsent.bind(2, playFabId);
    unsent.exec();
    SQLite::Statement q(*db_, "INSERT OR REPLACE INTO DropZones (DropId, PlayFabId, ExpiresMs) VALUES (?, ?, ?)");
    q.bind(1, dropId);
    q.bind(2, playFabId);
    q.bind(3, expiresMs);
    q.exec();
    transaction.commit();
}

// Counts the player's uploads, and their bytes, that no save refers to. The blob at exceptPath is
// left out, so an upload that replaces it can be measured without counting the old bytes too.
Store::ZoneUse Store::UnsentUploads(const std::string& playFabId, const std::string& exceptPath)
{
    std::lock_guard lock(mutex_);
    SQLite::Statement q(*db_, "SELECT COUNT(*), COALESCE(SUM(LENGTH(Bytes)), 0) FROM Blobs WHERE PlayFabId = ? AND "
                              "Path <> ? AND Path NOT IN (SELECT BlobPath FROM CloudSaves)");
    q.bind(1, playFabId);
    q.bind(2, exceptPath);
    q.executeStep();
    // SUM over no rows is NULL, which COALESCE turns into 0, so a player without uploads gets {0,
    // 0}.
    return {static_cast<std::size_t>(q.getColumn(0).getInt64()), q.getColumn(1).getInt64()};
}

// Uploading to an existing path replaces the row, which also gives it a new, highest rowid.
// PutCloudSave therefore treats a repeated upload as the latest one.
void Store::PutBlob(const std::string& path, const std::string& playFabId, const std::string& dropId,
                    const std::string& bytes, int64_t nowMs)
{
    std::lock_guard lock(mutex_);
    SQLite::Statement q(*db_, "INSERT OR REPLACE INTO Blobs (Path, PlayFabId, DropId, Bytes, UploadedMs) "
                              "VALUES (?, ?, ?, ?, ?)");
    q.bind(1, path);
    q.bind(2, playFabId);
    q.bind(3, dropId);
    // Bound as a blob with an explicit length, so zero bytes in the data are kept.
    q.bind(4, bytes.data(), static_cast<int>(bytes.size()));
    q.bind(5, nowMs);
    q.exec();
}

std::optional<std::string> Store::Blob(const std::string& path)
{
    std::lock_guard lock(mutex_);
    SQLite::Statement q(*db_, "SELECT Bytes FROM Blobs WHERE Path = ?");
    q.bind(1, path);
    if (!q.executeStep()) return std::nullopt;
    auto column = q.getColumn(0);
    // The length comes from the column, not from a terminator, so the bytes come back as they were
    // stored.
    return std::string(static_cast<const char*>(column.getBlob()), static_cast<std::size_t>(column.getBytes()));
}

// Adds up all blobs of the player, the one in the current save as well as unsent ones;
// UnsentUploads leaves the former out.
int64_t Store::BlobBytes(const std::string& playFabId)
{
    std::lock_guard lock(mutex_);
    SQLite::Statement q(*db_, "SELECT COALESCE(SUM(LENGTH(Bytes)), 0) FROM Blobs WHERE PlayFabId = ?");
    q.bind(1, playFabId);
    q.executeStep();
    return q.getColumn(0).getInt64();
}

std::optional<std::string> Store::BlobDropZone(const std::string& path)
{
    std::lock_guard lock(mutex_);
    SQLite::Statement q(*db_, "SELECT DropId FROM Blobs WHERE Path = ?");
    q.bind(1, path);
    if (!q.executeStep()) return std::nullopt;
    return q.getColumn(0).getString();
}

std::optional<CloudSaveRecord> Store::CloudSave(const std::string& playFabId)
{
    std::lock_guard lock(mutex_);
    SQLite::Statement q(*db_, "SELECT MetaData, Base64Hmac, BlobPath, RollbackTag, SavedMs FROM CloudSaves WHERE "
                              "PlayFabId = ?");
    q.bind(1, playFabId);
    if (!q.executeStep()) return std::nullopt;
    return CloudSaveRecord{q.getColumn(0).getString(), q.getColumn(1).getString(), q.getColumn(2).getString(),
                           q.getColumn(3).getString(), q.getColumn(4).getInt64()};
}

// Makes `save` the player's only cloud save and removes the blobs it outdates. Both happen in one
// transaction, so a failure cannot leave the old save without its blob.
void Store::PutCloudSave(const std::string& playFabId, const CloudSaveRecord& save, const std::string& keepDropId)
{
    std::lock_guard lock(mutex_);
    SQLite::Transaction transaction(*db_, SQLite::TransactionBehavior::IMMEDIATE);
    SQLite::Statement q(*db_, "INSERT OR REPLACE INTO CloudSaves (PlayFabId, MetaData, Base64Hmac, BlobPath, "
                              "RollbackTag, SavedMs) VALUES (?, ?, ?, ?, ?, ?)");
    q.bind(1, playFabId);
    q.bind(2, save.MetaData);
    q.bind(3, save.Base64Hmac);
    q.bind(4, save.BlobPath);
    q.bind(5, save.RollbackTag);
    q.bind(6, save.SavedMs);
    q.exec();
    // Uploads of the zone made before the save's blob are superseded by it; later ones may still be sent.
    SQLite::Statement old(*db_, "DELETE FROM Blobs WHERE PlayFabId = ? AND Path <> ? AND (DropId <> ? OR rowid < "
                                "COALESCE((SELECT rowid FROM Blobs WHERE Path = ?), 0))");
    // Example: keepDropId holds blobs with rowids 5, 6 and 7, and the save names 6. Blob 5 is
    // deleted, 6 is kept by its path and 7 as a later upload; blobs in other zones go whatever
    // their rowid. If the save's blob is not stored, COALESCE gives 0 and nothing in keepDropId is
    // deleted.
    old.bind(1, playFabId);
    old.bind(2, save.BlobPath);
    old.bind(3, keepDropId);
    old.bind(4, save.BlobPath);
    old.exec();
    transaction.commit();
}

// Returns whether there was a save. The blobs go in either case, unsent uploads included, while
// the player's cloud session and drop zones stay.
bool Store::DeleteCloudSave(const std::string& playFabId)
{
    std::lock_guard lock(mutex_);
    SQLite::Transaction transaction(*db_, SQLite::TransactionBehavior::IMMEDIATE);
    SQLite::Statement q(*db_, "DELETE FROM CloudSaves WHERE PlayFabId = ?");
    q.bind(1, playFabId);
    // Taken from this statement's own row count, before the blob deletion, so leftover uploads
    // alone do not count as a save.
    bool had = q.exec() > 0;
    SQLite::Statement blobs(*db_, "DELETE FROM Blobs WHERE PlayFabId = ?");
    blobs.bind(1, playFabId);
    blobs.exec();
    transaction.commit();
    return had;
}

} // namespace backend

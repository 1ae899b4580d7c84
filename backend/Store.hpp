#pragma once

/// The service's state in one SQLite database: accounts, logins, sessions, player data, properties, events.

#include <cstdint>
#include <map>
#include <memory>
#include <mutex>
#include <optional>
#include <stdexcept>
#include <string>
#include <vector>

namespace SQLite {
class Database;
class Transaction;
} // namespace SQLite

namespace backend {

struct UserDataEntry
{
    std::string Value;
    int64_t LastUpdatedMs = 0;
};

struct AccountRecord
{
    std::string PlayFabId;
    int64_t CreatedMs = 0;
    std::map<std::string, std::string> Logins; // login kind -> login id
};

struct SessionRecord
{
    std::string PlayFabId;
    int64_t ExpiresMs = 0;
};

struct PropertyRecord
{
    std::string Key;
    std::string Value;
    int Visibility = 0;
    int Restriction = 0;
};

struct StoredEvent
{
    int64_t Id = 0;
    std::string PlayFabId;
    std::string Kind; // "player" or "telemetry"
    std::string Namespace;
    std::string Name;
    std::string Body;
    std::string CustomTags;
    int64_t ReceivedMs = 0;
};

/// The database file is not a database, or is damaged.
class StoreCorrupt : public std::runtime_error
{
public:
    using std::runtime_error::runtime_error;
};

class Store
{
public:
    /// ":memory:" keeps everything in memory; any other path is a database file, created when missing. Throws
    /// StoreCorrupt when the file is not a database.
    explicit Store(const std::string& path);
    ~Store();
    Store(const Store&) = delete;
    Store& operator=(const Store&) = delete;

    /// Holds the store for a read-modify-write that must not interleave with other calls. Write transactions
    /// take the file's write lock when they begin: a read that turns into a write mid-way is never retried.
    class Scope
    {
    public:
        explicit Scope(Store& store);
        ~Scope();
        void Commit();

    private:
        std::unique_lock<std::recursive_mutex> lock_;
        std::unique_ptr<SQLite::Transaction> transaction_;
    };

    std::optional<std::string> FindLogin(const std::string& kind, const std::string& loginId);
    /// The account of a login, created with that one login when there is none; answers {id, newly created}.
    std::pair<std::string, bool> FindOrCreateAccount(const std::string& kind, const std::string& loginId,
                                                     int64_t nowMs);
    std::optional<AccountRecord> Account(const std::string& playFabId);

    void AddSession(const std::string& ticketHash, const std::string& playFabId, int64_t expiresMs);
    std::optional<SessionRecord> FindSession(const std::string& ticketHash);
    void DeleteSessionsBefore(int64_t nowMs);

    std::map<std::string, UserDataEntry> UserData(const std::string& playFabId, bool readOnly);
    /// Sets or (for an absent value) removes keys.
    void UpdateUserData(const std::string& playFabId, bool readOnly,
                        const std::map<std::string, std::optional<std::string>>& changes, int64_t nowMs);

    std::vector<PropertyRecord> Properties(const std::string& playFabId);
    void PutProperty(const std::string& playFabId, const PropertyRecord& property);

    int64_t AddEvent(const StoredEvent& event);
    std::vector<StoredEvent> Events(const std::optional<std::string>& playFabId = std::nullopt);
    int64_t EventCount();

    /// False when the code was seen before, so each one logs in at most once.
    bool ConsumeAuthCode(const std::string& codeHash, int64_t nowMs);

private:
    void Open();

    std::recursive_mutex mutex_;
    std::unique_ptr<SQLite::Database> db_;
};

} // namespace backend

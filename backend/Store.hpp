#pragma once

/// The service's state in one SQLite database: accounts, logins, sessions, player data, properties, events.

#include <cstdint>
#include <functional>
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

/// The account's one cloud-save session: the newest open replaces the one before.
struct CloudSessionRecord
{
    std::string TokenHash;
    std::string DropId; // names the session's drop zone
    int64_t OpenedMs = 0;
};

/// The account's cloud save: what the client sent about it and the blob it uploaded.
struct CloudSaveRecord
{
    std::string MetaData; // JSON object as the client sent it
    std::string Base64Hmac;
    std::string BlobPath;
    std::string RollbackTag; // set when the backend rolled the save back; cleared by the next send
    int64_t SavedMs = 0;
};

/// One item in a player's inventory. `DiamondCredit` is what consuming it lets the player be granted
/// (the diamonds of a bought diamond package, and a hot offer's bonus), taken once.
struct InventoryItem
{
    std::string InstanceId;
    std::string PlayFabId;
    std::string ItemId;
    int64_t UnitPrice = 0;
    std::string UnitCurrency;
    int64_t PurchasedMs = 0;
    bool Consumed = false;
    int64_t DiamondCredit = 0;
};

/// A spend of virtual currency, kept so that a refund can name it.
struct SpendRecord
{
    std::string RequestId;
    std::string Currency;
    int64_t Amount = 0;
    bool Refunded = false;
};

enum class LinkOutcome
{
    Linked,
    AlreadyLinked,  // the account holds another login of that kind
    ClaimedByOther, // another account holds the login and no force was given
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
    using UserDataMap = std::map<std::string, UserDataEntry>;
    /// Sets or (for an absent value) removes keys. `check` sees the data before and after the change and may
    /// throw to refuse it.
    void UpdateUserData(const std::string& playFabId, bool readOnly,
                        const std::map<std::string, std::optional<std::string>>& changes, int64_t nowMs,
                        const std::function<void(const UserDataMap& before, const UserDataMap& after)>& check = {});

    std::vector<PropertyRecord> Properties(const std::string& playFabId);
    void PutProperty(const std::string& playFabId, const PropertyRecord& property);

    int64_t AddEvent(const StoredEvent& event);
    std::vector<StoredEvent> Events(const std::optional<std::string>& playFabId = std::nullopt);
    int64_t EventCount();

    /// False when the code was seen before, so each one logs in at most once.
    bool ConsumeAuthCode(const std::string& codeHash, int64_t nowMs);

    /// Adds a login to an account; `force` moves it from the account that holds it. `single` kinds allow one
    /// login per account.
    LinkOutcome LinkLogin(const std::string& kind, const std::string& loginId, const std::string& playFabId,
                          bool single, bool force);
    /// Removes the account's logins of a kind (or only `loginId`); false when there was none.
    bool UnlinkLogin(const std::string& kind, const std::optional<std::string>& loginId, const std::string& playFabId);

    void OpenCloudSession(const std::string& playFabId, const CloudSessionRecord& session);
    std::optional<CloudSessionRecord> CloudSession(const std::string& playFabId);
    /// The account whose session (current or earlier) owns a drop zone.
    std::optional<std::string> DropZoneOwner(const std::string& dropId);
    /// Records a new drop zone and forgets expired ones, and the account's uploads into earlier zones that were
    /// never sent (only the newest session's can become the save).
    void RememberDropZone(const std::string& dropId, const std::string& playFabId, int64_t expiresMs, int64_t nowMs);

    struct ZoneUse
    {
        std::size_t Uploads = 0;
        int64_t Bytes = 0;
    };
    /// The account's uploads not yet sent as its save, in any of its zones, leaving out `exceptPath`.
    ZoneUse UnsentUploads(const std::string& playFabId, const std::string& exceptPath);
    /// Replaces the blob at `path`; a blob is written whole or not at all.
    void PutBlob(const std::string& path, const std::string& playFabId, const std::string& dropId,
                 const std::string& bytes, int64_t nowMs);
    std::optional<std::string> Blob(const std::string& path);
    /// What the account's stored blobs take, its save included.
    int64_t BlobBytes(const std::string& playFabId);
    /// The drop zone a blob was uploaded into.
    std::optional<std::string> BlobDropZone(const std::string& path);

    std::optional<CloudSaveRecord> CloudSave(const std::string& playFabId);
    /// Makes the record the account's cloud save and drops its other blobs, except those of the drop zone
    /// `keepDropId` uploaded after the save's blob (an upload of the current session not registered yet).
    void PutCloudSave(const std::string& playFabId, const CloudSaveRecord& save, const std::string& keepDropId);
    /// False when there was none.
    bool DeleteCloudSave(const std::string& playFabId);

    /// Runs `work` on the database under the store's lock, for route families that keep tables of their own.
    template <class Work> auto WithDatabase(Work&& work)
    {
        std::lock_guard lock(mutex_);
        return work(*db_);
    }

    // Virtual currency and inventory. Callers hold a Scope around a read-modify-write.

    int64_t Balance(const std::string& playFabId, const std::string& currency);
    std::map<std::string, int64_t> Balances(const std::string& playFabId);
    void SetBalance(const std::string& playFabId, const std::string& currency, int64_t balance);

    /// The answer first given to a request id of an operation, so a repeat gets it again.
    std::optional<std::string> RememberedReply(const std::string& playFabId, const std::string& operation,
                                               const std::string& requestId);
    void RememberReply(const std::string& playFabId, const std::string& operation, const std::string& requestId,
                       const std::string& reply, int64_t nowMs);

    void AddItem(const InventoryItem& item);
    std::optional<InventoryItem> Item(const std::string& instanceId);
    /// The player's items not yet consumed, oldest first.
    std::vector<InventoryItem> Inventory(const std::string& playFabId);
    void MarkConsumed(const std::string& instanceId);
    void SetDiamondCredit(const std::string& instanceId, int64_t credit);

    /// Sum of the grants of a reason since a moment.
    int64_t GrantedSince(const std::string& playFabId, const std::string& reason, int64_t sinceMs);
    void RecordGrant(const std::string& playFabId, const std::string& reason, int64_t amount, int64_t nowMs);
    /// When the player's item of a special offer last carried a hot bonus, none before the first.
    std::optional<int64_t> LastHotBonusMs(const std::string& playFabId, const std::string& offerId);
    void RecordHotBonus(const std::string& playFabId, const std::string& offerId, const std::string& instanceId,
                        int64_t nowMs);

    void RecordSpend(const std::string& playFabId, const SpendRecord& spend, int64_t nowMs);
    std::optional<SpendRecord> Spend(const std::string& playFabId, const std::string& requestId);
    void MarkRefunded(const std::string& playFabId, const std::string& requestId);

    /// The item an app-store transaction was turned into, none the first time.
    std::optional<std::string> ReceiptItem(const std::string& transactionId);
    void RememberReceipt(const std::string& transactionId, const std::string& playFabId, const std::string& instanceId);

private:
    void Open();

    std::recursive_mutex mutex_;
    std::unique_ptr<SQLite::Database> db_;
};

} // namespace backend

// The store's virtual-currency and inventory tables.

#include <SQLiteCpp/SQLiteCpp.h>
#include <SQLiteCpp/VariadicBind.h>

#include "backend/Store.hpp"

namespace backend {

namespace {

InventoryItem ReadItem(SQLite::Statement& q)
{
    return InventoryItem{q.getColumn(0).getString(),   q.getColumn(1).getString(), q.getColumn(2).getString(),
                         q.getColumn(3).getInt64(),    q.getColumn(4).getString(), q.getColumn(5).getInt64(),
                         q.getColumn(6).getInt() != 0, q.getColumn(7).getInt64()};
}

/// Runs one statement with its values bound in order.
template <class... Values> void Run(SQLite::Database& db, const char* sql, const Values&... values)
{
    SQLite::Statement q(db, sql);
    SQLite::bind(q, values...);
    q.exec();
}

constexpr const char* ItemColumns =
    "SELECT InstanceId, PlayFabId, ItemId, UnitPrice, UnitCurrency, PurchasedMs, Consumed, DiamondCredit FROM Items ";

} // namespace

int64_t Store::Balance(const std::string& playFabId, const std::string& currency)
{
    std::lock_guard lock(mutex_);
    SQLite::Statement q(*db_, "SELECT Balance FROM Wallets WHERE PlayFabId = ? AND Currency = ?");
    q.bind(1, playFabId);
    q.bind(2, currency);
    return q.executeStep() ? q.getColumn(0).getInt64() : 0;
}

std::map<std::string, int64_t> Store::Balances(const std::string& playFabId)
{
    std::lock_guard lock(mutex_);
    SQLite::Statement q(*db_, "SELECT Currency, Balance FROM Wallets WHERE PlayFabId = ?");
    q.bind(1, playFabId);
    std::map<std::string, int64_t> out;
    while (q.executeStep())
        out[q.getColumn(0).getString()] = q.getColumn(1).getInt64();
    return out;
}

void Store::SetBalance(const std::string& playFabId, const std::string& currency, int64_t balance)
{
    std::lock_guard lock(mutex_);
    SQLite::Statement q(*db_, "INSERT OR REPLACE INTO Wallets (PlayFabId, Currency, Balance) VALUES (?, ?, ?)");
    q.bind(1, playFabId);
    q.bind(2, currency);
    q.bind(3, balance);
    q.exec();
}

std::optional<std::string> Store::RememberedReply(const std::string& playFabId, const std::string& operation,
                                                  const std::string& requestId)
{
    std::lock_guard lock(mutex_);
    SQLite::Statement q(*db_, "SELECT Reply FROM Replies WHERE PlayFabId = ? AND Operation = ? AND RequestId = ?");
    q.bind(1, playFabId);
    q.bind(2, operation);
    q.bind(3, requestId);
    if (!q.executeStep()) return std::nullopt;
    return q.getColumn(0).getString();
}

void Store::RememberReply(const std::string& playFabId, const std::string& operation, const std::string& requestId,
                          const std::string& reply, int64_t nowMs)
{
    std::lock_guard lock(mutex_);
    SQLite::Statement q(*db_, "INSERT INTO Replies (PlayFabId, Operation, RequestId, Reply, AnsweredMs) "
                              "VALUES (?, ?, ?, ?, ?)");
    q.bind(1, playFabId);
    q.bind(2, operation);
    q.bind(3, requestId);
    q.bind(4, reply);
    q.bind(5, nowMs);
    q.exec();
}

void Store::AddItem(const InventoryItem& item)
{
    std::lock_guard lock(mutex_);
    SQLite::Statement q(*db_, "INSERT INTO Items (InstanceId, PlayFabId, ItemId, UnitPrice, UnitCurrency, PurchasedMs, "
                              "Consumed, DiamondCredit) VALUES (?, ?, ?, ?, ?, ?, ?, ?)");
    q.bind(1, item.InstanceId);
    q.bind(2, item.PlayFabId);
    q.bind(3, item.ItemId);
    q.bind(4, item.UnitPrice);
    q.bind(5, item.UnitCurrency);
    q.bind(6, item.PurchasedMs);
    q.bind(7, item.Consumed ? 1 : 0);
    q.bind(8, item.DiamondCredit);
    q.exec();
}

std::optional<InventoryItem> Store::Item(const std::string& instanceId)
{
    std::lock_guard lock(mutex_);
    SQLite::Statement q(*db_, std::string(ItemColumns) + "WHERE InstanceId = ?");
    q.bind(1, instanceId);
    if (!q.executeStep()) return std::nullopt;
    return ReadItem(q);
}

std::vector<InventoryItem> Store::Inventory(const std::string& playFabId)
{
    std::lock_guard lock(mutex_);
    SQLite::Statement q(*db_, std::string(ItemColumns) + "WHERE PlayFabId = ? AND Consumed = 0 ORDER BY rowid");
    q.bind(1, playFabId);
    std::vector<InventoryItem> out;
    while (q.executeStep())
        out.push_back(ReadItem(q));
    return out;
}

void Store::MarkConsumed(const std::string& instanceId)
{
    std::lock_guard lock(mutex_);
    SQLite::Statement q(*db_, "UPDATE Items SET Consumed = 1 WHERE InstanceId = ?");
    q.bind(1, instanceId);
    q.exec();
}

void Store::SetDiamondCredit(const std::string& instanceId, int64_t credit)
{
    std::lock_guard lock(mutex_);
    SQLite::Statement q(*db_, "UPDATE Items SET DiamondCredit = ? WHERE InstanceId = ?");
    q.bind(1, credit);
    q.bind(2, instanceId);
    q.exec();
}

int64_t Store::GrantedSince(const std::string& playFabId, const std::string& reason, int64_t sinceMs)
{
    std::lock_guard lock(mutex_);
    SQLite::Statement q(*db_, "SELECT COALESCE(SUM(Amount), 0) FROM Grants WHERE PlayFabId = ? AND Reason = ? AND "
                              "GrantedMs >= ?");
    q.bind(1, playFabId);
    q.bind(2, reason);
    q.bind(3, sinceMs);
    q.executeStep();
    return q.getColumn(0).getInt64();
}

void Store::RecordGrant(const std::string& playFabId, const std::string& reason, int64_t amount, int64_t nowMs)
{
    std::lock_guard lock(mutex_);
    Run(*db_, "INSERT INTO Grants (PlayFabId, Reason, Amount, GrantedMs) VALUES (?, ?, ?, ?)", playFabId, reason,
        amount, nowMs);
}

std::optional<int64_t> Store::LastHotBonusMs(const std::string& playFabId, const std::string& offerId)
{
    std::lock_guard lock(mutex_);
    SQLite::Statement q(*db_, "SELECT MAX(GrantedMs) FROM HotBonuses WHERE PlayFabId = ? AND OfferId = ?");
    q.bind(1, playFabId);
    q.bind(2, offerId);
    if (!q.executeStep() || q.getColumn(0).isNull()) return std::nullopt;
    return q.getColumn(0).getInt64();
}

void Store::RecordHotBonus(const std::string& playFabId, const std::string& offerId, const std::string& instanceId,
                           int64_t nowMs)
{
    std::lock_guard lock(mutex_);
    Run(*db_, "INSERT INTO HotBonuses (PlayFabId, OfferId, InstanceId, GrantedMs) VALUES (?, ?, ?, ?)", playFabId,
        offerId, instanceId, nowMs);
}

void Store::RecordSpend(const std::string& playFabId, const SpendRecord& spend, int64_t nowMs)
{
    std::lock_guard lock(mutex_);
    SQLite::Statement q(*db_, "INSERT INTO Spends (PlayFabId, RequestId, Currency, Amount, Refunded, SpentMs) VALUES "
                              "(?, ?, ?, ?, ?, ?)");
    q.bind(1, playFabId);
    q.bind(2, spend.RequestId);
    q.bind(3, spend.Currency);
    q.bind(4, spend.Amount);
    q.bind(5, spend.Refunded ? 1 : 0);
    q.bind(6, nowMs);
    q.exec();
}

std::optional<SpendRecord> Store::Spend(const std::string& playFabId, const std::string& requestId)
{
    std::lock_guard lock(mutex_);
    SQLite::Statement q(*db_, "SELECT RequestId, Currency, Amount, Refunded FROM Spends WHERE PlayFabId = ? AND "
                              "RequestId = ?");
    q.bind(1, playFabId);
    q.bind(2, requestId);
    if (!q.executeStep()) return std::nullopt;
    return SpendRecord{q.getColumn(0).getString(), q.getColumn(1).getString(), q.getColumn(2).getInt64(),
                       q.getColumn(3).getInt() != 0};
}

void Store::MarkRefunded(const std::string& playFabId, const std::string& requestId)
{
    std::lock_guard lock(mutex_);
    SQLite::Statement q(*db_, "UPDATE Spends SET Refunded = 1 WHERE PlayFabId = ? AND RequestId = ?");
    q.bind(1, playFabId);
    q.bind(2, requestId);
    q.exec();
}

std::optional<std::string> Store::ReceiptItem(const std::string& transactionId)
{
    std::lock_guard lock(mutex_);
    SQLite::Statement q(*db_, "SELECT InstanceId FROM Receipts WHERE TransactionId = ?");
    q.bind(1, transactionId);
    if (!q.executeStep()) return std::nullopt;
    return q.getColumn(0).getString();
}

void Store::RememberReceipt(const std::string& transactionId, const std::string& playFabId,
                            const std::string& instanceId)
{
    std::lock_guard lock(mutex_);
    SQLite::Statement q(*db_, "INSERT INTO Receipts (TransactionId, PlayFabId, InstanceId) VALUES (?, ?, ?)");
    q.bind(1, transactionId);
    q.bind(2, playFabId);
    q.bind(3, instanceId);
    q.exec();
}

} // namespace backend

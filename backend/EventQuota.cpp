// Each account's event usage in its window and in store, kept beside the events; pruning by age.

#include "backend/EventQuota.hpp"

#include <vector>

#include <SQLiteCpp/SQLiteCpp.h>

#include "backend/BackendService.hpp"
#include "backend/ErrorCodes.hpp"

namespace backend {

namespace {

constexpr int64_t DayMs = 24LL * 3600 * 1000;

// One usage row per account. EventsByAccount serves the sum in Load, the two time indexes the
// deletions in PruneStore. The Events and Replies tables must exist already, or creating the
// indexes fails.
constexpr const char* Schema = R"sql(
CREATE TABLE IF NOT EXISTS EventUsage (PlayFabId TEXT PRIMARY KEY, WindowStartMs INTEGER NOT NULL,
    WindowEvents INTEGER NOT NULL, WindowBytes INTEGER NOT NULL, StoredBytes INTEGER NOT NULL);
CREATE INDEX IF NOT EXISTS EventsByAccount ON Events (PlayFabId);
CREATE INDEX IF NOT EXISTS EventsByTime ON Events (ReceivedMs);
CREATE INDEX IF NOT EXISTS RepliesByTime ON Replies (AnsweredMs);
)sql";

// Bytes, not characters, as the events are stored.
constexpr const char* StoredSize = "LENGTH(CAST(Namespace AS BLOB)) + LENGTH(CAST(Name AS BLOB)) + "
                                   "LENGTH(CAST(Body AS BLOB)) + LENGTH(CAST(CustomTags AS BLOB))";

// A window's counters start again when it ends, while StoredBytes carries on and falls only when
// PruneStore drops events.
struct Usage
{
    int64_t WindowStartMs = 0;
    int64_t WindowEvents = 0;
    int64_t WindowBytes = 0;
    int64_t StoredBytes = 0;
};

/// The account's usage; an account with none yet (or events from before the quota) starts from what it holds.
Usage Load(SQLite::Database& db, const std::string& playFabId, int64_t nowMs)
{
    // Only reads; the row of a new account is first written by ChargeEvents.
    SQLite::Statement q(db, "SELECT WindowStartMs, WindowEvents, WindowBytes, StoredBytes FROM EventUsage WHERE "
                            "PlayFabId = ?");
    q.bind(1, playFabId);
    if (q.executeStep())
        return {q.getColumn(0).getInt64(), q.getColumn(1).getInt64(), q.getColumn(2).getInt64(),
                q.getColumn(3).getInt64()};
    // SUM over no rows is NULL, which COALESCE turns into 0. The query always yields one row, so
    // the step's result needs no test.
    SQLite::Statement held(db,
                           std::string("SELECT COALESCE(SUM(") + StoredSize + "), 0) FROM Events WHERE PlayFabId = ?");
    held.bind(1, playFabId);
    held.executeStep();
    return {nowMs, 0, 0, held.getColumn(0).getInt64()};
}

BackendError OverQuota(const std::string& message)
{
    return {429, ErrorCode::APIRequestLimitExceeded, message};
}

} // namespace

void AddEventQuotaTables(Store& store)
{
    // Every statement is IF NOT EXISTS, so running this at each start leaves existing counts
    // alone.
    store.WithDatabase([](SQLite::Database& db) { db.exec(Schema); });
}

// Must add up the same four fields as StoredSize. This sum is charged and that one is given back,
// so a field in only one of them would make StoredBytes drift. Both count bytes: "é" in UTF-8 is
// 2.
int64_t EventBytes(const std::string& ns, const std::string& name, const std::string& body, const std::string& tags)
{
    return static_cast<int64_t>(ns.size() + name.size() + body.size() + tags.size());
}

// Has to run before the events are inserted: for an account without a row, Load sums the events
// already stored and would count new ones twice.
void ChargeEvents(BackendService& service, const std::string& playFabId, std::size_t events, int64_t bytes)
{
    const BackendOptions& options = service.Options();
    const int64_t now = service.NowMs();
    service.Data().WithDatabase([&](SQLite::Database& db) {
        Usage usage = Load(db, playFabId, now);
        // With a window of 60000 ms begun at 1000000, time 1059999 still belongs to it and 1060000
        // opens a new one. A clock set back before the start also opens a new window, so the
        // account is not held to a start in the future.
        if (now - usage.WindowStartMs >= options.EventWindow.count() || now < usage.WindowStartMs)
            usage = {now, 0, 0, usage.StoredBytes};
        const int64_t seconds = options.EventWindow.count() / 1000;
        // Reaching a limit exactly is allowed: with a maximum of 100 and 98 used, 2 events fit and
        // 3 are refused. All three checks come before the write, so a refused batch costs nothing.
        if (usage.WindowEvents + static_cast<int64_t>(events) > static_cast<int64_t>(options.MaxEventsPerWindow))
            throw OverQuota("An account writes at most " + std::to_string(options.MaxEventsPerWindow) + " events in " +
                            std::to_string(seconds) + " s");
        if (usage.WindowBytes + bytes > static_cast<int64_t>(options.MaxEventBytesPerWindow))
            throw OverQuota("An account writes at most " + std::to_string(options.MaxEventBytesPerWindow) +
                            " bytes of events in " + std::to_string(seconds) + " s");
        if (usage.StoredBytes + bytes > static_cast<int64_t>(options.MaxStoredEventBytes))
            throw OverQuota("An account keeps at most " + std::to_string(options.MaxStoredEventBytes) +
                            " bytes of events; older ones are dropped as they age");
        SQLite::Statement q(db, "INSERT OR REPLACE INTO EventUsage (PlayFabId, WindowStartMs, WindowEvents, "
                                "WindowBytes, StoredBytes) VALUES (?, ?, ?, ?, ?)");
        q.bind(1, playFabId);
        q.bind(2, usage.WindowStartMs);
        q.bind(3, usage.WindowEvents + static_cast<int64_t>(events));
        q.bind(4, usage.WindowBytes + bytes);
        q.bind(5, usage.StoredBytes + bytes);
        q.exec();
    });
}

// Takes the time once, so all deletions share one moment, and commits them together. The tables
// named below must exist, because preparing a statement on a missing one throws.
void PruneStore(BackendService& service)
{
    const BackendOptions& options = service.Options();
    const int64_t now = service.NowMs();
    const int64_t eventsBefore = now - options.EventRetention.count();
    Store& data = service.Data();
    Store::Scope scope(data);
    data.WithDatabase([&](SQLite::Database& db) {
        // What each account stops holding, taken off its stored bytes before the events go.
        std::vector<std::pair<std::string, int64_t>> freed;
        {
            // Runs in its own block so that the reading statement is finished before the updates
            // begin.
            SQLite::Statement q(db, std::string("SELECT PlayFabId, SUM(") + StoredSize +
                                        ") FROM Events WHERE ReceivedMs < ? GROUP BY PlayFabId");
            q.bind(1, eventsBefore);
            while (q.executeStep())
                freed.emplace_back(q.getColumn(0).getString(), q.getColumn(1).getInt64());
        }
        for (const auto& [playFabId, bytes] : freed) {
            // MAX keeps the count from going below zero. An account without a usage row is not
            // touched; Load will count what it still holds.
            SQLite::Statement q(db, "UPDATE EventUsage SET StoredBytes = MAX(0, StoredBytes - ?) WHERE PlayFabId = ?");
            q.bind(1, bytes);
            q.bind(2, playFabId);
            q.exec();
        }
        SQLite::Statement events(db, "DELETE FROM Events WHERE ReceivedMs < ?");
        events.bind(1, eventsBefore);
        events.exec();
        // Once a reply is gone, its request id counts as new and the change would run again, so
        // ReplyRetention limits how long a repeat is recognised.
        SQLite::Statement replies(db, "DELETE FROM Replies WHERE AnsweredMs < ? AND Operation <> "
                                      "'ConfirmLocalStorePurchase'");
        replies.bind(1, now - options.ReplyRetention.count());
        replies.exec();
        SQLite::Statement sessions(db, "DELETE FROM Sessions WHERE ExpiresMs < ?");
        sessions.bind(1, now);
        sessions.exec();
        SQLite::Statement bookings(db, "DELETE FROM AdRewardBookings WHERE BookedMs < ?");
        bookings.bind(1, now - 2 * DayMs);
        bookings.exec();
    });
    scope.Commit();
}

} // namespace backend

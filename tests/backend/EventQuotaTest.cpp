// Events over loopback: an account writes so many events and bytes in a window and keeps so many bytes at all,
// with a clear refusal past either; what the service no longer needs is pruned when it starts.

#include <filesystem>
#include <string>

#include <unistd.h>

#include <SQLiteCpp/SQLiteCpp.h>
#include <gtest/gtest.h>

#include "tests/backend/BackendFixture.hpp"

namespace backend::test {

using nlohmann::json;

namespace {

constexpr int64_t DayMs = 24LL * 3600 * 1000;

class EventQuota : public BackendFixture
{
protected:
    std::filesystem::path folder =
        std::filesystem::temp_directory_path() / ("qmx-event-quota-" + std::to_string(::getpid()) + "-" +
                                                  ::testing::UnitTest::GetInstance()->current_test_info()->name());

    BackendOptions Quota()
    {
        BackendOptions o = Options();
        std::filesystem::create_directories(folder);
        o.DatabasePath = (folder / "backend.sqlite").string();
        o.MaxBodyBytes = 64 * 1024;
        o.MaxEventsPerWindow = 100;
        o.MaxEventBytesPerWindow = 20'000;
        o.EventWindow = std::chrono::minutes(1);
        o.MaxStoredEventBytes = 50'000;
        return o;
    }
    void SetUp() override { service = StartEmbeddedBackend(Quota()); }
    void TearDown() override
    {
        BackendFixture::TearDown();
        std::filesystem::remove_all(folder);
    }

    /// A telemetry batch of `count` events with `payload` characters each.
    Reply Batch(const std::string& ticket, int count, std::size_t payload = 10)
    {
        json events = json::array();
        for (int i = 0; i < count; ++i)
            events.push_back({{"EventNamespace", "custom.telemetry"},
                              {"Name", "fps"},
                              {"PayloadJSON", json{{"P", std::string(payload, 'x')}}.dump()}});
        return Post("/Event/WriteTelemetryEvents", {{"Events", events}}, ticket);
    }
    Reply Event(const std::string& ticket) { return Post("/Client/WritePlayerEvent", {{"EventName", "e"}}, ticket); }

    int64_t Rows(const char* table)
    {
        return service->Data().WithDatabase([&](SQLite::Database& db) {
            return db.execAndGet(std::string("SELECT COUNT(*) FROM ") + table).getInt64();
        });
    }
};

void ExpectOverQuota(const Reply& r, const char* what)
{
    EXPECT_EQ(r.Status, 429) << what;
    EXPECT_EQ(r.Body.value("errorCode", 0), 1199) << what;
    EXPECT_EQ(r.Body.value("error", std::string{}), "APIRequestLimitExceeded") << what;
    EXPECT_NE(r.Body.value("errorMessage", std::string{}).find("An account"), std::string::npos) << r.Body.dump();
}

} // namespace

TEST_F(EventQuota, AnAccountWritesSoManyEventsAndBytesInAWindow)
{
    auto [id, ticket] = Login("chatty");
    auto [otherId, other] = Login("quiet");
    // By count: 100 in the window, in batches and one by one.
    ASSERT_EQ(Batch(ticket, 90).Status, 200);
    for (int i = 0; i < 10; ++i)
        ASSERT_EQ(Event(ticket).Status, 200) << i;
    ExpectOverQuota(Event(ticket), "the 101st event");
    ExpectOverQuota(Batch(ticket, 1), "a batch past the count");
    EXPECT_EQ(Event(other).Status, 200) << "another account has its own quota";
    EXPECT_EQ(service->Data().Events(id).size(), 100u) << "a refused write stores nothing";

    // By bytes: a new window opens the count; big events stop at the window's bytes.
    *now += 61'000;
    ticket = Login("chatty").second;
    int written = 0;
    Reply r;
    while ((r = Batch(ticket, 1, 3000)).Status == 200)
        ++written;
    ExpectOverQuota(r, "past the window's bytes");
    EXPECT_EQ(written, 6); // about 3050 bytes each, 20000 a window
}

TEST_F(EventQuota, AnAccountKeepsSoManyBytesUntilItsOldEventsArePruned)
{
    auto [id, ticket] = Login("hoarder");
    int written = 0;
    Reply r;
    for (int window = 0; window < 10 && r.Status != 429; ++window) {
        *now += 61'000;
        ticket = Login("hoarder").second;
        for (int i = 0; i < 5 && (r = Batch(ticket, 1, 3000)).Status == 200; ++i)
            ++written;
    }
    ExpectOverQuota(r, "past the account's stored bytes");
    EXPECT_EQ(written, 16); // about 3050 bytes each, 50000 kept
    EXPECT_EQ(service->Data().Events(id).size(), 16u);

    // A month on, the service starts again and drops the old events: the account writes again.
    service.reset();
    *now += 31 * DayMs;
    service = StartEmbeddedBackend(Quota());
    EXPECT_EQ(service->Data().Events(id).size(), 0u);
    ticket = Login("hoarder").second;
    EXPECT_EQ(Batch(ticket, 1, 3000).Status, 200);
}

// Remembered replies and sessions go once they are of no use; an app-store confirmation's reply stays, so that a
// purchase the store delivers again still finds its item.
TEST_F(EventQuota, TheServicePrunesWhatItNoLongerNeedsWhenItStarts)
{
    auto [id, ticket] = Login("pruned");
    service->Data().SetBalance(id, "DI", 100);
    ASSERT_EQ(Post("/Client/SubtractUserVirtualCurrency",
                   {{"VirtualCurrency", "DI"}, {"Amount", 10}, {"Reason", "BoostPurchase"}, {"ClientRequestId", "s1"}},
                   ticket)
                  .Status,
              200);
    ASSERT_EQ(Event(ticket).Status, 200);
    EXPECT_EQ(Rows("Replies"), 1);
    EXPECT_EQ(Rows("Sessions"), 1);

    *now += 10 * DayMs; // the session has run out; the reply and the event are still young
    service.reset();
    service = StartEmbeddedBackend(Quota());
    EXPECT_EQ(Rows("Sessions"), 0);
    EXPECT_EQ(Rows("Replies"), 1);
    EXPECT_EQ(Rows("Events"), 1);

    service->Data().WithDatabase([&](SQLite::Database& db) {
        db.exec("INSERT INTO Replies (PlayFabId, Operation, RequestId, Reply, AnsweredMs) VALUES ('" + id +
                "', 'ConfirmLocalStorePurchase', 'tx-1', '{}', 0)");
    });
    *now += 31 * DayMs;
    service.reset();
    service = StartEmbeddedBackend(Quota());
    EXPECT_EQ(Rows("Events"), 0);
    EXPECT_EQ(Rows("Replies"), 1) << "only the app-store confirmation's";
    EXPECT_EQ(service->Data().RememberedReply(id, "ConfirmLocalStorePurchase", "tx-1"), "{}");
}

} // namespace backend::test

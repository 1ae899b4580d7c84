/*
 * Pushes events through the analytics queue and checks where they end up: in the test backend, as
 * player events or telemetry, or with the local attribution partner. SetUp logs a client in first,
 * because stored events are looked up by player id. Start then connects the sinks, and each Flush
 * runs the queue once, so counting flushes counts the chances an event has had. Scripted refusals
 * and dropped replies show which failures are counted and when an event is given up. The last test
 * covers the flattening of nested event data on its own.
 */
#include "online/analytics/PlayfabInternalEventSink.hpp"

#include "../backend/OnlineFixture.hpp"
#include "core/diagnostics/LogSinks.hpp"
#include "online/analytics/AnalyticsInstaller.hpp"
#include "online/backend/ServerConfigSystem.hpp"

namespace QMX::Online::test {

using backend::ErrorCode;
using backend::Fault;
using nlohmann::json;

/// The queue with both sinks on a logged-in client of the real service; the attribution partner is the local one.
class AnalyticsSinksTest : public OnlineFixture
{
protected:
    ServerConfigSystem config{bus};
    std::unique_ptr<PlayfabClient> client;
    platform::LocalAttributionPartner partner;
    std::unique_ptr<QmxAnalytics> analytics;
    std::string playerId;

    void SetUp() override
    {
        OnlineFixture::SetUp();
        sent = [this] {
            return service->Faults().Requests("Client/LoginWithCustomID") +
                   service->Faults().Requests("Client/WritePlayerEvent") +
                   service->Faults().Requests("Event/WriteTelemetryEvents");
        };
        client = std::make_unique<PlayfabClient>(bus, config, *connection, clock, 3);
        client->Initialize();
        platform::LoginWithCustomIDRequest login;
        login.CustomId = "analytics";
        // Without this the log-in would fail on a backend that does not know the custom id yet.
        login.CreateAccount = true;
        auto& api = client->Context().ClientAPI;
        // Logs in by a direct API call, with no account system, since only a session and a player
        // id are needed. The lambda fits the member function to what PlayfabCall expects; it
        // refers into client, which stays in place while Await sees the task through.
        auto task = PlayfabCall<platform::LoginWithCustomIDRequest, platform::LoginResult>::Run(
            login, 0, 500, client->CustomTags(),
            [&api](auto const& r, auto ok, auto fail, void* d, auto h) { api.LoginWithCustomID(r, ok, fail, d, h); });
        playerId = Await(task).PlayFabId;
        analytics = std::make_unique<QmxAnalytics>(clock, clock);
    }

    // The queue goes before the client, because Start gave that client to its sinks.
    void TearDown() override
    {
        analytics.reset();
        client.reset();
        OnlineFixture::TearDown();
    }

    // Each queue test calls this before pushing anything, since SetUp leaves the queue without its
    // sinks.
    void Start(EventLevel level = EventLevel::Telemetry) { MakeAnalyticsStarter(*analytics, partner)(level, *client); }

    // Runs the queue once and waits for that run to end, so a test can check the stored events and
    // request counts right afterwards.
    void Flush()
    {
        auto flush = analytics->ExecuteProcessing(false);
        Await(flush);
    }

    // Picks this player's events of one kind, in the order the service lists them.
    // WritePlayerEvent leaves the kind "player", the telemetry batches leave "telemetry".
    std::vector<backend::StoredEvent> Stored(const std::string& kind)
    {
        std::vector<backend::StoredEvent> found;
        for (auto& e : service->Data().Events(playerId))
            if (e.Kind == kind) found.push_back(e);
        return found;
    }
    int Requests(const char* op) { return service->Faults().Requests(op); }
};

// Two player events and 25 telemetry events go in. A flush takes at most ten telemetry events, so
// three flushes bring the stored count to 10, 20 and 25, while the two player events cost one
// request each.
TEST_F(AnalyticsSinksTest, ActionableEventsGoOneByOneAndTheRestInBatchesOfTen)
{
    Start();
    // Set before the first push; the 42 has to turn up as tp in the context of the stored body
    // below.
    analytics->CurrentContext().PlayTime = 42;
    analytics->PushActionableEvent("store_purchase_virtual", {{"diamonds_spent", 30}, {"package_id", "pack_1"}});
    analytics->PushConversionEvent("region_state_change", 0, {{"action", "first_pick", AnalyticalPrivacy::Marketing}});
    for (int i = 0; i < 25; ++i)
        analytics->PushTelemetryEvent("task_spawned", {{"type", "deliver"}, {"id", i}});
    for (std::size_t expected : {10u, 20u, 25u}) {
        Flush();
        EXPECT_EQ(Stored("telemetry").size(), expected);
    }
    EXPECT_EQ(Requests("Event/WriteTelemetryEvents"), 3) << "10, 10 and 5 in one request each";
    EXPECT_EQ(Requests("Client/WritePlayerEvent"), 2);

    auto players = Stored("player");
    ASSERT_EQ(players.size(), 2u);
    EXPECT_EQ(players[0].Name, "store_purchase_virtual");
    // Parsing and dumping again sorts the keys, since nlohmann::json keeps an object's keys in
    // order, so the comparison does not depend on the order in which they were sent. It still
    // tells 0.0 from 0.
    EXPECT_EQ(json::parse(players[0].Body).dump(),
              R"({"Payload":{"C":{"ch":0.0,"rid":null,"ridx":null,"rl":null,"tp":42,"tr":0,"ts":0},)"
              R"("P":{"diamonds_spent":30,"package_id":"pack_1"}}})");
    EXPECT_EQ(json::parse(players[1].Body)["Payload"]["CV"], 0.0) << "a conversion carries its value";
    EXPECT_EQ(json::parse(players[0].CustomTags)["VC"], "3");

    auto telemetry = Stored("telemetry");
    EXPECT_EQ(telemetry[0].Namespace, "custom.telemetry");
    // Index 24 is the last of the 25 events, and its id of 24 shows that batching keeps the order
    // of the pushes.
    EXPECT_EQ(json::parse(telemetry[24].Body)["P"]["id"], 24);
    EXPECT_TRUE(json::parse(telemetry[0].Body).contains("C"));
}

// Six events go in. The purchase becomes the one partner event and ad_view the one ad revenue
// record; region_state_change and attribution reach neither list and log no mapping error.
// mystery_conversion logs that error once, and the actionable event is no conversion at all.
TEST_F(AnalyticsSinksTest, ConversionsReachTheAttributionPartner)
{
    Start();
    analytics->PushConversionEvent("store_purchase_rm", 4.99, std::string("EUR"), std::string("GPA.1234"),
                                   {{"package_id", "gems_s", AnalyticalPrivacy::Marketing}});
    analytics->PushConversionEvent("ad_view", 0, {{"ad_category", "RewardedVideo"}});
    analytics->PushConversionEvent("region_state_change", 0);
    analytics->PushConversionEvent("attribution", 0);
    analytics->PushConversionEvent("mystery_conversion", 1);
    analytics->PushActionableEvent("not_a_conversion");

    // Read without a Flush: conversions have to reach the partner during the push itself, not when
    // the queue is run.
    auto events = partner.Events();
    ASSERT_EQ(events.size(), 1u);
    EXPECT_EQ(events[0].Token, "q7rm2p");
    EXPECT_EQ(events[0].Revenue, 4.99);
    EXPECT_EQ(events[0].Currency, "EUR");
    EXPECT_EQ(events[0].TransactionId, "GPA.1234");
    auto ads = partner.AdRevenues();
    ASSERT_EQ(ads.size(), 1u);
    EXPECT_EQ(ads[0].Source, "ironsource_sdk");
    EXPECT_EQ(ads[0].Revenue, 0);
    EXPECT_EQ(ads[0].Currency, "USD");
    EXPECT_EQ(Count(engine::LogLevel::Error, "not mapped to token"), 1);
    EXPECT_TRUE(
        log->Contains(engine::LogLevel::Error,
                      "Adjust conversion event mystery_conversion not mapped to token, will not be delivered."));

    // Sinks built directly, to ask for tokens on platforms that the test does not otherwise start
    // with.
    AdjustConversionSink elsewhere(partner, AttributionPlatform::Other);
    EXPECT_FALSE(elsewhere.EventToken("store_purchase_rm")) << "no token off the phone platforms";
    AdjustConversionSink editor(partner, AttributionPlatform::Editor);
    EXPECT_EQ(editor.EventToken("store_purchase_rm"), "");
}

// The first event is refused by the backend and given up; the second meets only lost replies and
// has to arrive in the end, however many flushes that takes.
TEST_F(AnalyticsSinksTest, FailedPlayerEventsCountOnlyFailuresThatAreNotNetworkErrors)
{
    Start();
    // Four refusals, one for each flush, are just enough to use up the failures an event is
    // allowed.
    service->Faults().Script("Client/WritePlayerEvent", Fault::Http(400, ErrorCode::InvalidParams), 4);
    analytics->PushActionableEvent("refused");
    for (int flush = 1; flush <= 3; ++flush) {
        Flush();
        EXPECT_FALSE(log->Contains(engine::LogLevel::Error, "Failed to send actionable event to playfab.")) << flush;
    }
    // The fourth flush. The three before it logged no error, so the one checked below has to come
    // from here.
    Flush();
    EXPECT_EQ(Requests("Client/WritePlayerEvent"), 4) << "a refusal is not repeated within one call";
    EXPECT_TRUE(log->Contains(engine::LogLevel::Error, "Failed to send actionable event to playfab."));
    EXPECT_TRUE(log->Contains(engine::LogLevel::Warning, "Failed to send actionable event to playfab. C.ch="));
    Flush();
    EXPECT_EQ(Requests("Client/WritePlayerEvent"), 4) << "dropped after its fourth counted failure";

    // Twenty lost replies cover five flushes of four attempts each. Five failed flushes are one
    // more than would lose the event if network errors were counted.
    service->Faults().Script("Client/WritePlayerEvent", Fault::Drop(), 4 * 5);
    analytics->PushActionableEvent("unreachable");
    for (int flush = 0; flush < 5; ++flush)
        Flush();
    EXPECT_TRUE(Stored("player").empty());
    // On a busy machine an attempt can time out before the backend sees it, leaving its dropped reply for a later
    // one: flush until every dropped reply is spent. Only a counted failure could lose the event. The queue's own
    // timer may come due meanwhile and take the event: a flush then finds the queue empty, so time goes on until
    // that sending has ended, its retries' pauses included.
    for (int flush = 0; flush < 200 && Stored("player").empty(); ++flush) {
        Flush();
        // Gives each round two seconds of the fixture's clock, cut short once the event is stored.
        // With at most 200 rounds, a lost event ends in a failed check and not in an endless loop.
        const int64_t until = clock.NowMs() + 2000;
        RunUntil([&] { return clock.NowMs() >= until || !Stored("player").empty(); });
    }
    // A lower bound only: 4 refusals and 20 lost replies make 24, and the delivery itself and
    // attempts that timed out come on top.
    EXPECT_GE(Requests("Client/WritePlayerEvent"), 4 + 4 * 5);
    EXPECT_EQ(Stored("player").size(), 1u) << "network errors are never counted: the event got through at last";
}

// A refused batch returns to the queue as a whole, so the two events share one request per flush:
// three requests after three flushes, and the fourth refusal ends it.
TEST_F(AnalyticsSinksTest, AFailedTelemetryBatchGoesBackWholeUntilItsFourthFailure)
{
    Start();
    service->Faults().Script("Event/WriteTelemetryEvents", Fault::Http(400, ErrorCode::InvalidParams), 4);
    analytics->PushTelemetryEvent("first");
    analytics->PushTelemetryEvent("second");
    for (int flush = 1; flush <= 3; ++flush)
        Flush();
    EXPECT_EQ(Requests("Event/WriteTelemetryEvents"), 3) << "no repeats inside a telemetry call";
    EXPECT_FALSE(log->Contains(engine::LogLevel::Error, "Failed to send telemetry event batch to playfab."));
    Flush();
    // One warning for each event of the batch that is given up, hence 2.
    EXPECT_EQ(Count(engine::LogLevel::Warning, "One of failed events: "), 2);
    EXPECT_TRUE(log->Contains(engine::LogLevel::Error, "Failed to send telemetry event batch to playfab."));
    // The four scripted refusals are spent, so a batch still in the queue would get through now.
    // An empty store and an unchanged request count show that it is gone.
    Flush();
    EXPECT_TRUE(Stored("telemetry").empty());
    EXPECT_EQ(Requests("Event/WriteTelemetryEvents"), 4);
}

TEST_F(AnalyticsSinksTest, EventsBelowTheLevelAreDroppedWithoutARequest)
{
    Start(EventLevel::Telemetry);
    EXPECT_EQ(Core::AnalyticsLogSink::IsEnabled(), false) << "the installer switches the log bridge off";
    // The switch is static and outlives the fixture, so the installer's setting is taken back here
    // to keep it out of later tests.
    Core::AnalyticsLogSink::SetIsEnabled(std::nullopt);
    analytics->PushTraceEvent("too_quiet");
    Flush();
    EXPECT_EQ(Requests("Event/WriteTelemetryEvents"), 0);
    Flush();
    EXPECT_EQ(Requests("Event/WriteTelemetryEvents"), 0) << "taken from the queue, not kept";
}

// The first three events cannot be sent and cost one warning each. The two good ones pushed after
// them still have to arrive in the same flush, one by each route.
TEST_F(AnalyticsSinksTest, AMalformedEventIsDroppedAloneAndTheQueueKept)
{
    Start();
    analytics->PushTelemetryEvent("repeated_key", {{"a", 1}, {"a", 2}});
    // The bytes 0xff and 0xfe never occur in UTF-8, so this text cannot be written as JSON.
    analytics->PushTelemetryEvent("not_utf8", {{"text", std::string("\xff\xfe")}});
    // Both values are equal here: the repeated key alone makes the event malformed, not a conflict
    // between values.
    analytics->PushActionableEvent("repeated_too", {{"b", 1}, {"b", 1}});
    analytics->PushTelemetryEvent("fine");
    analytics->PushActionableEvent("fine_too");
    Flush();
    EXPECT_EQ(Count(engine::LogLevel::Warning, "Dropped an analytics event that cannot be sent"), 3);
    EXPECT_FALSE(log->Contains(engine::LogLevel::Error, "Failed to process event queue."));
    ASSERT_EQ(Stored("telemetry").size(), 1u);
    EXPECT_EQ(Stored("telemetry")[0].Name, "fine");
    ASSERT_EQ(Stored("player").size(), 1u);
    EXPECT_EQ(Stored("player")[0].Name, "fine_too");
}

// Nested maps are joined to their parent by a dot, so a inside P becomes P.a, and numbers become
// text, 2.5 giving "2.5".
TEST(FlattenDictionary, MapsBecomeDottedKeysAndClashesAnError)
{
    GameEventValue data = {{"P", {{"a", 1}, {"b", "x"}}}, {"CV", 2.5}};
    auto flat = FlattenDictionary(data);
    EXPECT_EQ(flat.at("P.a"), "1");
    EXPECT_EQ(flat.at("P.b"), "x");
    EXPECT_EQ(flat.at("CV"), "2.5");
    // The plain key P.a and the a inside P both flatten to P.a. The clash has to come back as an
    // error entry in the result, not as an exception or as one value silently replacing the other.
    GameEventValue clash = {{"P.a", 1}, {"P", {{"a", 2}}}};
    EXPECT_EQ(FlattenDictionary(clash).at("error"), "Failed to flatten dictionary");
}

} // namespace QMX::Online::test

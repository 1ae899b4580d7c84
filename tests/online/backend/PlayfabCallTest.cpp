/*
 * Tests the retry loop, the merging of request tags and the classing of errors as network
 * failures. Most tests send a player event to a service scripted to fail in a given order.
 * TimedWrite wraps the real API operation and records when each attempt leaves and each failure
 * returns, and Waits turns the two records into pauses. The last test builds its exceptions
 * directly and needs no service.
 */
#include "online/backend/PlayfabCall.hpp"

#include "OnlineFixture.hpp"
#include "online/backend/PlayfabContext.hpp"

namespace QMX::Online::test {

using backend::ErrorCode;
using backend::Fault;
using platform::PlayFabErrorCode;

/// A logged-in context whose calls are timed: when each attempt went out, and when each failure came back.
class PlayfabCallTest : public OnlineFixture
{
protected:
    std::unique_ptr<PlayfabContext> context;
    RequestTags tags;
    int attempts = 0;
    // The lists are paired by position: failure i belongs to attempt i. After a success attemptAt
    // is one longer than failedAt; after a final failure they have the same length.
    std::vector<int64_t> attemptAt, failedAt;

    void SetUp() override
    {
        OnlineFixture::SetUp();
        sent = [this] { return attempts; };
        tags.Set("VC", "42");
        tags.Set("ENV", "REL");
        context = std::make_unique<PlayfabContext>(*connection, clock);
        platform::LoginWithCustomIDRequest login;
        login.CustomId = "call-test";
        login.CreateAccount = true;
        auto task = PlayfabCall<platform::LoginWithCustomIDRequest, platform::LoginResult>::Run(
            login, 3, 500, tags, [this](auto const& r, auto ok, auto fail, void* d, auto h) {
                ++attempts;
                context->ClientAPI.LoginWithCustomID(r, ok, fail, d, h);
            });
        Await(task);
        attempts = 0;
    }

    using EventCall = PlayfabCall<platform::WriteClientPlayerEventRequest, platform::WriteEventResponse>;

    EventCall::Operation TimedWrite()
    {
        return [this](auto const& r, auto ok, auto fail, void* d, auto h) {
            ++attempts;
            attemptAt.push_back(clock.NowMs());
            // The wrapped handler holds a copy of fail, because this lambda has returned long
            // before the reply arrives.
            context->ClientAPI.WritePlayerEvent(
                r, ok,
                [this, fail](const platform::PlayFabError& e) {
                    // Recorded before the error is passed on, since passing it on is what lets the
                    // call start its next wait.
                    failedAt.push_back(clock.NowMs());
                    fail(e);
                },
                d, h);
        };
    }

    // Measures from the return of a failure to the next attempt, so time spent on the wire does
    // not count. A single attempt gives an empty list.
    std::vector<int64_t> Waits() const
    {
        std::vector<int64_t> waits;
        for (std::size_t i = 1; i < attemptAt.size(); ++i)
            waits.push_back(attemptAt[i] - failedAt[i - 1]);
        return waits;
    }
};

TEST_F(PlayfabCallTest, RetryTable)
{
    // With the base of 500 ms the waits double from 500 x 2: 1000, 2000, 4000. A 429 makes them
    // behave as if the base were 2000: 4000, 8000, 16000. In the mixed row the first wait is 500 x
    // 2 = 1000, the 429 makes the second 2000 x 4 = 8000, and the 504 after it still waits 2000 x
    // 8 = 16000.
    struct Case
    {
        const char* what;
        std::vector<Fault> faults;
        int maxRetries;
        std::vector<int64_t> waits;
        bool succeeds;
        // Set only in rows that fail, so the loop may dereference it only after it has dealt with
        // the successful ones.
        std::optional<PlayFabErrorCode> finalCode;
    } const cases[] = {
        {"503 three times, then through",
         {Fault::Http(503, ErrorCode::ServiceUnavailable), Fault::Http(503, ErrorCode::ServiceUnavailable),
          Fault::Http(503, ErrorCode::ServiceUnavailable)},
         3,
         {1000, 2000, 4000},
         true,
         {}},
        {"429 three times waits 4, 8, 16 s",
         {Fault::Http(429, ErrorCode::APIRequestLimitExceeded), Fault::Http(429, ErrorCode::APIRequestLimitExceeded),
          Fault::Http(429, ErrorCode::APIRequestLimitExceeded)},
         3,
         {4000, 8000, 16000},
         true,
         {}},
        {"a 429 raises the base for the rest of the call",
         {Fault::Http(500, ErrorCode::InternalServerError), Fault::Http(429, ErrorCode::APIRequestLimitExceeded),
          Fault::Http(504, ErrorCode::ServiceUnavailable)},
         3,
         {1000, 8000, 16000},
         true,
         {}},
        {"408, 502 and a dropped connection are transient",
         {Fault::Http(408, ErrorCode::Unknown), Fault::Http(502, ErrorCode::Unknown), Fault::Drop()},
         3,
         {1000, 2000, 4000},
         true,
         {}},
        {"backend codes are transient at any status",
         {Fault::Http(400, ErrorCode::ServiceUnavailable), Fault::Http(400, ErrorCode::InternalServerError)},
         3,
         {1000, 2000},
         true,
         {}},
        {"four failures give up after the third repeat",
         {Fault::Http(503, ErrorCode::ServiceUnavailable), Fault::Http(503, ErrorCode::ServiceUnavailable),
          Fault::Http(503, ErrorCode::ServiceUnavailable), Fault::Http(503, ErrorCode::ServiceUnavailable)},
         3,
         {1000, 2000, 4000},
         false,
         PlayFabErrorCode::ServiceUnavailable},
        {"501 is not transient",
         {Fault::Http(501, ErrorCode::NotImplemented)},
         3,
         {},
         false,
         PlayFabErrorCode::NotImplemented},
        {"no repeats allowed",
         {Fault::Http(503, ErrorCode::ServiceUnavailable)},
         0,
         {},
         false,
         PlayFabErrorCode::ServiceUnavailable},
    };
    for (auto const& c : cases) {
        SCOPED_TRACE(c.what);
        attempts = 0;
        attemptAt.clear();
        failedAt.clear();
        log->Clear();
        // Faults are used up in order, one per request. Once they run out the service answers
        // normally, which is how a row with three faults succeeds on its fourth attempt.
        for (auto const& f : c.faults)
            service->Faults().Script("Client/WritePlayerEvent", f);
        auto task = EventCall::Run({"e", {}, std::nullopt, std::nullopt}, c.maxRetries, 500, tags, TimedWrite());
        RunUntil([&] { return task.IsCompleted(); });
        service->Faults().Clear("Client/WritePlayerEvent");
        EXPECT_EQ(Waits(), c.waits);
        // Every wait leads to exactly one more attempt, so even a call that never waits counts
        // one.
        EXPECT_EQ(attempts, static_cast<int>(c.waits.size()) + 1);
        if (c.succeeds) {
            EXPECT_TRUE(task.IsCompletedSuccessfully());
            continue;
        }
        try {
            task.Result();
            ADD_FAILURE() << "expected a failure";
        } catch (const PlayfabQmxException& e) {
            EXPECT_EQ(e.Code(), *c.finalCode);
        }
        // The other failing rows end because no repeats are left, and that includes the row that
        // allows none. Each ending has its own warning, and exactly one of the two may appear.
        bool transient = *c.finalCode != PlayFabErrorCode::NotImplemented;
        EXPECT_EQ(Count(engine::LogLevel::Warning, "Max retries reached, not retrying."), transient ? 1 : 0);
        EXPECT_EQ(Count(engine::LogLevel::Warning, "This is not a transient error, not retrying."), transient ? 0 : 1);
        // Logged once for the whole failed call, however many attempts it made.
        EXPECT_EQ(Count(engine::LogLevel::Warning, "PlayFab error: "), 1);
    }
}

TEST_F(PlayfabCallTest, WarningsNameTheCodeAndTheRetry)
{
    service->Faults().Script("Client/WritePlayerEvent", Fault::Http(503, ErrorCode::ServiceUnavailable, "down"));
    // The second fault is permanent, so the call ends after one retry although three are allowed.
    service->Faults().Script("Client/WritePlayerEvent", Fault::Http(501, ErrorCode::NotImplemented, "nope"));
    auto task = EventCall::Run({"e", {}, std::nullopt, std::nullopt}, 3, 500, tags, TimedWrite());
    RunUntil([&] { return task.IsCompleted(); });
    EXPECT_TRUE(task.IsFaulted());
    EXPECT_EQ(Count(engine::LogLevel::Warning, "Playfab call returned: ServiceUnavailable (down) (transient)"), 1);
    EXPECT_EQ(Count(engine::LogLevel::Warning, "Retrying Playfab call 1/3"), 1);
    EXPECT_EQ(Count(engine::LogLevel::Warning, "Playfab call returned: NotImplemented (nope)"), 1);
    // Count looks for a substring, so the check before it would also match a line ending in
    // "(transient)". This one rules that out.
    EXPECT_EQ(Count(engine::LogLevel::Warning, "Playfab call returned: NotImplemented (nope) (transient)"), 0);
}

TEST_F(PlayfabCallTest, ClientTagsWinOverTheRequestsOwnAndTheRestStay)
{
    platform::WriteClientPlayerEventRequest request{
        "tagged", {}, platform::CustomTagMap{{"VC", "7"}, {"X", "1"}}, std::nullopt};
    EventCall call(request, 3, 500, tags);
    // The merge happens in the constructor, before anything is sent. The client's VC of 42
    // replaces the request's 7, X survives and ENV is added.
    EXPECT_EQ(*call.GetRequest().CustomTags, (platform::CustomTagMap{{"ENV", "REL"}, {"VC", "42"}, {"X", "1"}}));
    auto task = call.Execute(TimedWrite());
    Await(task);
    // Reads the event back from the service's store, to show that the merged tags were really sent
    // and not just held in the request.
    auto events = service->Data().Events();
    ASSERT_FALSE(events.empty());
    EXPECT_EQ(nlohmann::json::parse(events.back().CustomTags),
              (nlohmann::json{{"ENV", "REL"}, {"VC", "42"}, {"X", "1"}}));

    // A request without tags of its own carries the client's.
    EventCall bare({"bare", {}, std::nullopt, std::nullopt}, 3, 500, tags);
    EXPECT_EQ(*bare.GetRequest().CustomTags, (platform::CustomTagMap{{"ENV", "REL"}, {"VC", "42"}}));
}

TEST_F(PlayfabCallTest, TagsAreWrittenAndReadFromManyThreads)
{
    std::vector<std::thread> writers;
    for (int t = 0; t < 4; ++t)
        writers.emplace_back([this, t] {
            // Threads 1 and 3 write CC while 0 and 2 write AI, so each key has two competing
            // writers while the main thread keeps merging.
            for (int i = 0; i < 2000; ++i)
                tags.Set(t % 2 ? "CC" : "AI", std::to_string(i));
        });
    for (int i = 0; i < 2000; ++i) {
        auto merged = tags.MergeOver(platform::CustomTagMap{{"Own", "1"}});
        // VC was set in SetUp and no thread touches it, so it must be in every merged copy,
        // whatever the writers are doing.
        ASSERT_EQ(merged.at("VC"), "42");
    }
    for (auto& w : writers)
        w.join();
    // Both writers of this key finish with 1999. Whichever comes last, the result is the same once
    // the threads have joined.
    EXPECT_EQ(tags.Get("CC"), "1999");
}

TEST(PlayfabQmxException, NetworkErrorsByCodeOrMessage)
{
    // Either a listed code or a known phrase in the message is enough: InvalidParams counts as a
    // network error when the text says the connection timed out. Phrases are matched by case, so
    // "Bad gateway" counts and "bad gateway" does not.
    struct Case
    {
        PlayFabErrorCode code;
        const char* message;
        bool network;
    } const cases[] = {
        {PlayFabErrorCode::ConnectionError, "x", true},
        {PlayFabErrorCode::InternalServerError, "x", true},
        {PlayFabErrorCode::ServiceUnavailable, "x", true},
        {PlayFabErrorCode::InvalidParams, "Connection timed out", true},
        {PlayFabErrorCode::Unknown, "Cannot resolve destination host", true},
        {PlayFabErrorCode::Unknown, "Bad gateway", true},
        {PlayFabErrorCode::Unknown, "bad gateway", false},
        {PlayFabErrorCode::NotAuthenticated, "The session ticket is not valid", false},
    };
    for (auto const& c : cases) {
        PlayfabQmxException e(platform::PlayFabError{0, "", c.code, "", c.message, std::nullopt, "/x"});
        EXPECT_EQ(e.IsNetworkError(), c.network) << c.message;
        EXPECT_EQ(e.Code(), c.code);
        EXPECT_STREQ(e.what(), c.message);
    }
}

} // namespace QMX::Online::test

/*
 * Tests the startup request at three levels: the API helper that sends and retries it, the call
 * helper that starts it once and lets callers wait with a time limit, and the validity rule for
 * its data. Faults scripted on the service decide how requests are answered, while retry delays
 * and time limits run on the test clock. That clock holds still while a reply is due, so tests
 * where none will come must set the sent count to zero. Each finished wait leaves one trace, which
 * the tests read for timing and country.
 */
#include "online/backend/ServerStartup.hpp"

#include "OnlineFixture.hpp"

namespace QMX::Online::test {

using backend::Fault;

class ServerStartupTest : public OnlineFixture
{
protected:
    // The call helper works through this object, so this one is created first and released last.
    std::unique_ptr<CfApiHelper> api;
    std::unique_ptr<ServerStartupCallHelper> helper;
    std::vector<StartupCallTrace> traces;

    void SetUp() override
    {
        OnlineFixture::SetUp();
        api = std::make_unique<CfApiHelper>(service->BaseUrl() + "/api/", Dispatcher());
        // Counted where they leave, so game time never moves while an answer is on its way.
        sent = [this] { return api->RequestsMade(); };
        helper = std::make_unique<ServerStartupCallHelper>(*api, clock, clock,
                                                           [this](const StartupCallTrace& t) { traces.push_back(t); });
        // Puts the device clock 1500 ms ahead of the server's, which gives the trace a known lower
        // bound for its time difference.
        clock.SetUtcNow(std::chrono::system_clock::time_point(std::chrono::milliseconds(ServerNowMs + 1500)));
    }
    void TearDown() override
    {
        // The call may still run after a time-out: let it end before its helper goes.
        if (helper && helper->IsStarted() && !helper->IsFinished()) {
            // With the service stopped, an open request fails instead of staying unanswered.
            service->Stop();
            // No reply counts as outstanding any more, so game time moves and the remaining retry
            // delays can run out.
            sent = [] { return 0; };
            RunUntil([&] { return helper->IsFinished(); });
        }
        helper.reset();
        api.reset();
        OnlineFixture::TearDown();
    }
    // Counts what the service has received, while RequestsMade() counts what has left the client.
    int Requests() { return service->Faults().Requests("api/startup"); }
};

TEST_F(ServerStartupTest, AValidFirstReplyIsReturnedWithoutWarning)
{
    helper->Start();
    auto wait = helper->Wait(10);
    auto data = Await(wait);
    ASSERT_TRUE(data);
    EXPECT_EQ(data->CountryCode, "US");
    EXPECT_EQ(data->UtcTimestamp, ServerNowMs);
    EXPECT_EQ(Requests(), 1);
    EXPECT_EQ(Count(engine::LogLevel::Warning, ""), 0);
    EXPECT_TRUE(log->Contains(engine::LogLevel::Information, "Startup data - player from US at 2023-07-22"));
    ASSERT_EQ(traces.size(), 1u);
    EXPECT_EQ(traces[0].CountryCode, "US");
    ASSERT_TRUE(traces[0].DeltaMs);
    // Device time runs 1.5 s ahead of the server, plus whatever game time passed on the wire.
    EXPECT_GE(std::stod(*traces[0].DeltaMs), 1500.0);
    // The difference is whole milliseconds written with two decimals.
    EXPECT_EQ(traces[0].DeltaMs->substr(traces[0].DeltaMs->size() - 3), ".00");
}

TEST_F(ServerStartupTest, AnyTwoCharacterCodeIsTakenAtTheFirstRequest)
{
    // Length is counted in characters, not bytes: the last code takes three bytes in UTF-8 but is
    // two characters. Digits and dashes count like letters.
    for (const char* code : {"T1", "1A", "--", "\u00c9U"}) {
        SCOPED_TRACE(code);
        service->Faults().ClearAll();
        // Marks the earlier requests as answered, so the clock is not held back by a previous
        // case.
        replies = api->RequestsMade();
        service->Faults().Script("api/startup",
                                 Fault::Body(200, std::string(R"({"country":")") + code + R"(","utc":1690000000000})"));
        auto task = api->GetStartupData(5000, 0, 0);
        auto data = Await(task);
        ASSERT_TRUE(data);
        EXPECT_EQ(Requests(), 1) << "a valid first answer needs no retry";
    }
}

TEST_F(ServerStartupTest, InvalidRepliesAreRetriedAfter150Ms)
{
    struct Case
    {
        Fault fault;
        const char* warning;
    } const cases[] = {
        {Fault::Body(200, R"({"country":"USA","utc":1690000000000})"), "Country code: USA"},
        {Fault::Body(200, R"({"country":"US","utc":0})"), "Country code: US, Utc: 1970-01-01"},
        {Fault::Body(200, R"({"country":"US","utc":2210000000000})"), "Utc: 2040-"},
        // Far past what the clock holds in nanoseconds: must not wrap round into a plausible year.
        {Fault::Body(200, R"({"country":"US","utc":20197000000000})"), "Country code: US, Utc: 2262-"},
        {Fault::Body(200, R"({"country":"US","utc":1e300})"), "Country code: US, Utc: 1970-01-01"},
        {Fault::Body(200, R"({"country":"","utc":1690000000000})"), "Country code: , Utc: 2023-"},
        {Fault::Body(200, "{\"country\":\"\u00e9\",\"utc\":1690000000000}"), "Country code: \u00e9,"},
        {Fault::Body(200, ""), "Response is empty."},
        {Fault::Body(200, "{not json"), "Response is not valid JSON."},
        {Fault::Body(200, R"({"country":7,"utc":"x"})"), "Response is not valid JSON."},
        {Fault::Http(503, backend::ErrorCode::ServiceUnavailable), "Response code: 503"},
        {Fault::Drop(), "Exception while completing startup call."},
    };
    for (auto const& c : cases) {
        SCOPED_TRACE(c.warning);
        log->Clear();
        service->Faults().ClearAll();
        replies = api->RequestsMade(); // every earlier request was answered
        // Without a count the fault applies to one request. The second gets the normal answer,
        // hence two requests and valid data.
        service->Faults().Script("api/startup", c.fault);
        const int64_t start = clock.NowMs();
        auto task = api->GetStartupData(5000, 0, 0);
        auto data = Await(task);
        ASSERT_TRUE(data);
        EXPECT_EQ(Requests(), 2);
        // The lower bound is the first retry delay. The upper one leaves room for the replies' own
        // time but not for a longer series of retries.
        EXPECT_GE(clock.NowMs() - start, 150);
        EXPECT_LT(clock.NowMs() - start, 1000);
        EXPECT_TRUE(log->Contains(engine::LogLevel::Warning, c.warning));
        EXPECT_TRUE(
            log->Contains(engine::LogLevel::Warning, "Failed to get startup data. Retrying in 150 ms. Attempt 1."));
    }
}

TEST_F(ServerStartupTest, ABackendThatAlwaysFailsGetsSevenRequests)
{
    // A count of -1 keeps the fault in force for every request.
    service->Faults().Script("api/startup", Fault::Http(503, backend::ErrorCode::ServiceUnavailable), -1);
    helper->Start();
    auto wait = helper->Wait(10);
    EXPECT_FALSE(Await(wait));
    EXPECT_EQ(Requests(), 7);
    // The delay doubles each time: 150 + 300 + 600 + 1200 + 2400 + 4800 = 9450 ms. Six retries
    // after the first request make seven, and the call gives up before the 10 s limit of the wait.
    for (int delay : {150, 300, 600, 1200, 2400, 4800})
        EXPECT_TRUE(log->Contains("Retrying in " + std::to_string(delay) + " ms"));
    EXPECT_FALSE(log->Contains("Retrying in 9600 ms"));
    EXPECT_FALSE(log->Contains("Timed out while waiting for startup call."));
    ASSERT_EQ(traces.size(), 1u);
    // Without data the trace has neither country nor time difference, but the blocked time is
    // still reported.
    EXPECT_FALSE(traces[0].CountryCode);
    EXPECT_FALSE(traces[0].DeltaMs);
    EXPECT_GE(traces[0].BlockMs, 9450);
    EXPECT_LE(traces[0].BlockMs, 10000); // 9450 ms of waits plus the replies' own time
}

TEST_F(ServerStartupTest, ABackendThatNeverAnswersIsWaitedForTenSeconds)
{
    service->Faults().Script("api/startup", Fault::Delay(std::chrono::seconds(60)), -1);
    sent = [] { return 0; }; // the reply never comes: game time must move on regardless
    helper->Start();
    auto wait = helper->Wait(10);
    EXPECT_FALSE(Await(wait));
    EXPECT_TRUE(log->Contains(engine::LogLevel::Warning, "Timed out while waiting for startup call."));
    ASSERT_EQ(traces.size(), 1u);
    // The blocked time is the limit itself, since it was the time-out that ended this wait.
    EXPECT_EQ(traces[0].BlockMs, 10000);
    EXPECT_FALSE(helper->IsFinished()) << "the call keeps running after the wait gave up";
}

TEST_F(ServerStartupTest, ALaterWaitPicksUpDataThatCameAfterATimeOut)
{
    // Five failures cost 150 + 300 + 600 + 1200 + 2400 = 4650 ms before the sixth request
    // succeeds. That is past the first wait's 1 s and well within the second's 10 s.
    service->Faults().Script("api/startup", Fault::Http(503, backend::ErrorCode::ServiceUnavailable), 5);
    helper->Start();
    auto first = helper->Wait(1);
    EXPECT_FALSE(Await(first));
    auto second = helper->Wait(10);
    auto data = Await(second);
    ASSERT_TRUE(data);
    EXPECT_EQ(data->CountryCode, "US");
    // Each wait leaves its own trace, including the one that timed out.
    EXPECT_EQ(traces.size(), 2u);
}

TEST_F(ServerStartupTest, TheCallEndsWithItsHelper)
{
    service->Faults().Script("api/startup", Fault::Http(503, backend::ErrorCode::ServiceUnavailable), -1);
    helper->Start();
    auto wait = helper->Wait(10);
    // The second reply handled, not just seen by the service: only then is the retry's timer set.
    RunUntil([&] { return Requests() == 2 && replies.load() == 2; });
    scheduler.Pump();
    EXPECT_EQ(scheduler.PendingWaits(), 2u) << "the retry's timer and the wait's time limit, no per-frame poll";
    helper.reset(); // while the call waits out its retry delay
    ASSERT_TRUE(wait.IsCompleted());
    EXPECT_EQ(wait.Status(), engine::TaskStatus::Canceled);
    EXPECT_EQ(scheduler.PendingWaits(), 0u) << "no timer is left behind";
    const int64_t start = clock.NowMs();
    // Ten seconds is far more than the 300 ms retry delay that was running, so a surviving retry
    // would have sent its request by now.
    RunUntil([&] { return clock.NowMs() - start >= 10000; });
    EXPECT_EQ(Requests(), 2) << "no request after the helper went";
    // A canceled wait reports no trace, unlike one that timed out.
    EXPECT_TRUE(traces.empty());
}

TEST_F(ServerStartupTest, WaitBeforeStartStartsTheCall)
{
    auto wait = helper->Wait(10);
    EXPECT_TRUE(log->Contains(engine::LogLevel::Warning, "Startup task not started. Starting it now."));
    EXPECT_TRUE(Await(wait));
    // The call has already been started by Wait(), so this must not send a second request.
    helper->Start();
    EXPECT_EQ(Requests(), 1) << "one call per run";
}

TEST(ServerStartupData, Validity)
{
    // The valid range runs from the start of 2021 up to, but not including, the start of 2040,
    // tested one millisecond to either side of both limits. The int64 extremes must be refused
    // too, without overflowing into the valid range.
    struct Case
    {
        const char* country;
        int64_t utc;
        bool valid;
    } const cases[] = {
        {"DE", 1'690'000'000'000, true},   {"DE", 1'609'459'200'000, true}, // 2021-01-01T00:00Z
        {"DE", 1'609'459'199'999, false},  {"DE", 2'208'988'799'999, true}, // 2039-12-31T23:59:59.999Z
        {"DE", 2'208'988'800'000, false},  {"", 1'690'000'000'000, false},  {"D", 1'690'000'000'000, false},
        {"DEU", 1'690'000'000'000, false}, {"D1", 1'690'000'000'000, true}, {"DE", 20'197'000'000'000, false},
        {"DE", INT64_MAX, false},          {"DE", INT64_MIN, false},
    };
    for (auto const& c : cases)
        EXPECT_EQ((ServerStartupData{c.country, c.utc}.IsValid()), c.valid) << c.country << " " << c.utc;
}

} // namespace QMX::Online::test

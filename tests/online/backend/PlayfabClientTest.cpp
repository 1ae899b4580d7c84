/*
 * Drives a PlayfabClient against the fixture's service and checks what callers and the bus see:
 * typed and failed cloud function calls, online state signals, the analytics start, and what
 * remains once a client is destroyed. SetUp initializes the config system first, then the client
 * built on it, and only then subscribes to the online state. Tests log in through the client's
 * current context before calling functions, and the replies show up as entries in a list of online
 * states. Analytics reports through a callback that fires after the config system has received its
 * first data. The last two tests need no service and check reply texts and the success check on
 * their own.
 */
#include "online/backend/PlayfabClient.hpp"

#include "OnlineFixture.hpp"
#include "online/backend/AccountProperties.hpp"
#include "online/backend/ServerConfigSystem.hpp"

namespace QMX::Online::test {

using nlohmann::json;

/// The client on a real service: logged in through its current context.
class PlayfabClientTest : public OnlineFixture
{
protected:
    // The client is constructed from this object, so it is declared first: members are destroyed
    // in reverse order, and the client goes before its configuration does.
    ServerConfigSystem config{bus};
    // Empty until the analytics callback runs, so has_value() also tells whether analytics has
    // started.
    std::optional<EventLevel> startedWith;
    std::unique_ptr<PlayfabClient> client;
    // One entry per signal in order of arrival, so a reply that is reported twice shows as an
    // extra entry.
    std::vector<bool> onlineStates;
    engine::Subscription onlineSub;

    void SetUp() override
    {
        OnlineFixture::SetUp();
        config.Initialize();
        client = std::make_unique<PlayfabClient>(bus, config, *connection, clock, 42,
                                                 [this](EventLevel level, PlayfabClient&) { startedWith = level; });
        client->Initialize();
        // Subscribed after Initialize(), so the list holds only signals fired from here on.
        onlineSub = bus.Subscribe<OnlineStateUpdatedSignal>(
            [this](const OnlineStateUpdatedSignal& s) { onlineStates.push_back(s.IsOnline); });
    }

    // With create set to false an id unknown to the service makes the call fail, and the failure
    // leaves this method as an exception. The task is awaited before returning, so the api
    // reference held by the lambda stays valid while the call runs.
    platform::LoginResult Login(const std::string& id, bool create = true)
    {
        platform::LoginWithCustomIDRequest request;
        request.CustomId = id;
        request.CreateAccount = create;
        auto& api = client->Context().ClientAPI;
        auto task = PlayfabCall<platform::LoginWithCustomIDRequest, platform::LoginResult>::Run(
            request, 0, 500, client->CustomTags(),
            [&api](auto const& r, auto ok, auto fail, void* d, auto h) { api.LoginWithCustomID(r, ok, fail, d, h); });
        return Await(task);
    }
};

TEST_F(PlayfabClientTest, TagsStartWithVersionAndEnvironment)
{
    // VC is the 42 handed to the constructor in SetUp, turned into text.
    EXPECT_EQ(client->CustomTags().Snapshot(), (std::map<std::string, std::string>{{"ENV", "REL"}, {"VC", "42"}}));
    EXPECT_TRUE(client->IsAvailable());
    EXPECT_FALSE(client->ConfigOverrides().has_value());
}

TEST_F(PlayfabClientTest, CloudFunctionsAnswerReplyRecords)
{
    Login("client-1");
    SetAccountPropertiesReq write;
    write.Properties = {{"Name", "Ann", 0, 0}};
    auto set = client->ExecuteFunction<SetAccountPropertiesRep>("SetAccountProperties", write);
    auto reply = Await(set);
    ASSERT_TRUE(reply);
    EXPECT_EQ(reply->Code, QmxStatusCode::Ok);
    ASSERT_EQ(reply->Properties.size(), 1u);
    EXPECT_EQ(reply->Properties[0].ToString(), "Name=Ann [0/0]");
    EXPECT_TRUE(log->Contains(engine::LogLevel::Verbose, "Azure Function begins: SetAccountProperties."));
}

TEST_F(PlayfabClientTest, AFunctionErrorFailsTheCall)
{
    Login("client-2");
    // The service has no function of this name, so the failure comes from the reply and not from a
    // broken connection.
    auto task = client->ExecuteFunctionJson("V3-Nothing", json::object());
    // RunUntil only waits for completion. The failure stays in the task until Result() rethrows it
    // inside the try block.
    RunUntil([&] { return task.IsCompleted(); });
    try {
        task.Result();
        FAIL() << "expected a failure";
    } catch (const InvalidOperationException& e) {
        EXPECT_STREQ(e.what(), "Playfab error CloudScriptFunctionNotFound (No function named V3-Nothing");
    }
    EXPECT_TRUE(log->Contains(engine::LogLevel::Error, "Playfab Server Function error: CloudScriptFunctionNotFound"));
}

TEST_F(PlayfabClientTest, OnlineStateFollowsTheLastRequest)
{
    EXPECT_THROW(Login("nobody", false), PlayfabQmxException);
    // A refused login counts as offline, although the service did answer. The successful login
    // below then appends true, giving {false, true}.
    EXPECT_EQ(onlineStates, (std::vector<bool>{false}));
    EXPECT_TRUE(log->Contains(engine::LogLevel::Warning, "Playfab api error: /Client/LoginWithCustomID"));
    EXPECT_FALSE(log->Contains("nobody")) << "a login id never reaches the log";
    Login("somebody");
    EXPECT_EQ(onlineStates, (std::vector<bool>{false, true}));
    EXPECT_FALSE(log->Contains("somebody"));
}

TEST_F(PlayfabClientTest, AClientGoneBeforeItsConnectionHearsNoMoreReplies)
{
    bool goneStarted = false;
    {
        // Shares the bus, the configuration and the connection with the fixture's client. A
        // handler it left on the connection would report the login below a second time, as {true,
        // true}.
        PlayfabClient gone(bus, config, *connection, clock, 7,
                           [&goneStarted](EventLevel, PlayfabClient&) { goneStarted = true; });
        gone.Initialize();
    }
    Login("after-a-client-left");
    EXPECT_EQ(onlineStates, (std::vector<bool>{true})) << "only the living client reports the reply";
    // The first configuration data arrives after one of the two clients has gone, so a start still
    // pending for it would fire now.
    config.OnPlayfabDataUpdated({{{"CFG_AnalyticsLevel", "Log"}}, {}});
    // Waiting for the fixture's client to start shows that the data was acted on, which gives the
    // check on the other client its meaning.
    RunUntil([&] { return startedWith.has_value(); });
    EXPECT_FALSE(goneStarted) << "analytics never starts for a client that is gone";
}

TEST_F(PlayfabClientTest, ACallOnTheWireParksNoPerFrameWaitAndEndsWithItsClient)
{
    Login("client-on-the-wire");
    // Holds the reply back for 300 ms, so the client can be destroyed while the request is still
    // unanswered.
    service->Faults().Script("CloudScript/ExecuteFunction", backend::Fault::Delay(std::chrono::milliseconds(300)));
    auto call = client->ExecuteFunctionJson("GetAccountProperties", json::object());
    // A second reader that does not belong to the client. No data has arrived, so it stays pending
    // and shows whether destroying the client cancels more than its own work.
    auto analytics = config.GetValueAsync("CFG_AnalyticsLevel");
    scheduler.Pump();
    ASSERT_FALSE(call.IsCompleted());
    // The reply comes back through the dispatcher: nothing asks every frame whether it has arrived yet.
    EXPECT_EQ(scheduler.PendingWaits(), 0u);
    // Destroying the client must complete its open calls at once: the checks below follow without
    // another pump of the scheduler.
    client.reset();
    ASSERT_TRUE(call.IsCompleted()) << "the call ends with its client, not with the reply";
    EXPECT_EQ(call.Status(), engine::TaskStatus::Canceled);
    EXPECT_FALSE(analytics.IsCompleted()) << "other readers of the configuration wait on";
    // The late reply finds nobody and reports nothing.
    RunUntil([&] { return replies.load() >= service->Faults().Requests("CloudScript/ExecuteFunction") + 1; });
    // Two replies were awaited, one for the login and one for the function call. Only the login's
    // appears here, since the client was gone when the other came.
    EXPECT_EQ(onlineStates, (std::vector<bool>{true}));
}

TEST_F(PlayfabClientTest, AnalyticsStartsWithTheServersLevel)
{
    // Names and numbers are both accepted, so "3" gives the same level as "Actionable". The
    // lower-case "telemetry" ends at Telemetry only through the default, which is why it warns, as
    // do the out-of-range "7" and a missing key.
    struct Case
    {
        std::map<std::string, std::string> title;
        EventLevel level;
        bool warns;
    } const cases[] = {
        {{{"CFG_AnalyticsLevel", "Actionable"}}, EventLevel::Actionable, false},
        {{{"CFG_AnalyticsLevel", "3"}}, EventLevel::Actionable, false},
        {{{"CFG_AnalyticsLevel", "0"}}, EventLevel::Log, false},
        {{{"CFG_AnalyticsLevel", "telemetry"}}, EventLevel::Telemetry, true},
        {{{"CFG_AnalyticsLevel", "7"}}, EventLevel::Telemetry, true},
        {{}, EventLevel::Telemetry, true},
    };
    for (auto const& c : cases) {
        log->Clear();
        startedWith.reset();
        // A new configuration for each case: one that already had data would answer at once, and
        // the wait for the first data could not be seen. The fixture's own client writes to
        // startedWith too, but its configuration gets no data in this test.
        ServerConfigSystem freshConfig(bus);
        PlayfabClient fresh(bus, freshConfig, *connection, clock, 1,
                            [this](EventLevel level, PlayfabClient&) { startedWith = level; });
        fresh.Initialize();
        RunUntil([] { return true; });
        EXPECT_FALSE(startedWith) << "waits for the first data";
        freshConfig.OnPlayfabDataUpdated({c.title, {}});
        RunUntil([&] { return startedWith.has_value(); });
        EXPECT_EQ(*startedWith, c.level);
        EXPECT_EQ(log->Contains(engine::LogLevel::Warning, "Invalid analytics level: "), c.warns);
        EXPECT_EQ(log->Contains("Will default to Telemetry"), c.warns);
    }
}

TEST_F(PlayfabClientTest, ANewContextHasItsOwnLoginAndLimiter)
{
    Login("client-3");
    auto second = client->NewContext();
    EXPECT_TRUE(client->Context().Auth->IsClientLoggedIn());
    EXPECT_FALSE(second->Auth->IsClientLoggedIn());
    // Takes all 80 permits of the first context. The second still offers 80, so the two do not
    // share a window.
    EXPECT_TRUE(client->Context().Limiter.TryAcquire(80));
    EXPECT_EQ(second->Limiter.AvailablePermits(), 80);
}

TEST(ReplyBase, TextForms)
{
    // A default reply reads "OK". A code with a name prints that name, while 1011 has none here
    // and prints as a number; the details follow after a dash.
    struct Case
    {
        ReplyBase reply;
        const char* text;
    } const cases[] = {
        {ReplyBase{}, "OK"},
        {ReplyBase{1011, "linked"}, "Playfab Code 1011 - linked"},
        {ReplyBase{QmxStatusCode::SessionTokenMismatch, "other session"}, "SessionTokenMismatch - other session"},
        {ReplyBase{QmxStatusCode::ClientSaveIsNewer, "newer"}, "ClientSaveIsNewer - newer"},
    };
    for (auto const& c : cases)
        EXPECT_EQ(c.reply.ToString(), c.text);
}

TEST(PlayfabClientCheck, ResponseSuccess)
{
    // There is no fixture here to provide a log, so the test adds its own sink and takes it out
    // again at the end.
    auto log = std::make_shared<engine::MemorySink>();
    engine::Log::AddSink(log);
    auto reply = [](QmxStatusCode code) {
        GetAccountPropertiesRep r;
        r.Code = code;
        r.Details = "d";
        return std::optional<GetAccountPropertiesRep>(r);
    };
    // The second argument chooses how a failure is told: true throws, false logs an error and
    // returns false. ClientSaveIsNewer passes as a success even with true and logs nothing.
    EXPECT_TRUE(PlayfabClient::CheckIfResponseSuccessful(reply(QmxStatusCode::Ok), true));
    EXPECT_TRUE(PlayfabClient::CheckIfResponseSuccessful(reply(QmxStatusCode::ClientSaveIsNewer), true));
    EXPECT_EQ(log->Count(), 0u);
    EXPECT_FALSE(PlayfabClient::CheckIfResponseSuccessful(reply(QmxStatusCode::PlayfabError), false));
    EXPECT_TRUE(log->Contains(engine::LogLevel::Error,
                              "Function error: GetAccountPropertiesRep returned Internal error: Playfab Code 0 - d"));
    try {
        PlayfabClient::CheckIfResponseSuccessful(reply(QmxStatusCode::SessionTokenMismatch), true);
        FAIL();
    } catch (const InvalidOperationException& e) {
        EXPECT_STREQ(e.what(), "Playfab error: SessionTokenMismatch");
    }
    // A missing reply is a failure as well, told by the return value because throwing is off.
    EXPECT_FALSE(PlayfabClient::CheckIfResponseSuccessful(std::optional<GetAccountPropertiesRep>{}, false));
    engine::Log::RemoveSink(log);
}

} // namespace QMX::Online::test

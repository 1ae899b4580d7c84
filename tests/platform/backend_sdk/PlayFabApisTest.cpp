/*
 * Drives the client, cloud script and events APIs through one BackendConnection to an embedded
 * backend, so requests and replies cross real HTTP. The three APIs share one authentication
 * context: a login through the client API fills it, and the later calls of any of them rely on it.
 * Await turns the pair of success and failure callbacks into a return value. Tests of failures
 * script a fault for a path on the service first and then make the call. The last test needs no
 * service and checks the removal of credentials on plain JSON.
 */
#include <gtest/gtest.h>

#include <condition_variable>
#include <future>

#include "backend/BackendService.hpp"
#include "platform/backend_sdk/PlayFabApis.hpp"

namespace platform {

using nlohmann::json;

/// The SDK against a real service on loopback; replies are awaited with futures.
class PlayFabApis : public ::testing::Test
{
protected:
    void SetUp() override
    {
        backend::BackendOptions options;
        options.TitleDataPath = backend::DefaultTitleDataPath();
        options.FaultMode = true;
        // The service has to be up before the connection, which needs its address, and the
        // connection before the APIs, which are built on it.
        service = backend::StartEmbeddedBackend(options);
        connection = std::make_unique<BackendConnection>(service->BaseUrl());
        client = std::make_unique<PlayFabClientInstanceAPI>(*connection, auth);
        cloud = std::make_unique<PlayFabCloudScriptInstanceAPI>(*connection, auth);
        events = std::make_unique<PlayFabEventsInstanceAPI>(*connection, auth);
    }

    // The caller names Result, and call receives the two callbacks to pass on. Exactly one of them
    // may run, once, because a second set_value would throw. The test thread blocks in get(), so
    // the reply has to be delivered without its help, and there is no time limit. The callbacks
    // refer to the local promise, which lives until one of them has answered.
    template <class Result, class Call> std::pair<std::optional<Result>, std::optional<PlayFabError>> Await(Call call)
    {
        std::promise<std::pair<std::optional<Result>, std::optional<PlayFabError>>> done;
        call(
            [&](const Result& r) {
                done.set_value({r, std::nullopt});
            },
            [&](const PlayFabError& e) {
                done.set_value({std::nullopt, e});
            });
        return done.get_future().get();
    }

    // Creates the account if the id is new, and asks for title data and account info because the
    // login test reads both. A failure is reduced to an empty optional, so callers only learn that
    // the login did not work.
    std::optional<LoginResult> Login(const std::string& id)
    {
        LoginWithCustomIDRequest request;
        request.CustomId = id;
        request.CreateAccount = true;
        request.InfoRequestParameters = GetPlayerCombinedInfoRequestParams{};
        request.InfoRequestParameters->GetTitleData = true;
        request.InfoRequestParameters->GetUserAccountInfo = true;
        return Await<LoginResult>([&](auto ok, auto fail) { client->LoginWithCustomID(request, ok, fail); }).first;
    }

    // Members are destroyed in reverse order: the APIs go before the connection they use, and the
    // connection before the service it talks to.
    std::unique_ptr<backend::BackendService> service;
    std::shared_ptr<PlayFabAuthenticationContext> auth = std::make_shared<PlayFabAuthenticationContext>();
    std::unique_ptr<BackendConnection> connection;
    std::unique_ptr<PlayFabClientInstanceAPI> client;
    std::unique_ptr<PlayFabCloudScriptInstanceAPI> cloud;
    std::unique_ptr<PlayFabEventsInstanceAPI> events;
};

TEST_F(PlayFabApis, LoginFillsTheSharedContextAndTheCombinedInfo)
{
    auto login = Login("sdk-1");
    ASSERT_TRUE(login);
    EXPECT_TRUE(login->NewlyCreated);
    EXPECT_TRUE(auth->IsClientLoggedIn());
    // The context was filled by the call itself; the test never copies anything into it.
    EXPECT_EQ(auth->PlayFabId, login->PlayFabId);
    ASSERT_TRUE(login->InfoResultPayload && login->InfoResultPayload->AccountInfo);
    EXPECT_EQ(login->InfoResultPayload->AccountInfo->CustomIdInfo->CustomId, "sdk-1");
    EXPECT_EQ(login->InfoResultPayload->TitleData.at("CFG_AnalyticsLevel"), "Telemetry");

    // The cloud script API is given no credentials here. It works because it was built with the
    // same context that the client API has just filled.
    ExecuteFunctionRequest request{"GetAccountProperties", json::object(), true, CustomTagMap{{"VC", "1"}}};
    auto [result, error] =
        Await<ExecuteFunctionResult>([&](auto ok, auto fail) { cloud->ExecuteFunction(request, ok, fail); });
    // The report is put together only if the assertion fails, which is when error holds a value.
    ASSERT_TRUE(result) << error->GenerateErrorReport();
    EXPECT_EQ(result->FunctionResult["Code"], 0);

    WriteEventsRequest telemetry{{{"custom.trace", "startup_call", R"({"P":{}})", std::nullopt, std::nullopt}},
                                 std::nullopt};
    auto sent =
        Await<WriteEventsResponse>([&](auto ok, auto fail) { events->WriteTelemetryEvents(telemetry, ok, fail); });
    ASSERT_TRUE(sent.first);
    // Looks at the service's own record for this player, so the event really arrived. The count of
    // one also shows that the login and the function call add no events of their own.
    EXPECT_EQ(service->Data().Events(auth->PlayFabId).size(), 1u);
}

TEST_F(PlayFabApis, CallsThatNeedALoginRefuseAtOnceWithoutOne)
{
    WriteClientPlayerEventRequest request{"e", json::object(), std::nullopt, std::nullopt};
    // The refusal is thrown from the call itself and does not go through the failure callback, so
    // empty callbacks are enough here.
    EXPECT_THROW(client->WritePlayerEvent(request, {}, {}), PlayFabNotLoggedInError);
}

TEST_F(PlayFabApis, FailuresArriveAsErrorsWithStatusAndCode)
{
    // Without a login WritePlayerEvent would throw before any request reached the scripted faults.
    ASSERT_TRUE(Login("sdk-2"));
    // The rows cover errors in the service's own format, an HTML page from a gateway, a successful
    // status with a body that is no JSON, and a dropped connection. The HTML page is still classed
    // by its 502 as ServiceUnavailable, while the unreadable 200 becomes JsonParseError. A drop
    // has no HTTP status and reports 0.
    struct Case
    {
        backend::Fault fault;
        int http;
        PlayFabErrorCode code;
    } const cases[] = {
        {backend::Fault::Http(503, backend::ErrorCode::ServiceUnavailable), 503, PlayFabErrorCode::ServiceUnavailable},
        {backend::Fault::Http(429, backend::ErrorCode::APIRequestLimitExceeded), 429,
         PlayFabErrorCode::APIRequestLimitExceeded},
        {backend::Fault::Body(502, "<html>bad gateway</html>"), 502, PlayFabErrorCode::ServiceUnavailable},
        {backend::Fault::Body(200, "not json"), 200, PlayFabErrorCode::JsonParseError},
        {backend::Fault::Drop(), 0, PlayFabErrorCode::ConnectionError},
    };
    for (auto const& c : cases) {
        // The fault is scripted by path without a leading slash, whereas the error's RequestPath
        // below has one.
        service->Faults().Script("Client/WritePlayerEvent", c.fault);
        WriteClientPlayerEventRequest request{"e", json::object(), std::nullopt, std::nullopt};
        auto [ok, error] = Await<WriteEventResponse>([&](auto s, auto f) { client->WritePlayerEvent(request, s, f); });
        ASSERT_TRUE(error) << c.http;
        EXPECT_EQ(error->HttpCode, c.http);
        EXPECT_EQ(error->Error, c.code) << PlayFabErrorCodeName(error->Error);
        EXPECT_EQ(error->RequestPath, "/Client/WritePlayerEvent");
    }
}

TEST_F(PlayFabApis, TheErrorEventSeesTheRequestWithoutCredentials)
{
    std::promise<json> seen;
    connection->OnApiError([&](const PlayFabError&, const json& request) { seen.set_value(request); });
    // CreateAccount is not set, so the unknown id makes the login fail, and that failure is what
    // raises the event.
    LoginWithCustomIDRequest request;
    request.CustomId = "secret-device-id";
    request.CustomTags = CustomTagMap{{"ENV", "REL"}};
    auto [ok, error] = Await<LoginResult>([&](auto s, auto f) { client->LoginWithCustomID(request, s, f); });
    ASSERT_TRUE(error);
    EXPECT_EQ(error->Error, PlayFabErrorCode::AccountNotFound);
    // Waiting on the event's own promise makes the order of the event and the failure callback
    // irrelevant.
    json logged = seen.get_future().get();
    // Searching the whole dump catches the id under any key. The tag checked next shows that the
    // rest of the request is kept.
    EXPECT_EQ(logged.dump().find("secret-device-id"), std::string::npos) << logged.dump();
    EXPECT_EQ(logged["CustomTags"]["ENV"], "REL");
}

TEST_F(PlayFabApis, AConnectionClosesWithoutWaitingForAStuckReplyAndHandsNothingBack)
{
    service->Faults().Script("Client/LoginWithCustomID", backend::Fault::Delay(std::chrono::seconds(120)));
    // The function given to the connection only counts what it is handed and runs none of it, so
    // any reply passed on would show up in the count.
    std::atomic<int> handedBack{0};
    auto stuck =
        std::make_unique<BackendConnection>(service->BaseUrl(), [&handedBack](std::function<void()>) { ++handedBack; });
    PlayFabClientInstanceAPI api(*stuck, auth);
    LoginWithCustomIDRequest request;
    request.CustomId = "stuck";
    request.CreateAccount = true;
    api.LoginWithCustomID(
        request, [](const LoginResult&) {}, [](const PlayFabError&) {});
    // Closing before the request has reached the service would not test a reply that is being
    // waited for.
    while (service->Faults().Requests("Client/LoginWithCustomID") == 0) // the request is on the wire
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    // The read timeout is 30 s and the service answers after 120 s: closing must not wait for either.
    auto closing = std::async(std::launch::async, [&] { stuck.reset(); });
    EXPECT_EQ(closing.wait_for(std::chrono::seconds(20)), std::future_status::ready) << "quitting hangs";
    // The close has to be finished before the count is read, since it might otherwise still rise.
    closing.get();
    EXPECT_EQ(handedBack, 0) << "a reply cut off by the close is not handed to a game that is closing";
}

TEST(PlayFabModels, CredentialsAreTakenOutAtEveryDepth)
{
    // Credentials sit at the top level, in a nested object and in an object within an array. Only
    // the keys go: the array entry stays behind as an empty object, so the shape of the request
    // remains readable.
    json request = {{"CustomId", "a"},
                    {"AndroidDeviceId", "b"},
                    {"ServerAuthCode", "c"},
                    {"Nested", {{"SessionTicket", "d"}, {"EntityToken", "e"}, {"Keep", "f"}}},
                    {"List", {{{"X-Authorization", "g"}}}}};
    json clean = WithoutCredentials(request);
    EXPECT_EQ(clean, (json{{"Nested", {{"Keep", "f"}}}, {"List", {json::object()}}})) << clean.dump();
}

} // namespace platform

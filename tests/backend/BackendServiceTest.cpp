#include <filesystem>

#include "BackendFixture.hpp"

namespace backend::test {

using nlohmann::json;

using BackendServiceTest = BackendFixture;

TEST_F(BackendServiceTest, EachLoginKindCreatesOnceAndFindsAgain)
{
    struct Case
    {
        const char* path;
        const char* field;
        std::function<std::string()> id;
    } const cases[] = {
        {"/Client/LoginWithCustomID", "CustomId", [] { return std::string("device-1"); }},
        {"/Client/LoginWithAndroidDeviceID", "AndroidDeviceId", [] { return std::string("android-1"); }},
        {"/Client/LoginWithGoogleAccount", "ServerAuthCode",
         [] { return MakeGameServicesAuthCode("test-games-secret", "g-player-1"); }},
    };
    for (auto const& c : cases) {
        auto first = Post(c.path, {{c.field, c.id()}, {"CreateAccount", true}});
        ASSERT_EQ(first.Status, 200) << c.path << first.Body.dump();
        EXPECT_TRUE(first.Data()["NewlyCreated"].get<bool>()) << c.path;
        auto again = Post(c.path, {{c.field, c.id()}, {"CreateAccount", false}});
        ASSERT_EQ(again.Status, 200) << c.path << again.Body.dump();
        EXPECT_FALSE(again.Data()["NewlyCreated"].get<bool>()) << c.path;
        EXPECT_EQ(again.Data()["PlayFabId"], first.Data()["PlayFabId"]) << c.path;
        EXPECT_NE(again.Data()["SessionTicket"], first.Data()["SessionTicket"]) << c.path;
    }
    // Each kind is its own login: the same text under another kind is another account.
    auto custom = Post("/Client/LoginWithCustomID", {{"CustomId", "android-1"}, {"CreateAccount", true}});
    EXPECT_TRUE(custom.Data()["NewlyCreated"].get<bool>());
}

TEST_F(BackendServiceTest, UnknownLoginWithoutCreateIsRefused)
{
    auto r = Post("/Client/LoginWithCustomID", {{"CustomId", "nobody"}});
    EXPECT_EQ(r.Status, 400);
    EXPECT_EQ(r.Body["error"], "AccountNotFound");
    EXPECT_EQ(r.Body["errorCode"], 1001);
    EXPECT_EQ(r.Body["code"], 400);
    EXPECT_TRUE(r.Body["errorMessage"].is_string());
}

TEST_F(BackendServiceTest, GameServicesCodesAreSignedAndSingleUse)
{
    std::string code = MakeGameServicesAuthCode("test-games-secret", "g-7");
    EXPECT_EQ(Post("/Client/LoginWithGoogleAccount", {{"ServerAuthCode", code}, {"CreateAccount", true}}).Status, 200);
    auto reused = Post("/Client/LoginWithGoogleAccount", {{"ServerAuthCode", code}, {"CreateAccount", true}});
    EXPECT_EQ(reused.Status, 400);
    EXPECT_EQ(reused.Body["error"], "InvalidAuthCode");
    for (std::string forged :
         {MakeGameServicesAuthCode("other-secret", "g-7"), std::string("g-7.abc.def"), std::string("no-dots")}) {
        auto r = Post("/Client/LoginWithGoogleAccount", {{"ServerAuthCode", forged}, {"CreateAccount", true}});
        EXPECT_EQ(r.Body["error"], "InvalidAuthCode") << forged;
    }
}

TEST_F(BackendServiceTest, CombinedInfoNeedsAValidTicketOfTheSamePlayer)
{
    auto [id, ticket] = Login("p1");
    auto [otherId, otherTicket] = Login("p2");
    json ask = {{"InfoRequestParameters", {{"GetUserAccountInfo", true}}}};

    struct Case
    {
        const char* what;
        std::string ticket;
        json body;
        int status;
        const char* error;
    } const cases[] = {
        {"missing", "", ask, 401, "NotAuthenticated"},
        {"unknown", "0123456789abcdef", ask, 401, "NotAuthenticated"},
        {"another player's id", ticket, {{"PlayFabId", otherId}}, 403, "NotAuthorized"},
    };
    for (auto const& c : cases) {
        auto r = Post("/Client/GetPlayerCombinedInfo", c.body, c.ticket);
        EXPECT_EQ(r.Status, c.status) << c.what;
        EXPECT_EQ(r.Body["error"], c.error) << c.what;
    }
    auto own = Post("/Client/GetPlayerCombinedInfo", ask, ticket);
    ASSERT_EQ(own.Status, 200);
    EXPECT_EQ(own.Data()["InfoResultPayload"]["AccountInfo"]["PlayFabId"], id);
    EXPECT_EQ(own.Data()["InfoResultPayload"]["AccountInfo"]["CustomIdInfo"]["CustomId"], "p1");

    *now += std::chrono::milliseconds(std::chrono::hours(1)).count();
    auto expired = Post("/Client/GetPlayerCombinedInfo", ask, ticket);
    EXPECT_EQ(expired.Status, 401);
    EXPECT_EQ(expired.Body["error"], "SessionTicketExpired");
}

TEST_F(BackendServiceTest, PlayerDataStaysWithItsPlayerAndReadOnlyDataIsServerSet)
{
    auto [a, ticketA] = Login("a");
    auto [b, ticketB] = Login("b");
    auto write = Post("/Client/UpdateUserData", {{"Data", {{"AttributionData", "{}"}, {"Color", "red"}}}}, ticketA);
    ASSERT_EQ(write.Status, 200) << write.Body.dump();
    service->SetReadOnlyData(a, "CFG_AnalyticsLevel", "Actionable");

    json ask = {
        {"InfoRequestParameters", {{"GetUserData", true}, {"GetUserReadOnlyData", true}, {"GetTitleData", true}}}};
    auto infoA = Post("/Client/GetPlayerCombinedInfo", ask, ticketA).Data()["InfoResultPayload"];
    EXPECT_EQ(infoA["UserData"]["Color"]["Value"], "red");
    EXPECT_EQ(infoA["UserReadOnlyData"]["CFG_AnalyticsLevel"]["Value"], "Actionable");
    EXPECT_EQ(infoA["TitleData"]["CFG_AnalyticsLevel"], "Telemetry");
    EXPECT_TRUE(infoA["TitleData"].contains("AJZ_ZvuvVnumCdvhxidNie"));

    auto infoB = Post("/Client/GetPlayerCombinedInfo", ask, ticketB).Data()["InfoResultPayload"];
    EXPECT_TRUE(infoB["UserData"].empty());
    EXPECT_TRUE(infoB["UserReadOnlyData"].empty());

    // Switches and the signing-key half are never the client's to write.
    for (const char* key : {"CFG_A0", "AJZ_ZvuvVnumCdvhxidNie"}) {
        auto r = Post("/Client/UpdateUserData", {{"Data", {{key, "x"}}}}, ticketA);
        EXPECT_EQ(r.Status, 403) << key;
        EXPECT_EQ(r.Body["error"], "NotAuthorized") << key;
    }
    ASSERT_EQ(Post("/Client/UpdateUserData", {{"KeysToRemove", {"Color"}}}, ticketA).Status, 200);
    infoA = Post("/Client/GetPlayerCombinedInfo", ask, ticketA).Data()["InfoResultPayload"];
    EXPECT_FALSE(infoA["UserData"].contains("Color"));
    EXPECT_TRUE(infoA["UserData"].contains("AttributionData"));
}

TEST_F(BackendServiceTest, PlayerDataKeepsToItsQuotaAndTheLoginStaysReadable)
{
    // The service as it runs, with its own body cap: 300 updates of 10 keys whose values the reply escapes
    // six-fold would make the login reply 18 MB without a quota.
    service->Stop();
    auto options = Options();
    options.MaxBodyBytes = BackendOptions{}.MaxBodyBytes;
    service = StartEmbeddedBackend(options);
    auto [id, ticket] = Login("hoarder");
    const std::string value(1000, '\x01');
    Reply last;
    for (int update = 0; update < 300; ++update) {
        json data = json::object();
        for (int k = 0; k < 10; ++k)
            data["K" + std::to_string(update) + "_" + std::to_string(k)] = value;
        auto r = Post("/Client/UpdateUserData", {{"Data", data}}, ticket);
        if (r.Status != 200) {
            last = r;
            break;
        }
    }
    EXPECT_EQ(last.Status, 413);
    EXPECT_EQ(last.Body["error"], "RequestTooLarge");
    EXPECT_NE(last.Body["errorMessage"].get<std::string>().find("quota"), std::string::npos)
        << last.Body["errorMessage"];

    // The account still logs in, under the client's 8 MiB cap on a reply.
    httplib::Client client("127.0.0.1", service->Port());
    auto login = client.Post(
        "/Client/LoginWithCustomID",
        json{{"CustomId", "hoarder"}, {"InfoRequestParameters", {{"GetUserData", true}, {"GetTitleData", true}}}}
            .dump(),
        "application/json");
    ASSERT_TRUE(login);
    EXPECT_EQ(login->status, 200);
    EXPECT_LT(login->body.size(), 8u * 1024 * 1024);

    // At its quota the player can still shrink, replace and remove what it holds.
    struct Case
    {
        const char* what;
        json body;
        int status;
    } const cases[] = {
        {"a new key", {{"Data", {{"Fresh", std::string(16384, '\x01')}}}}, 413},
        {"a key made smaller", {{"Data", {{"K0_0", "small"}}}}, 200},
        {"keys removed", {{"KeysToRemove", {"K0_1", "K0_2", "K0_3"}}}, 200},
        {"a key of the same size in the room made", {{"Data", {{"Fresh", value}}}}, 200},
    };
    for (auto const& c : cases)
        EXPECT_EQ(Post("/Client/UpdateUserData", c.body, ticket).Status, c.status) << c.what;
}

TEST_F(BackendServiceTest, AccountPropertiesKeepTheirStoredRules)
{
    auto [id, ticket] = Login("props");
    auto set = [&](json props) { return Call(ticket, "SetAccountProperties", {{"Properties", props}}); };
    auto result = [](const Reply& r) { return r.Data()["FunctionResult"]; };

    auto first = set({{{"Key", "SIF"}, {"Value", "1"}, {"Visibility", 1}, {"Restriction", 2}},
                      {{"Key", "Wins"}, {"Value", "3"}, {"Visibility", 0}, {"Restriction", 1}},
                      {{"Key", "Name"}, {"Value", "x"}, {"Visibility", 0}, {"Restriction", 0}}});
    ASSERT_EQ(result(first)["Code"], 0) << first.Body.dump();
    // Hidden properties never go back to the client.
    EXPECT_EQ(result(first)["Properties"].size(), 2u);

    struct Case
    {
        const char* what;
        json props;
        int code;
    } const cases[] = {
        {"write-once rewritten", {{{"Key", "SIF"}, {"Value", "0"}}}, -2},
        {"write-once same value", {{{"Key", "SIF"}, {"Value", "1"}}}, 0},
        {"write-once relaxed by request", {{{"Key", "SIF"}, {"Value", "2"}, {"Restriction", 0}}}, -2},
        {"counter down", {{{"Key", "Wins"}, {"Value", "2"}}}, -2},
        {"counter not a number", {{{"Key", "Wins"}, {"Value", "many"}}}, -2},
        {"counter up", {{{"Key", "Wins"}, {"Value", "4"}}}, 0},
        {"modifiable", {{{"Key", "Name"}, {"Value", "y"}}}, 0},
        {"bad key", {{{"Key", "bad key!"}, {"Value", "y"}}}, -2},
        {"bad visibility", {{{"Key", "K"}, {"Value", "y"}, {"Visibility", 7}}}, -2},
        {"visibility past int", {{{"Key", "K"}, {"Value", "y"}, {"Visibility", 4294967297LL}}}, -2},
        {"restriction past int", {{{"Key", "K"}, {"Value", "y"}, {"Restriction", 4294967298LL}}}, -2},
        {"value not text", {{{"Key", "K"}, {"Value", 5}}}, -2},
        {"empty list", json::array(), -2},
    };
    for (auto const& c : cases) {
        auto r = set(c.props);
        ASSERT_EQ(r.Status, 200) << c.what;
        EXPECT_EQ(result(r)["Code"], c.code) << c.what << r.Body.dump();
    }
    auto got = result(Call(ticket, "GetAccountProperties", json::object()));
    EXPECT_EQ(got["Code"], 0);
    std::map<std::string, std::string> values;
    for (auto const& p : got["Properties"])
        values[p["Key"]] = p["Value"];
    EXPECT_EQ(values, (std::map<std::string, std::string>{{"Name", "y"}, {"Wins", "4"}}));
    EXPECT_EQ(service->Data().Properties(id).size(), 3u);

    // Another player sees none of them.
    auto [other, otherTicket] = Login("props-2");
    EXPECT_TRUE(result(Call(otherTicket, "GetAccountProperties", json::object()))["Properties"].empty());
}

TEST_F(BackendServiceTest, UnknownFunctionAnswersAFunctionError)
{
    auto [id, ticket] = Login("fn");
    auto r = Call(ticket, "NoSuchFunction", json::object());
    ASSERT_EQ(r.Status, 200);
    EXPECT_EQ(r.Data()["Error"]["Error"], "CloudScriptFunctionNotFound");
}

TEST_F(BackendServiceTest, EventsAreStoredWithTheirPlayer)
{
    auto [id, ticket] = Login("events");
    auto r = Post("/Client/WritePlayerEvent",
                  {{"EventName", "tutorial"}, {"Body", {{"P", {{"step", 1}}}}}, {"CustomTags", {{"VC", "7"}}}}, ticket);
    ASSERT_EQ(r.Status, 200) << r.Body.dump();
    auto t = Post("/Event/WriteTelemetryEvents",
                  {{"Events",
                    {{{"EventNamespace", "custom.telemetry"}, {"Name", "fps"}, {"PayloadJSON", R"({"P":{"fps":60}})"}},
                     {{"EventNamespace", "custom.trace"}, {"Name", "startup_call"}}}}},
                  ticket);
    ASSERT_EQ(t.Status, 200) << t.Body.dump();
    EXPECT_EQ(t.Data()["AssignedEventIds"].size(), 2u);

    auto events = service->Data().Events(id);
    ASSERT_EQ(events.size(), 3u);
    EXPECT_EQ(events[0].Kind, "player");
    EXPECT_EQ(events[0].Name, "tutorial");
    EXPECT_EQ(json::parse(events[0].Body)["P"]["step"], 1);
    EXPECT_EQ(json::parse(events[0].CustomTags)["VC"], "7");
    EXPECT_EQ(events[1].Namespace, "custom.telemetry");
    EXPECT_EQ(json::parse(events[1].Body)["P"]["fps"], 60);
    EXPECT_EQ(events[2].Name, "startup_call");

    struct Case
    {
        const char* path;
        json body;
    } const bad[] = {
        {"/Client/WritePlayerEvent", {{"EventName", ""}}},
        {"/Client/WritePlayerEvent", {{"EventName", "a b"}}},
        {"/Client/WritePlayerEvent", {{"EventName", "ok"}, {"Body", "text"}}},
        {"/Event/WriteTelemetryEvents", {{"Events", json::array()}}},
        {"/Event/WriteTelemetryEvents", {{"Events", {{{"EventNamespace", "other"}, {"Name", "x"}}}}}},
        {"/Event/WriteTelemetryEvents",
         {{"Events", {{{"EventNamespace", "custom.log"}, {"Name", "x"}, {"PayloadJSON", "{oops"}}}}}},
    };
    for (auto const& c : bad) {
        auto reply = Post(c.path, c.body, ticket);
        EXPECT_EQ(reply.Status, 400) << c.body.dump();
        EXPECT_EQ(reply.Body["error"], "InvalidParams") << c.body.dump();
    }
    EXPECT_EQ(service->Data().EventCount(), 3);
}

TEST_F(BackendServiceTest, StartupAnswersCountryAndServerTime)
{
    httplib::Client client("127.0.0.1", service->Port());
    auto res = client.Get("/api/startup");
    ASSERT_TRUE(res);
    EXPECT_EQ(res->status, 200);
    auto body = json::parse(res->body);
    EXPECT_EQ(body["country"], "US");
    EXPECT_EQ(body["utc"], now->load());
}

TEST_F(BackendServiceTest, MalformedAndOversizedBodiesGetClearErrors)
{
    auto [id, ticket] = Login("bodies");
    struct Case
    {
        const char* what;
        std::string path;
        std::string body;
        int status;
        const char* error;
    } const cases[] = {
        {"not json", "/Client/LoginWithCustomID", "{oops", 400, "InvalidRequest"},
        {"not an object", "/Client/LoginWithCustomID", "[1,2]", 400, "InvalidRequest"},
        {"wrong field type", "/Client/LoginWithCustomID", R"({"CustomId": 5})", 400, "InvalidParams"},
        {"wrong flag type", "/Client/LoginWithCustomID", R"({"CustomId": "x", "CreateAccount": "yes"})", 400,
         "InvalidParams"},
        {"long id", "/Client/LoginWithCustomID", json{{"CustomId", std::string(101, 'x')}}.dump(), 400,
         "InvalidParams"},
        {"bad tags", "/Client/LoginWithCustomID", R"({"CustomId": "x", "CustomTags": {"VC": 1}})", 400,
         "InvalidParams"},
        {"too large", "/Client/LoginWithCustomID", json{{"CustomId", std::string(5000, 'x')}}.dump(), 413,
         "RequestTooLarge"},
        {"far too large", "/Client/LoginWithCustomID", std::string(40000, ' '), 413, "RequestTooLarge"},
        {"unknown operation", "/Client/Nothing", "{}", 404, "InvalidRequest"},
    };
    for (auto const& c : cases) {
        auto r = PostRaw(c.path, c.body);
        EXPECT_EQ(r.Status, c.status) << c.what;
        EXPECT_EQ(r.Body["error"], c.error) << c.what;
        EXPECT_EQ(r.Body["code"], c.status) << c.what;
    }
    json elevenKeys = json::object();
    for (char k = 'a'; k < 'a' + 11; ++k)
        elevenKeys[std::string(1, k)] = "v";
    EXPECT_EQ(Post("/Client/UpdateUserData", {{"Data", elevenKeys}}, ticket).Status, 400);
}

TEST_F(BackendServiceTest, BodiesOfUnknownSizeAreRefusedBeforeTheyAreRead)
{
    // Without a length the cap cannot be checked up front: a client could stream without end.
    httplib::Client client("127.0.0.1", service->Port());
    std::size_t offered = 0;
    auto res = client.Post(
        "/Client/LoginWithCustomID",
        [&offered](std::size_t, httplib::DataSink& sink) {
            std::string block(64 * 1024, ' ');
            if (offered >= 1024 * 1024) {
                sink.done();
                return true;
            }
            offered += block.size();
            return sink.write(block.data(), block.size());
        },
        "application/json");
    if (res) { // the service may close before the client has read its answer
        EXPECT_EQ(res->status, 411);
        EXPECT_EQ(json::parse(res->body, nullptr, false)["error"], "InvalidRequest");
    }
    httplib::Headers gzip{{"Content-Encoding", "gzip"}};
    auto zipped = httplib::Client("127.0.0.1", service->Port())
                      .Post("/Client/LoginWithCustomID", gzip, std::string(100, '\0'), "application/json");
    ASSERT_TRUE(zipped);
    EXPECT_EQ(zipped->status, 415) << "a compressed body could unpack far past the cap";
    Login("after-unknown-sizes");
}

TEST_F(BackendServiceTest, ScriptedFaultsAnswerInsteadOfTheOperation)
{
    auto [id, ticket] = Login("faults");
    auto& faults = service->Faults();
    faults.Script("Client/WritePlayerEvent", Fault::Http(503, ErrorCode::ServiceUnavailable, "down"), 2);
    json event = {{"EventName", "e"}};
    auto r1 = Post("/Client/WritePlayerEvent", event, ticket);
    EXPECT_EQ(r1.Status, 503);
    EXPECT_EQ(r1.Body["errorCode"], 1123);
    EXPECT_EQ(Post("/Client/WritePlayerEvent", event, ticket).Status, 503);
    EXPECT_EQ(Post("/Client/WritePlayerEvent", event, ticket).Status, 200);
    EXPECT_EQ(faults.Requests("Client/WritePlayerEvent"), 3);
    EXPECT_EQ(service->Data().EventCount(), 1);

    faults.Script("Client/WritePlayerEvent", Fault::Drop());
    EXPECT_EQ(Post("/Client/WritePlayerEvent", event, ticket).Status, 0) << "the connection ends mid-reply";

    faults.Script("Function/GetAccountProperties", Fault::Http(429, ErrorCode::APIRequestLimitExceeded));
    EXPECT_EQ(Call(ticket, "GetAccountProperties", json::object()).Status, 429);
    EXPECT_EQ(Call(ticket, "SetAccountProperties", {{"Properties", {{{"Key", "a"}, {"Value", "b"}}}}}).Status, 200);
    EXPECT_EQ(Call(ticket, "GetAccountProperties", json::object()).Status, 200);

    faults.Script("api/startup", Fault::Body(200, R"({"country":"USA","utc":0})"));
    httplib::Client client("127.0.0.1", service->Port());
    EXPECT_EQ(client.Get("/api/startup")->body, R"({"country":"USA","utc":0})");
}

TEST(BackendServiceProduction, FaultsAreIgnoredOutsideFaultMode)
{
    BackendOptions options;
    auto service = StartEmbeddedBackend(options);
    service->Faults().Script("api/startup", Fault::Http(500), -1);
    httplib::Client client("127.0.0.1", service->Port());
    auto res = client.Get("/api/startup");
    ASSERT_TRUE(res);
    EXPECT_EQ(res->status, 200);
}

TEST(BackendServiceProduction, AccountsSurviveARestartOnADatabaseFile)
{
    auto dir = std::filesystem::temp_directory_path() / ("qmx-backend-" + std::to_string(::getpid()));
    std::filesystem::create_directories(dir);
    BackendOptions options;
    options.DatabasePath = (dir / "state.sqlite").string();
    auto login = [](backend::BackendService& service) {
        httplib::Client client("127.0.0.1", service.Port());
        auto res =
            client.Post("/Client/LoginWithCustomID", R"({"CustomId":"kept","CreateAccount":true})", "application/json");
        return nlohmann::json::parse(res->body)["data"];
    };
    std::string id;
    {
        auto service = StartEmbeddedBackend(options);
        auto first = login(*service);
        EXPECT_TRUE(first["NewlyCreated"].get<bool>());
        id = first["PlayFabId"];
    }
    {
        auto service = StartEmbeddedBackend(options);
        auto again = login(*service);
        EXPECT_FALSE(again["NewlyCreated"].get<bool>());
        EXPECT_EQ(again["PlayFabId"], id);
    }
    std::filesystem::remove_all(dir);
}

TEST(BackendServiceProduction, StartsAndStopsCleanlyAndRefusesABadTitleFile)
{
    auto service = StartEmbeddedBackend();
    EXPECT_GT(service->Port(), 0);
    EXPECT_EQ(service->BaseUrl(), "http://127.0.0.1:" + std::to_string(service->Port()));
    service->Stop();
    service->Stop();
    BackendOptions broken;
    broken.TitleDataPath = "/nonexistent/title-data.json";
    EXPECT_THROW(backend::BackendService{broken}, std::runtime_error);
}

} // namespace backend::test

namespace backend::test {

TEST(BackendServiceEmbedded, KeepsItsStateInTheDataFolder)
{
    auto dir = std::filesystem::temp_directory_path() / ("qmx-embedded-" + std::to_string(::getpid()));
    {
        auto service = StartEmbeddedBackend(EmbeddedOptions(dir));
        EXPECT_EQ(service->TitleData().count("CFG_AnalyticsLevel"), 1u);
    }
    EXPECT_TRUE(std::filesystem::exists(dir / "quorblen-backend.sqlite"));
    std::filesystem::remove_all(dir);
}

} // namespace backend::test

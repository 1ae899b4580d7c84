// Linking on the desktop end to end: the emulated game-services sign-in, the real backend over loopback.

#include <algorithm>
#include <map>
#include <optional>
#include <utility>
#include <vector>

#include "engine/console/ConsoleRegistry.hpp"
#include "engine/settings/SettingsStore.hpp"
#include "online/OnlineTestDoubles.hpp"
#include "online/account/LocalDesktopPlatform.hpp"
#include "online/account/PlayfabAccountSystem.hpp"
#include "online/analytics/IAnalyticsQueue.hpp"
#include "online/backend/OnlineFixture.hpp"
#include "online/backend/OnlineSignals.hpp"
#include "online/backend/PlayfabClient.hpp"
#include "online/backend/ServerConfigSystem.hpp"
#include "online/cloudsave/HttpBlobTransfer.hpp"
#include "persistence/container/SaveConstants.hpp"
#include "persistence/container/SaveParser.hpp"
#include "persistence/container/SaveWrapperPacked.hpp"

namespace QMX::Online::test {

namespace {

// Used on both sides, in the options of the backend and in the emulated game services; if the two
// differed, the backend would have no reason to accept the sign-in codes.
constexpr const char* GamesSecret = "desktop-games-secret";

/// The actionable events of the linking and review flows, by name with their properties as text.
class ActionableEvents final : public IAnalyticsQueue
{
public:
    // In the order they were pushed. Tests compare the whole list, so an unexpected extra event
    // fails them just as a missing one does.
    std::vector<std::pair<std::string, std::map<std::string, std::string>>> Pushed;

    // The other kinds of event are dropped, so logins and telemetry don't disturb the comparison
    // of the actionable ones.
    void PushConversionEvent(const std::string&, double, GameEventProperties) override {}
    void PushConversionEvent(const std::string&, double, std::optional<std::string>, std::optional<std::string>,
                             GameEventProperties) override
    {}
    void PushActionableEvent(const std::string& name, GameEventProperties properties) override
    {
        std::map<std::string, std::string> values;
        // Each value is read as a string, so a property of another type is an error here rather
        // than silently turned into text. If a key came twice, the later value would win.
        for (const GameEventProperty& p : properties)
            values[p.Key] = p.Value.get<std::string>();
        Pushed.emplace_back(name, std::move(values));
    }
    void PushTelemetryEvent(const std::string&, GameEventProperties) override {}
    void PushTraceEvent(const std::string&, GameEventProperties) override {}
    void PushEvent(std::shared_ptr<const GameEvent>) override {}
};

} // namespace

// One desktop against a backend of its own. SetUp starts the backend and the blob transfer; Start
// builds the client side on top of them. Settings, clock, backend and event list belong to the
// fixture, not to a start, so they carry over when a test starts the game a second time.
class DesktopLinkingTest : public OnlineFixture
{
protected:
    engine::MemorySettingsStore store;
    Core::SettingsStorage settings{store};
    ServerConfigSystem serverConfig{bus};
    ClockTime monotonicTime{clock};
    Core::ServerClock serverClock{clock};
    std::vector<std::string> crashes;
    ActionableEvents analytics;
    std::unique_ptr<HttpBlobTransfer> http;
    std::unique_ptr<CountingTransfer> blobs;
    std::unique_ptr<CfApiHelper> api;
    std::unique_ptr<ServerStartupCallHelper> startup;
    std::unique_ptr<PlayfabClient> client;
    std::unique_ptr<platform::EmulatedGameServices> games;
    std::unique_ptr<LocalDesktopPlatform> local;
    std::unique_ptr<PlayfabAccountSystem> account;

    void SetUp() override
    {
        OnlineFixture::SetUp();
        // The game-services codes are signed with the secret the backend is configured with.
        connection.reset();
        // The service made by the base fixture is replaced because the games secret has to be in
        // the options at its start. The connection is made again after it, from the base URL of
        // the new service.
        service.reset();
        backend::BackendOptions options;
        options.TitleDataPath = backend::DefaultTitleDataPath();
        options.FaultMode = true;
        options.GameServicesSecret = GamesSecret;
        options.NowMs = [] { return ServerNowMs; };
        service = backend::StartEmbeddedBackend(options);
        connection = std::make_unique<platform::BackendConnection>(service->BaseUrl(), Dispatcher());
        serverConfig.Initialize();
        http = std::make_unique<HttpBlobTransfer>(Dispatcher(), std::chrono::seconds(10));
        blobs = std::make_unique<CountingTransfer>(*http);
        // Counts the requests whose answers come through the dispatcher: the listed operations the
        // backend has seen, plus those made by the function helper, less the blocking blob
        // transfers. With 5 listed requests, 2 from the helper and 1 blocking download this gives
        // 5 + 2 - 1 = 6. The helper is tested for null because it doesn't exist before Start.
        sent = [this] {
            auto& f = service->Faults();
            int n = 0;
            for (const char* op : {"Client/LoginWithCustomID", "Client/LoginWithGoogleAccount",
                                   "Client/LinkGoogleAccount", "Client/LinkCustomID", "Client/UnlinkGoogleAccount",
                                   "Client/GetPlayerCombinedInfo", "CloudScript/ExecuteFunction", "dropzone/GET"})
                n += f.Requests(op);
            return n + (api ? api->RequestsMade() : 0) - blobs->Blocking.load();
        };
        // The desktop's clock begins 1.5 seconds ahead of the time the backend reports, so the two
        // sides don't agree by accident.
        clock.SetUtcNow(std::chrono::system_clock::time_point(std::chrono::milliseconds(ServerNowMs + 1500)));
    }
    void TearDown() override
    {
        // Users go before what they were built on: the account system before the platform and the
        // client, the startup helper before its function helper, and the counting wrapper before
        // the transfer it holds by reference.
        account.reset();
        local.reset();
        client.reset();
        startup.reset();
        api.reset();
        blobs.reset();
        http.reset();
        OnlineFixture::TearDown();
    }

    /// Starts the game on this desktop, its games player `gamesPlayer`, and logs in.
    PlayfabAccountSystem& Start(const std::string& gamesPlayer)
    {
        // A second call acts as a restart of the game: these objects are replaced, while the
        // stored settings and the accounts on the backend remain. The reference returned by an
        // earlier call is dead after that, so tests copy what they still need from it.
        api = std::make_unique<CfApiHelper>(service->BaseUrl() + "/api/", Dispatcher());
        startup = std::make_unique<ServerStartupCallHelper>(*api, clock, clock);
        startup->Start();
        client = std::make_unique<PlayfabClient>(bus, serverConfig, *connection, clock, 1);
        client->Initialize();
        games = std::make_unique<platform::EmulatedGameServices>(gamesPlayer, GamesSecret);
        LocalDesktopPlatform::Hooks hooks;
        // Records the message in place of a crash screen, so a test can check which failure ended
        // the flow.
        hooks.CrashWithSpecialMessage = [this](const std::string& m, const std::exception&, bool) {
            crashes.push_back(m);
        };
        local = std::make_unique<LocalDesktopPlatform>(*client, *games, settings, clock, *blobs, nullptr, hooks);
        account = std::make_unique<PlayfabAccountSystem>(
            PlayfabAccountSystem::Services{*client, bus, *local, serverConfig, settings, *startup, serverClock,
                                           monotonicTime, clock, nullptr, &analytics, "WindowsPlayer"});
        // The login is awaited before returning, so the caller can read AccountInfo straight away.
        auto login = account->DoInitialLogin();
        Await(login);
        return *account;
    }

    /// Another device's account that owns the games account `gamesPlayer` and keeps `save` in the cloud.
    std::string OtherAccountWithCloudSave(const std::string& gamesPlayer, Persistence::SaveWrapper save)
    {
        // Creates the account under the "google" login that the games player will later sign in
        // with; this shared id is what makes linking run into a conflict.
        auto [other, created] = service->Data().FindOrCreateAccount("google", gamesPlayer, ServerNowMs);
        Persistence::SaveWrapperPacked packed(save, "key");
        std::string path = "/dropzone/" + std::string(32, 'a') + "/o/g/1.qsave";
        service->Data().PutBlob(path, other, std::string(32, 'a'),
                                std::string(packed.Blob().begin(), packed.Blob().end()), ServerNowMs);
        // The record carries the same path the blob was stored under. Reading the cloud save goes
        // from this record to the blob, so the two must stay in step.
        service->Data().PutCloudSave(
            other, {Persistence::SaveParser::MetaDataToJson(packed.MetaData()), "hmac", path, "", 0}, "");
        return other;
    }

    // Turns the callback into a return value by running until it has been called. The callback
    // writes to a local by reference, so this must not return earlier, and it suits only flows
    // that do answer.
    LinkingResult Link(PlayfabAccountSystem& system)
    {
        std::optional<LinkingResult> result;
        system.TryPlatformLink([&result](LinkingResult r) { result = std::move(r); });
        RunUntil([&] { return result.has_value(); });
        return *result;
    }
};

TEST_F(DesktopLinkingTest, AFreshGamesAccountLinksToThisDevicesAccount)
{
    // With automatic platform login off, Start signs in by device and the games account is still
    // unlinked when the test begins. The successful link is expected to switch the setting on
    // again.
    settings.SetPlatformAutoLoginEnabled(false);
    auto& system = Start("g-fresh");
    // A copy, because the second Start below destroys the system it came from.
    std::string deviceAccount = system.AccountInfo()->PlayFabId;
    EXPECT_FALSE(system.IsPlatformAccountLinked());

    auto result = Link(system);
    EXPECT_TRUE(result.Success) << result.ToString();
    EXPECT_TRUE(system.IsPlatformAccountLinked());
    EXPECT_EQ(system.AccountInfo()->GooglePlayGamesInfo->GooglePlayGamesPlayerId, "g-fresh");
    EXPECT_TRUE(settings.PlatformAutoLoginEnabled());
    using Event = std::pair<std::string, std::map<std::string, std::string>>;
    EXPECT_EQ(analytics.Pushed,
              (std::vector<Event>{{"platform_link", {{"action", "success"}, {"platform", "windows_player"}}}}));

    // The next start logs in through the games account, to the same account, with this device linked.
    auto& next = Start("g-fresh");
    EXPECT_EQ(next.AccountInfo()->PlayFabId, deviceAccount);
    EXPECT_TRUE(log->Contains(engine::LogLevel::Information, "Device ID match, no linking required."));
}

TEST_F(DesktopLinkingTest, AGamesAccountOfAnotherAccountBringsItsSaveToTheConflict)
{
    Persistence::SaveWrapper cloud = Persistence::SaveWrapper::CreateNewGame();
    // Recognisable values, set before the save is packed: finding revision 41 in the result proves
    // that the save came from the cloud and not from this device.
    cloud.MetaData->Revision = 41;
    cloud.MetaData->GameId = "other-game";
    std::string other = OtherAccountWithCloudSave("g-taken", cloud);

    settings.SetPlatformAutoLoginEnabled(false);
    auto& system = Start("g-taken");
    std::string deviceAccount = system.AccountInfo()->PlayFabId;
    auto result = Link(system);
    EXPECT_FALSE(result.Success);
    EXPECT_TRUE(result.IsConfirmedConflict);
    // Asserted, since the next line dereferences the save.
    ASSERT_TRUE(result.ServerSave);
    EXPECT_EQ(result.ServerSave->MetaData->Revision, 41);
    EXPECT_EQ(result.ToString(), "ACC_LINK_CONFLICT");
    using Event = std::pair<std::string, std::map<std::string, std::string>>;
    EXPECT_EQ(analytics.Pushed,
              (std::vector<Event>{{"platform_link", {{"action", "conflict"}, {"platform", "windows_player"}}}}));
    // Nothing moved: the running login is still this device's account, the games account still the other's.
    EXPECT_EQ(client->Context().Auth->PlayFabId, deviceAccount);
    EXPECT_EQ(service->Data().FindLogin("google", "g-taken"), other);

    // Keeping the local save moves the games account to this device's account.
    std::optional<bool> moved;
    // Up to here the games login still pointed to the other account; this call is what changes its
    // owner, as the lookup below shows.
    system.ForceLinkPlatformToDevice([&moved](bool ok) { moved = ok; });
    RunUntil([&] { return moved.has_value(); });
    EXPECT_TRUE(*moved);
    EXPECT_EQ(service->Data().FindLogin("google", "g-taken"), deviceAccount);
}

TEST_F(DesktopLinkingTest, ACloudSaveOfANewerGameIsRefusedAsAnOutdatedClientAndLinksNothing)
{
    Persistence::SaveWrapper cloud = Persistence::SaveWrapper::CreateNewGame();
    // One above the version this build knows, so the save is intact but too new: if the current
    // version were 7, this one would claim 8.
    cloud.MetaData->GameDataVersion = Persistence::SaveConstants::CurrentGameDataVersion + 1;
    std::string other = OtherAccountWithCloudSave("g-newer", cloud);

    settings.SetPlatformAutoLoginEnabled(false);
    auto& system = Start("g-newer");
    std::string deviceAccount = system.AccountInfo()->PlayFabId;
    auto result = Link(system);
    EXPECT_FALSE(result.Success);
    EXPECT_FALSE(result.IsConfirmedConflict) << "no save to choose, so no deconfliction";
    EXPECT_EQ(result.ToString(), "PLATFORM_SAVE_PARSE_ERROR - OUTDATED_CLIENT");
    EXPECT_EQ(client->Context().Auth->PlayFabId, deviceAccount);
    EXPECT_EQ(service->Data().FindLogin("google", "g-newer"), other);
    EXPECT_FALSE(system.IsPlatformAccountLinked());
}

TEST_F(DesktopLinkingTest, AConflictWithoutACloudSaveSaysSoAndADeclinedSignInCancels)
{
    // The account is created without any save, so the link meets a taken games account but has
    // nothing to offer from the cloud.
    service->Data().FindOrCreateAccount("google", "g-empty", ServerNowMs);
    settings.SetPlatformAutoLoginEnabled(false);
    auto& system = Start("g-empty");
    auto result = Link(system);
    EXPECT_TRUE(result.IsConfirmedConflict);
    EXPECT_FALSE(result.ServerSave);

    // Signing out first makes the next link go through a sign-in again, which the scripted status
    // then answers as cancelled.
    games->SignOut();
    games->ScriptSignIn("Canceled");
    auto cancelled = Link(system);
    EXPECT_EQ(cancelled.ErrorMessage, LinkingResult::CancelCode);
}

TEST_F(DesktopLinkingTest, AnEmptyAuthCodeEndsOnTheCrashScreen)
{
    settings.SetPlatformAutoLoginEnabled(false);
    auto& system = Start("g-1");
    games->ScriptEmptyCodes(true);
    bool answered = false;
    // Called directly and not through Link, which would wait for an answer that isn't expected
    // here. No frames are run before the checks, so the crash hook has to fire within this call.
    system.TryPlatformLink([&answered](LinkingResult) { answered = true; });
    EXPECT_EQ(crashes, std::vector<std::string>{"GPG_AUTH_CODE_FAILURE"});
    EXPECT_FALSE(answered);
}

TEST_F(DesktopLinkingTest, ReviewsAreAskedAtMostOnceIn31DaysUnlessTheConsoleAsks)
{
    engine::ConsoleRegistry console;
    // Built by hand instead of through Start, because the platform needs the analytics hook and
    // the console here, and asking for a review needs no login.
    client = std::make_unique<PlayfabClient>(bus, serverConfig, *connection, clock, 1);
    games = std::make_unique<platform::EmulatedGameServices>("g-review", GamesSecret);
    LocalDesktopPlatform::Hooks hooks;
    hooks.Analytics = &analytics;
    local = std::make_unique<LocalDesktopPlatform>(*client, *games, settings, clock, *blobs, &console, hooks);
    auto ask = [this] {
        auto review = local->TryRequestingReview(false);
        Await(review);
    };
    // Counts over the whole log, so the numbers below are totals since the test began: 1, 1, 2, 2,
    // 3.
    auto reviews = [this] {
        auto messages = log->Messages();
        return std::count_if(messages.begin(), messages.end(), [](const std::string& m) {
            return m.find("Review requested: on this desktop") != std::string::npos;
        });
    };

    ask();
    EXPECT_EQ(reviews(), 1);
    clock.Advance(LocalDesktopPlatform::MinReviewInterval - std::chrono::hours(1));
    ask();
    EXPECT_EQ(reviews(), 1) << "within 31 days of the last one";

    auto result = console.Execute("review");
    EXPECT_TRUE(result.Ok) << result.Message;
    // The command may return before its review has run, so the test waits for the second log line.
    RunUntil([&] { return reviews() == 2; });
    // The console's review counts as the last one.
    clock.Advance(std::chrono::hours(2));
    // The first review is now 31 days less 1 hour plus 2 hours ago, which is over the limit. Only
    // the console's review, 2 hours old, can hold this request back.
    ask();
    EXPECT_EQ(reviews(), 2);
    clock.Advance(LocalDesktopPlatform::MinReviewInterval);
    ask();
    EXPECT_EQ(reviews(), 3);
    // Each flow that ran ends with its event; the desktop shows the player nothing to answer.
    using Event = std::pair<std::string, std::map<std::string, std::string>>;
    // Five requests were made, four through ask and one through the console. Two were refused and
    // left no event, so three remain.
    EXPECT_EQ(analytics.Pushed, std::vector<Event>(3, {"review_flow_completed", {{"has_asked", "False"}}}));

    // The console is a local of this test and the platform a member of the fixture, which lives
    // longer. Dropping the platform here lets it withdraw its command while the console still
    // exists.
    local.reset();
    EXPECT_FALSE(console.Execute("review").Ok) << "the command ends with its platform";
}

} // namespace QMX::Online::test
